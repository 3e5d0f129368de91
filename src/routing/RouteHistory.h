// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "routing/RouteMatrix.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

// The routing page's undo history: each change the user made, as the driver's matrix before
// and after it, as connections (every non-zero cell 1). Undoing gives the matrix to write
// back, redoing the one to write again. The history is only good while the driver holds the
// matrix it expects: one changed from elsewhere ends it.
class RouteHistory
{
public:
    static constexpr size_t limit = 50;

    // A change of the matrix; one that changes nothing is not kept. A new change ends what
    // could be redone, and the oldest of more than `limit` changes is forgotten.
    void record (const RouteMatrix& before, const RouteMatrix& after);

    // The matrix before the last change, which becomes the next to redo; nothing when there
    // is nothing to undo.
    std::optional<RouteMatrix> undo();
    // The matrix after the last undone change; nothing when there is nothing to redo.
    std::optional<RouteMatrix> redo();

    // The driver's matrix as read: unless it is the one the history left the driver with,
    // it was changed from elsewhere and the history is dropped.
    void driverShows (const RouteMatrix& driver);

    void clear();
    size_t undoable() const { return done.size(); }
    size_t redoable() const { return undone.size(); }

private:
    struct Change
    {
        RouteMatrix before, after;
    };

    // The matrix the last step (a change, an undo or a redo) left the driver with.
    std::optional<RouteMatrix> expected() const;

    std::deque<Change> done;    // oldest first
    std::vector<Change> undone; // the last undone last
};
