// SPDX-License-Identifier: GPL-3.0-or-later
// The search allocates nothing: this binary replaces the global operator new and delete with
// counting ones and runs the three entry points between two readings of the count.
#include "game_test_support.h"
#include "modgame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::size_t Allocations = 0;

void* CountedAllocation(std::size_t size) {
    ++Allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return CountedAllocation(size); }
void* operator new[](std::size_t size) { return CountedAllocation(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++Allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++Allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using namespace modGame;

struct SearchCase {
    const char* name;
    std::vector<int> xs, os;
};

// Every entry point on the empty board, the opening replies and positions that search.
const std::vector<SearchCase> SearchCases = {
    {"empty board", {}, {}},         {"X on the centre", {4}, {}},
    {"X on a corner", {0}, {}},      {"X 0, O 8", {0}, {8}},
    {"X 0 4, O 8", {0, 4}, {8}},     {"X 0 1 6, O 4 8", {0, 1, 6}, {4, 8}},
    {"won game", {0, 1, 2}, {3, 4}},
};

TEST(NoAllocation, TheCounterSeesAllocations) {
    const std::size_t before = Allocations;
    void* volatile p = ::operator new(16);
    ::operator delete(p);
    EXPECT_EQ(Allocations, before + 1);
}

TEST(NoAllocation, SearchEntryPointsAllocateNothing) {
    for (const auto& c : SearchCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(gametest::SetUpPosition(c.xs, c.os));
        // With the real generator and with the seam, which both stay out of the heap.
        for (bool seam : {false, true}) {
            SetRandomDrawOverride(seam ? gametest::SeamDraw : nullptr);
            std::int16_t row, column;
            bool canWin, canHold;
            std::int16_t winDepth, holdDepth;

            const std::size_t start = Allocations;
            EvaluatePosition(canWin, winDepth, canHold, holdDepth);
            const std::size_t afterEvaluate = Allocations;
            ChooseBestMove(row, column);
            const std::size_t afterChoose = Allocations;
            if (GameState == GameRunning) {
                FindAutoMove(row, column);
            }
            const std::size_t afterAuto = Allocations;
            SetRandomDrawOverride(nullptr);

            EXPECT_EQ(afterEvaluate - start, 0u) << "EvaluatePosition";
            EXPECT_EQ(afterChoose - afterEvaluate, 0u) << "ChooseBestMove";
            EXPECT_EQ(afterAuto - afterChoose, 0u) << "FindAutoMove";
        }
    }
}

} // namespace
