// SPDX-License-Identifier: GPL-3.0-or-later
#include "routing/RouteHistory.h"

#include <utility>

namespace
{
// What the page shows of a matrix: any non-zero cell the driver holds is one connection.
RouteMatrix connectionsOf (const RouteMatrix& matrix)
{
    RouteMatrix connections;
    for (size_t cell = 0; cell < matrix.cells.size(); ++cell)
        connections.cells[cell] = matrix.cells[cell] != 0 ? 1 : 0;
    return connections;
}
} // namespace

// Both sides are reduced to 0 and 1 before they are compared, so a cell going from 1 to 5 is no
// change and leaves the redo list alone.
void RouteHistory::record (const RouteMatrix& before, const RouteMatrix& after)
{
    Change change{connectionsOf (before), connectionsOf (after)};
    if (change.before == change.after)
        return;
    undone.clear();
    done.push_back (std::move (change));
    if (done.size() > limit)
        done.pop_front();
}

// Only moves the change to the redo list and returns the matrix; writing it to the driver is up to
// the caller.
std::optional<RouteMatrix> RouteHistory::undo()
{
    if (done.empty())
        return std::nullopt;
    undone.push_back (done.back());
    done.pop_back();
    return undone.back().before;
}

std::optional<RouteMatrix> RouteHistory::redo()
{
    if (undone.empty())
        return std::nullopt;
    done.push_back (undone.back());
    undone.pop_back();
    return done.back().after;
}

void RouteHistory::driverShows (const RouteMatrix& driver)
{
    const auto wanted = expected();
    if (wanted && *wanted != connectionsOf (driver))
        clear();
}

void RouteHistory::clear()
{
    done.clear();
    undone.clear();
}

// After changes A to B and B to C, one undo leaves A to B last in done, so B is expected; a second
// undo empties done, and A comes from the change last undone.
std::optional<RouteMatrix> RouteHistory::expected() const
{
    if (!done.empty())
        return done.back().after;
    if (!undone.empty())
        return undone.back().before;
    return std::nullopt;
}
