// SPDX-License-Identifier: GPL-3.0-or-later
// The routing page's undo history on its own: the order of undo and redo, its limit, a new
// change ending what could be redone, and a driver changed from elsewhere ending it all.
#include "routing/RouteHistory.h"

#include <gtest/gtest.h>

namespace
{
// A matrix with the first `n` cells connected: each one differs from every other.
RouteMatrix routes (int n)
{
    RouteMatrix matrix;
    for (int cell = 0; cell < n; ++cell)
        matrix.cells[static_cast<size_t> (cell)] = 1;
    return matrix;
}

// Which of those a matrix the history gave is: nothing for none, -1 for another matrix.
std::optional<int> which (const std::optional<RouteMatrix>& matrix)
{
    if (!matrix)
        return std::nullopt;
    const int n = static_cast<int> (matrix->connectedCells().size());
    return *matrix == routes (n) ? n : -1;
}

// A history of the changes 0 -> 1 -> ... -> n.
RouteHistory changes (int n)
{
    RouteHistory history;
    for (int i = 0; i < n; ++i)
        history.record (routes (i), routes (i + 1));
    return history;
}
} // namespace

TEST (RouteHistory, UndoWalksBackAndRedoForwardOverTheSameChanges)
{
    auto history = changes (3);
    EXPECT_EQ (which (history.undo()), 2);
    EXPECT_EQ (which (history.undo()), 1);
    EXPECT_EQ (which (history.redo()), 2);
    EXPECT_EQ (which (history.undo()), 1);
    EXPECT_EQ (which (history.undo()), 0);
    EXPECT_EQ (which (history.undo()), std::nullopt) << "nothing older";
    EXPECT_EQ (which (history.redo()), 1);
    EXPECT_EQ (which (history.redo()), 2);
    EXPECT_EQ (which (history.redo()), 3);
    EXPECT_EQ (which (history.redo()), std::nullopt) << "nothing newer";
    EXPECT_EQ (which (history.undo()), 2) << "redone changes are undone again";
}

TEST (RouteHistory, KeepsTheLastFiftyChanges)
{
    auto history = changes (60);
    EXPECT_EQ (history.undoable(), RouteHistory::limit);
    for (int i = 59; i >= 10; --i)
        ASSERT_EQ (which (history.undo()), i);
    EXPECT_EQ (which (history.undo()), std::nullopt) << "the ten oldest are forgotten";
    EXPECT_EQ (history.redoable(), RouteHistory::limit);
}

TEST (RouteHistory, ANewChangeEndsWhatCouldBeRedone)
{
    auto history = changes (3);
    history.undo();
    history.undo();
    history.record (routes (1), routes (7));
    EXPECT_EQ (which (history.redo()), std::nullopt);
    EXPECT_EQ (which (history.undo()), 1);
    EXPECT_EQ (which (history.undo()), 0);
    EXPECT_EQ (which (history.undo()), std::nullopt);
}

TEST (RouteHistory, AChangeOfNoConnectionIsNotKept)
{
    RouteHistory history;
    history.record (routes (4), routes (4));
    auto held = routes (4);
    held.cells[0] = 5; // the driver may hold any non-zero value for a connection
    history.record (held, routes (4));
    EXPECT_EQ (history.undoable(), 0u);

    // Kept as connections: undoing gives 1, not the driver's 5.
    history.record (held, routes (0));
    EXPECT_EQ (which (history.undo()), 4);
}

TEST (RouteHistory, ADriverChangedFromElsewhereEndsTheHistory)
{
    auto sameConnections = routes (2);
    sameConnections.cells[1] = -3;
    const struct
    {
        const char* what;
        int undos; // after changes 0 -> 1 -> 2 -> 3
        RouteMatrix driver;
        bool kept;
    } cases[] = {
        {"the last change", 0, routes (3), true},
        {"the change before it", 0, routes (2), false},
        {"an undo", 1, routes (2), true},
        {"the same connections in other values", 1, sameConnections, true},
        {"an undo that did not land", 1, routes (3), false},
        {"everything undone", 3, routes (0), true},
        {"something else after everything was undone", 3, routes (9), false},
    };
    for (const auto& c : cases)
    {
        auto history = changes (3);
        for (int i = 0; i < c.undos; ++i)
            history.undo();
        history.driverShows (c.driver);
        EXPECT_EQ (history.undoable() + history.redoable(), c.kept ? 3u : 0u) << c.what;
    }
}
