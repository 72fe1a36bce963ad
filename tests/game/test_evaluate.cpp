// SPDX-License-Identifier: GPL-3.0-or-later
// EvaluatePosition: the worked positions, and every reachable position against the plain
// negamax of the test support, over a board of its own.
#include "game_test_support.h"
#include "modgame.h"

#include <gtest/gtest.h>

#include <vector>

using namespace modGame;
using gametest::Cells;
using gametest::GameSnapshot;

namespace {

// Runs EvaluatePosition on positions held in the shared game state and compares its four outputs,
// gathered in one Rating, with expected results. The first test takes them from a fixed table, the
// second from an independent negamax at each position the walk visits. Both take a snapshot before
// the call and compare it afterwards, because the search must leave the game state as it found it.
// EvaluateCalls is zeroed before each call so that end positions can be shown to cause no further
// search.
struct Rating {
    bool canWin;
    // Holds a depth even when canWin is false: X on 0 with O on 4 expects false with depth 7.
    std::int16_t winDepth;
    bool canHold;
    std::int16_t holdDepth;
    bool operator==(const Rating&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rating& r) {
    return out << "(" << r.canWin << ", " << r.winDepth << ", " << r.canHold << ", " << r.holdDepth
               << ")";
}

Rating Evaluate() {
    // The depths start at -1, which no expected result contains, so an output left unwritten shows
    // up as a mismatch.
    Rating r{true, -1, false, -1};
    EvaluatePosition(r.canWin, r.winDepth, r.canHold, r.holdDepth);
    return r;
}

struct WorkedPosition {
    const char* name;
    // X moves first, so xs must hold as many cells as os or one more; the sizes also settle whose
    // turn is rated.
    std::vector<int> xs, os; // cells 0 to 8, played alternately from a new game, X first
    Rating expected;
};

// The four worked positions, the positions after each of their moves, and the two ends.
const std::vector<WorkedPosition> WorkedPositions = {
    {"X 0 1, O 3 4: X wins at once", {0, 1}, {3, 4}, {true, 1, true, 1}},
    {"... X blocks on 5", {0, 1, 5}, {3, 4}, {false, 3, true, 3}},
    {"... X plays 6, O wins at once", {0, 1, 6}, {3, 4}, {true, 1, true, 1}},
    {"... X plays 7, O wins at once", {0, 1, 7}, {3, 4}, {true, 1, true, 1}},
    {"... X plays 8, O wins at once", {0, 1, 8}, {3, 4}, {true, 1, true, 1}},
    {"X 0 1 6, O 4 8: every O move loses at once", {0, 1, 6}, {4, 8}, {false, 2, false, 2}},
    {"X 0, O 4", {0}, {4}, {false, 7, true, 6}},
    {"... X 1", {0, 1}, {4}, {false, 5, true, 5}},
    {"... X 3", {0, 3}, {4}, {false, 5, true, 5}},
    {"... X 2", {0, 2}, {4}, {false, 6, true, 5}},
    {"... X 5", {0, 5}, {4}, {false, 6, true, 5}},
    {"... X 6", {0, 6}, {4}, {false, 6, true, 5}},
    {"... X 7", {0, 7}, {4}, {false, 6, true, 5}},
    {"... X 8", {0, 8}, {4}, {false, 6, true, 6}},
    {"X 0, O 8", {0}, {8}, {true, 5, true, 5}},
    {"... X 2 wins by force", {0, 2}, {8}, {false, 4, false, 4}},
    {"... X 6 wins by force", {0, 6}, {8}, {false, 4, false, 4}},
    {"... X 4 holds", {0, 4}, {8}, {false, 5, true, 6}},
    {"... X 5 holds", {0, 5}, {8}, {false, 6, true, 5}},
    {"... X 7 holds", {0, 7}, {8}, {false, 6, true, 5}},
    {"... X 1 loses", {0, 1}, {8}, {true, 5, true, 5}},
    {"... X 3 loses", {0, 3}, {8}, {true, 5, true, 5}},
    {"won end", {0, 1, 2}, {3, 4}, {false, 0, false, 0}},
    {"drawn end, a cell still empty", {0, 2, 4, 7}, {1, 3, 6, 8}, {false, 0, true, 0}},
};

TEST(EvaluatePosition, WorkedPositionsGiveTheStatedResults) {
    for (const auto& p : WorkedPositions) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(gametest::SetUpPosition(p.xs, p.os));
        const auto before = GameSnapshot::Take();
        EvaluateCalls = 0;
        EXPECT_EQ(Evaluate(), p.expected);
        EXPECT_EQ(GameSnapshot::Take(), before);
        if (GameState != GameRunning) {
            // The count includes the outer call itself, so 1 means that nothing was searched below
            // it.
            EXPECT_EQ(EvaluateCalls, 1u) << "an end position makes no move";
        }
    }
}

// Cells where side would complete a line at once.
int ImmediateWins(Cells cells, std::uint8_t side) {
    // Works on its own copy of the board and empties each tried cell again, so every try stands
    // alone. The side must not have a full line already, or every empty cell would count.
    int wins = 0;
    for (auto& cell : cells) {
        if (cell == EmptyCell) {
            cell = side;
            wins += gametest::HasFullLine(cells, side) ? 1 : 0;
            cell = EmptyCell;
        }
    }
    return wins;
}

TEST(EvaluatePosition, AgreesWithNegamaxOnEveryReachablePosition) {
    gametest::Negamax oracle;
    int running = 0, ended = 0, won = 0, drawn = 0, lost = 0;
    gametest::ForEachReachablePosition([&] {
        const auto before = GameSnapshot::Take();
        EvaluateCalls = 0;
        const Rating r = Evaluate();
        // A failed assertion here leaves only the lambda, not the test body around it.
        ASSERT_EQ(GameSnapshot::Take(), before);
        if (GameState != GameRunning) {
            ++ended;
            EXPECT_EQ(r, (Rating{false, 0, GameState == GameDrawn, 0})) << before;
            EXPECT_EQ(EvaluateCalls, 1u) << before;
            return;
        }
        ++running;
        Cells cells = before.cells;
        const auto verdict = oracle.Rate(cells, Player);
        const int empty = static_cast<int>(std::count(cells.begin(), cells.end(), EmptyCell));
        ASSERT_EQ(r.canWin, verdict.value == 1) << before;
        // A won position also counts as held, hence >= 0 and not == 0.
        ASSERT_EQ(r.canHold, verdict.value >= 0) << before;
        // Both depths, whatever the position's value.
        EXPECT_EQ(r.winDepth, verdict.winDepth) << before;
        EXPECT_EQ(r.holdDepth, verdict.holdDepth) << before;
        // Every depth counts half-moves still to come along some line of play.
        EXPECT_GE(r.winDepth, 1) << before;
        // Each half-move fills one cell, so no line of play outlasts the empty cells.
        EXPECT_LE(r.winDepth, empty) << before;
        EXPECT_GE(r.holdDepth, 1) << before;
        EXPECT_LE(r.holdDepth, empty) << before;
        if (r.canWin) {
            ++won;
            // A forced win ends on the mover's own mark, the 1st, 3rd or 5th half-move and so on;
            // a forced loss ends on the opponent's, so its depth is even.
            EXPECT_EQ(r.winDepth % 2, 1) << before;
        } else if (r.canHold) {
            ++drawn;
        } else {
            ++lost;
            EXPECT_EQ(r.holdDepth % 2, 0) << before;
        }
        if (ImmediateWins(cells, Player) > 0) {
            EXPECT_EQ(r, (Rating{true, 1, true, 1})) << before;
        } else if (ImmediateWins(cells, gametest::Opponent(Player)) >= 2) {
            // One mark cannot block two threats. With X on 0, 1, 6 and O on 4, 8, X threatens 2
            // and 3, so O loses on the second half-move. The mover's own immediate win is tested
            // first because it would end the game before the threats count.
            EXPECT_EQ(r, (Rating{false, 2, false, 2})) << before;
        }
    });
    // 5,478 boards can be reached without the early draw; it ends some games one move sooner.
    EXPECT_GT(running, 4000);
    EXPECT_GT(ended, 500);
    // These floors keep the test from passing when the walk never meets one of the outcomes.
    EXPECT_GT(won, 0);
    EXPECT_GT(drawn, 0);
    EXPECT_GT(lost, 0);
}

} // namespace
