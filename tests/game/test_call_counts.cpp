// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one automatic move in calls of EvaluatePosition, over every reachable position
// that the search is asked about.
#include "game_test_support.h"
#include "modgame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

using namespace modGame;
using gametest::GameSnapshot;

namespace {

struct Range {
    std::uint64_t low = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t high = 0;
    int positions = 0;
    void Add(std::uint64_t calls) {
        low = std::min(low, calls);
        high = std::max(high, calls);
        ++positions;
    }
};

float Half() { return 0.5f; }

TEST(CallCounts, ChooseBestMoveStaysWithinItsBudget) {
    std::array<Range, 10> choose{}; // by empty cells
    Range evaluateOnSix;
    SetRandomDrawOverride(Half);
    gametest::ForEachReachablePosition([&] {
        std::int16_t ignored;
        const std::int16_t empty = CountFreeCells(ignored, ignored);
        if (GameState != GameRunning || empty > 7) {
            return;
        }
        const auto before = GameSnapshot::Take();
        EvaluateCalls = 0;
        std::int16_t row, column;
        ChooseBestMove(row, column);
        const std::uint64_t calls = EvaluateCalls;
        choose[static_cast<std::size_t>(empty)].Add(calls);
        ASSERT_EQ(GameSnapshot::Take(), before);

        // From the third mark on the automatic move is exactly this choice, at the same cost.
        EvaluateCalls = 0;
        std::int16_t autoRow, autoColumn;
        FindAutoMove(autoRow, autoColumn);
        EXPECT_EQ(autoRow, row) << before;
        EXPECT_EQ(autoColumn, column) << before;
        EXPECT_EQ(EvaluateCalls, calls) << before;

        if (empty == 6) {
            bool canWin, canHold;
            std::int16_t winDepth, holdDepth;
            EvaluateCalls = 0;
            EvaluatePosition(canWin, winDepth, canHold, holdDepth);
            evaluateOnSix.Add(EvaluateCalls);
        }
    });
    SetRandomDrawOverride(nullptr);

    // The stated budgets are tight: the fewest and the most calls both occur.
    struct Budget {
        int empty;
        std::uint64_t fewest, most;
    };
    for (const Budget& b : {Budget{7, 6'271, 8'823}, Budget{6, 734, 1'440}, Budget{5, 97, 257}}) {
        SCOPED_TRACE(b.empty);
        const Range& r = choose[static_cast<std::size_t>(b.empty)];
        EXPECT_EQ(r.low, b.fewest);
        EXPECT_EQ(r.high, b.most);
    }
    for (std::size_t empty = 1; empty <= 7; ++empty) {
        const Range& r = choose[empty];
        std::printf("ChooseBestMove, %zu empty cells: %d positions, %llu to %llu calls\n", empty,
                    r.positions, static_cast<unsigned long long>(r.low),
                    static_cast<unsigned long long>(r.high));
        EXPECT_GT(r.positions, 0) << empty;
        if (empty <= 4) {
            EXPECT_LE(r.high, 56u) << empty;
        }
    }
    EXPECT_EQ(choose[4].high, 56u);
    // Every position with two, three or four marks is running and reachable.
    EXPECT_EQ(choose[7].positions, 9 * 8);
    EXPECT_EQ(choose[6].positions, 36 * 7);
    EXPECT_EQ(choose[5].positions, 36 * 21);

    std::printf("EvaluatePosition, 6 empty cells: %llu to %llu calls\n",
                static_cast<unsigned long long>(evaluateOnSix.low),
                static_cast<unsigned long long>(evaluateOnSix.high));
    EXPECT_EQ(evaluateOnSix.low, 735u);
    EXPECT_EQ(evaluateOnSix.high, 1'441u);
}

} // namespace
