// SPDX-License-Identifier: GPL-3.0-or-later
// The random choice among tied cells, the choice of the best move on the worked positions,
// and the opening replies; the draws are fed through the random seam.
#include "game_test_support.h"
#include "modgame.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace modGame;
using gametest::Chance;
using gametest::ExpectedOutcomes;
using gametest::GameSnapshot;

namespace {

using Grid9 = std::array<std::int16_t, 9>; // a score grid in reading order

void ToScoreGrid(const Grid9& cells, ScoreGrid& grid) {
    for (int i = 0; i < 9; ++i) {
        grid[i / 3][i % 3] = cells[static_cast<std::size_t>(i)];
    }
}

// A cell is its reading-order index, row * 3 + column. The draws count is kept beside it so that a
// test can tell a pick that needed no draw from one that drew and landed on the same cell.
struct Pick {
    int cell; // -1 for -1, -1
    int draws;
};

// Runs PickRandomCell once with r as the value of each draw. SeamValue and SeamDraws are shared
// globals, so both are set afresh on each call, and the override is removed before the result is
// examined.
Pick PickWith(const Grid9& cells, std::int16_t value, float r) {
    ScoreGrid grid;
    ToScoreGrid(cells, grid);
    gametest::SeamValue = r;
    gametest::SeamDraws = 0;
    SetRandomDrawOverride(gametest::SeamDraw);
    // 7 is neither a board index nor -1. If the call left both outputs unwritten, the range check
    // below would fail, and the returned cell, 7 * 3 + 7 = 28, would match no expected one.
    std::int16_t row = 7, column = 7;
    PickRandomCell(grid, value, row, column);
    SetRandomDrawOverride(nullptr);
    // Both outputs must be -1 to count as no cell; a single -1 falls through to the range check
    // and fails there.
    if (row == -1 && column == -1) {
        return {-1, gametest::SeamDraws};
    }
    EXPECT_TRUE(row >= 0 && row < 3 && column >= 0 && column < 3) << row << ", " << column;
    return {row * 3 + column, gametest::SeamDraws};
}

// Tied cells among other scores, which must not count as matches.
const Grid9 Two = {4, 0, 0, 5, 0, 0, 0, 5, 6};   // 5 on cells 3 and 7
const Grid9 Three = {2, 3, 0, 7, 3, 0, 0, 2, 3}; // 3 on cells 1, 4 and 8
const Grid9 Four = {8, 0, 8, 0, 0, 0, 8, 0, 8};  // 8 on the corners
const Grid9 Five = {6, 7, 0, 7, 7, 7, 0, 7, 8};  // 7 on cells 1, 3, 4, 5 and 7
const Grid9 Eight = {2, 2, 2, 2, 1, 2, 2, 2, 2}; // 2 on every cell but the centre
const Grid9 Nine = {8, 8, 8, 8, 8, 8, 8, 8, 8};

// 2^-24 is the spacing of floats in [0.5, 1), and smaller floats lie closer together, so for the r
// used in the table the step is not lost to rounding. Below 0.5 it spans more than one float:
// JustAbove(0.25f) is two floats up, and 2 x r is then 0.5 + 2^-23.
constexpr float JustBelow(float r) { return r - 0x1p-24f; }
constexpr float JustAbove(float r) { return r + 0x1p-24f; }
// The largest float below 1. Multiplied by any count up to 9 it still rounds to the count itself,
// which is one past the last zero-based match.
constexpr float LargestDraw = 1.0f - 0x1p-24f;

// The cell is a board index, not the number of the match. On Eight with r 0.4375, n = 3.5 rounds
// to 4; the matches counted from 0 are cells 0, 1, 2, 3, 5 and so on, so match 4 is cell 5.
struct PickCase {
    const char* name;
    const Grid9* grid;
    std::int16_t value;
    float r;
    int cell;
};

// n = count x r in single precision, rounded half to even; n = count keeps the last match.
const std::vector<PickCase> PickCases = {
    {"2: r 0", &Two, 5, 0.0f, 3},
    {"2: n 0.5 rounds to 0", &Two, 5, 0.25f, 3},
    {"2: just above 0.5", &Two, 5, JustAbove(0.25f), 7},
    {"2: just below 1.5", &Two, 5, JustBelow(0.75f), 7},
    {"2: n 1.5 rounds to 2, the count", &Two, 5, 0.75f, 7},
    {"2: largest r", &Two, 5, LargestDraw, 7},
    {"3: r 0", &Three, 3, 0.0f, 1},
    {"3: single-precision 1/6 makes exactly 0.5", &Three, 3, 0x1.555556p-3f, 1},
    {"3: next r above it", &Three, 3, 0x1.555558p-3f, 4},
    {"3: just below 1.5", &Three, 3, JustBelow(0.5f), 4},
    {"3: n 1.5 rounds to 2", &Three, 3, 0.5f, 8},
    {"3: largest r, n the count", &Three, 3, LargestDraw, 8},
    {"4: n 0.5 rounds to 0", &Four, 8, 0.125f, 0},
    {"4: just above 0.5", &Four, 8, JustAbove(0.125f), 2},
    {"4: just below 1.5", &Four, 8, JustBelow(0.375f), 2},
    {"4: n 1.5 rounds to 2", &Four, 8, 0.375f, 6},
    {"4: n 2.5 rounds to 2", &Four, 8, 0.625f, 6},
    {"4: just above 2.5", &Four, 8, JustAbove(0.625f), 8},
    {"4: n 3.5 rounds to 4, the count", &Four, 8, 0.875f, 8},
    {"5: single-precision 0.1 makes exactly 0.5", &Five, 7, 0.1f, 1},
    {"5: n 1", &Five, 7, 0.2f, 3},
    {"5: n 2.5 rounds to 2", &Five, 7, 0.5f, 4},
    {"5: n 3", &Five, 7, 0.6f, 5},
    {"5: n 4.5 rounds to 4", &Five, 7, 0.9f, 7},
    {"5: n 5, the count", &Five, 7, 0.95f, 7},
    {"8: n 0.5 rounds to 0", &Eight, 2, 0.0625f, 0},
    {"8: n 1", &Eight, 2, 0.125f, 1},
    {"8: n 1.5 rounds to 2", &Eight, 2, 0.1875f, 2},
    {"8: n 2.5 rounds to 2", &Eight, 2, 0.3125f, 2},
    {"8: n 3", &Eight, 2, 0.375f, 3},
    {"8: n 3.5 rounds to 4, past the centre", &Eight, 2, 0.4375f, 5},
    {"8: n 4.5 rounds to 4", &Eight, 2, 0.5625f, 5},
    {"8: n 5.5 rounds to 6", &Eight, 2, 0.6875f, 7},
    {"8: n 6.5 rounds to 6", &Eight, 2, 0.8125f, 7},
    {"8: n 7.5 rounds to 8, the count", &Eight, 2, 0.9375f, 8},
    {"9: r 0", &Nine, 8, 0.0f, 0},
    {"9: n 4.5 rounds to 4", &Nine, 8, 0.5f, 4},
    {"9: n 8", &Nine, 8, 0.9f, 8},
    {"9: largest r rounds to 9, the count", &Nine, 8, LargestDraw, 8},
};

TEST(PickRandomCell, EachDrawSelectsTheStatedMatch) {
    for (const auto& c : PickCases) {
        SCOPED_TRACE(c.name);
        const Pick pick = PickWith(*c.grid, c.value, c.r);
        EXPECT_EQ(pick.cell, c.cell);
        // One draw is expected even where n reaches the count: the last match is kept, with no
        // second draw.
        EXPECT_EQ(pick.draws, 1);
    }
}

struct NoDrawCase {
    const char* name;
    Grid9 grid;
    std::int16_t value;
    int cell;
};

// The last two rows do contain cells equal to the value and still expect no pick, so a match
// counts only for a value above 0. The empty grid is nine zeros.
const std::vector<NoDrawCase> NoDrawCases = {
    {"one match", {0, 0, 0, 0, 0, 3, 4, 0, 0}, 3, 5},
    {"one match, the last cell", {2, 2, 2, 2, 2, 2, 2, 2, 1}, 1, 8},
    {"no match", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, -1},
    {"value 0 on an empty grid", {}, 0, -1},
    {"value below 0, matching cells", {-1, -1, 0, 0, 0, 0, 0, 0, -1}, -1, -1},
};

TEST(PickRandomCell, NoDrawWithoutATie) {
    for (const auto& c : NoDrawCases) {
        SCOPED_TRACE(c.name);
        const Pick pick = PickWith(c.grid, c.value, 0.5f);
        EXPECT_EQ(pick.cell, c.cell);
        EXPECT_EQ(pick.draws, 0);
    }
}

// Over 2^16 evenly spaced draws, for which count x r is exact: the first match is taken
// with chance 1/(2c), the last with 3/(2c), every other one with 1/c.
TEST(PickRandomCell, ChancesOverEvenlySpreadDraws) {
    // i / Steps needs at most 16 significant bits and a count up to 9 adds at most 4, which fits
    // the 24 bits of a float; hence no product is rounded before it is turned into n.
    constexpr int Steps = 1 << 16;
    struct Tie {
        const Grid9* grid;
        std::int16_t value;
    };
    for (const Tie& tie : {Tie{&Two, 5}, Tie{&Three, 3}, Tie{&Four, 8}, Tie{&Five, 7},
                           Tie{&Eight, 2}, Tie{&Nine, 8}}) {
        std::vector<int> matches;
        for (int i = 0; i < 9; ++i) {
            if ((*tie.grid)[static_cast<std::size_t>(i)] == tie.value) {
                matches.push_back(i);
            }
        }
        const int c = static_cast<int>(matches.size());
        SCOPED_TRACE(c);
        std::array<int, 9> taken{};
        for (int i = 0; i < Steps; ++i) {
            const Pick pick = PickWith(*tie.grid, tie.value, static_cast<float>(i) / Steps);
            // Must stop the test here, since -1 converted to an index would write outside the
            // array.
            ASSERT_GE(pick.cell, 0);
            ++taken[static_cast<std::size_t>(pick.cell)];
        }
        for (int k = 0; k < c; ++k) {
            // The first match owns n from 0 to 0.5, half a unit; the last owns c - 1.5 to c, one
            // and a half. With c = 4 the expected counts are 8192, 16384, 16384 and 24576. The
            // tolerance of 1 covers the draws exactly on a half: r = 0.125 gives n = 0.5, which
            // goes to the first match and makes it 8193.
            const double share = k == 0 ? 0.5 : k == c - 1 ? 1.5 : 1.0;
            EXPECT_NEAR(taken[static_cast<std::size_t>(matches[static_cast<std::size_t>(k)])],
                        Steps * share / c, 1.0)
                << "match " << k;
        }
    }
}

// ---- ChooseBestMove on the worked positions ----

struct Grids {
    // Depths in half-moves by cell, 0 where the move is not of that kind. A winning move is
    // entered in both win and hold, as it also leaves the opponent no forced win; a losing move is
    // in lose alone.
    Grid9 win{}, hold{}, lose{};
    bool operator==(const Grids&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Grids& g) {
    for (const auto* grid : {&g.win, &g.hold, &g.lose}) {
        out << (grid == &g.win ? "win" : grid == &g.hold ? " hold" : " lose");
        for (auto v : *grid) {
            out << ' ' << v;
        }
    }
    return out;
}

// Each move's values as the opponent's rating after it gives them.
Grids RateMoves() {
    Grids grids;
    for (std::int16_t row = 0; row < 3; ++row) {
        for (std::int16_t column = 0; column < 3; ++column) {
            std::int16_t saved;
            // Occupied cells stay 0 in all three grids, and so does the whole board once the game
            // is over, which is why the finished cases expect empty grids.
            if (!TryMove(row, column, saved)) {
                continue;
            }
            bool canWin, canHold;
            std::int16_t winDepth, holdDepth;
            EvaluatePosition(canWin, winDepth, canHold, holdDepth);
            // The rating above is the opponent's, so the move has to stand until it is done, and
            // must be gone before the next cell is tried.
            UndoMove(row, column, saved);
            const auto cell = static_cast<std::size_t>(row * 3 + column);
            // An opponent that cannot hold has lost by force, and its holdDepth is its longest
            // resistance. The 1 added counts the move itself: win 5 on cell 2 in the first case
            // comes from a holdDepth of 4.
            if (!canHold) {
                grids.win[cell] = static_cast<std::int16_t>(holdDepth + 1);
            }
            (canWin ? grids.lose : grids.hold)[cell] = static_cast<std::int16_t>(winDepth + 1);
        }
    }
    return grids;
}

// Both lists are in playing order, X first, and no earlier move may end the game or SetUpPosition
// fails. Equal lengths leave X to move, one X more leaves O to move.
struct ChoiceCase {
    const char* name;
    std::vector<int> xs, os;
    Grids grids;
    gametest::ChoiceOutcomes choice;
};

// Two tied cells have chances 1/4 and 3/4 because n = 2r rounds to 0 only up to r = 0.25. A single
// best cell is taken with no draw, as where cell 1, losing in 4, outlasts the cells losing in 2.
const std::vector<ChoiceCase> ChoiceCases = {
    {"X 0, O 8: the quickest forced win",
     {0},
     {8},
     {{0, 0, 5, 0, 0, 0, 5, 0, 0}, {0, 0, 5, 0, 6, 7, 5, 7, 0}, {0, 6, 0, 6, 0, 0, 0, 0, 0}},
     ExpectedOutcomes({{2, 1, 4}, {6, 3, 4}}, 1)},
    {"X 0, O 4: the earliest end that holds",
     {0},
     {4},
     {{}, {0, 6, 7, 6, 0, 7, 7, 7, 7}, {}},
     ExpectedOutcomes({{1, 1, 4}, {3, 3, 4}}, 1)},
    {"X 2 3 8, O 5 6 7: a win beats equal holds",
     {2, 3, 8},
     {5, 6, 7},
     {{3, 0, 0, 0, 0, 0, 0, 0, 0}, {3, 3, 0, 0, 3, 0, 0, 0, 0}, {}},
     ExpectedOutcomes({{0, 1, 1}}, 0)},
    {"X 0 2 4, O 1 6: block the one threat",
     {0, 2, 4},
     {1, 6},
     {{}, {0, 0, 0, 0, 0, 0, 0, 0, 3}, {0, 0, 0, 2, 0, 2, 0, 2, 0}},
     ExpectedOutcomes({{8, 1, 1}}, 0)},
    {"X 0 1 6, O 4 8: two threats, every move loses",
     {0, 1, 6},
     {4, 8},
     {{}, {}, {0, 0, 2, 2, 0, 2, 0, 2, 0}},
     ExpectedOutcomes({{2, 1, 8}, {3, 1, 4}, {5, 1, 4}, {7, 3, 8}}, 1)},
    {"X 0 2, O 8: every move loses, blocking lasts longest",
     {0, 2},
     {8},
     {{}, {}, {0, 4, 0, 2, 2, 2, 2, 2, 0}},
     ExpectedOutcomes({{1, 1, 1}}, 0)},
    {"X 0 4 3, O 1 2 8: two wins at once",
     {0, 4, 3},
     {1, 2, 8},
     {{0, 0, 0, 0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 2, 0}},
     ExpectedOutcomes({{5, 1, 4}, {6, 3, 4}}, 1)},
    {"won game", {0, 1, 2}, {3, 4}, {}, ExpectedOutcomes({{-1, 1, 1}}, 0)},
    {"drawn game, a cell still empty",
     {0, 2, 4, 7},
     {1, 3, 6, 8},
     {},
     ExpectedOutcomes({{-1, 1, 1}}, 0)},
};

TEST(ChooseBestMove, WorkedPositionsRateAndChooseAsStated) {
    for (const auto& c : ChoiceCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(gametest::SetUpPosition(c.xs, c.os));
        const auto before = GameSnapshot::Take();
        EXPECT_EQ(RateMoves(), c.grids);
        EXPECT_EQ(gametest::EnumerateChoices(ChooseBestMove), c.choice);
        // Taken after both RateMoves and the enumeration, so this one comparison shows that each
        // restored the board, player, state and blocked count.
        EXPECT_EQ(GameSnapshot::Take(), before);
        if (GameState != GameRunning) {
            EvaluateCalls = 0;
            std::int16_t row, column;
            ChooseBestMove(row, column);
            EXPECT_EQ(EvaluateCalls, 0u);
        }
    }
}

// ---- FindAutoMove's opening replies ----

struct OpeningCase {
    const char* name;
    std::vector<int> xs;
    gametest::ChoiceOutcomes choice;
};

// Nine tied cells give 280, 560 seven times and 840 units, together the full 5040; the four
// corners give 630, 1260, 1260 and 1890.
std::vector<OpeningCase> OpeningCases() {
    std::vector<OpeningCase> cases = {
        {"empty board",
         {},
         ExpectedOutcomes({{0, 1, 18},
                           {1, 1, 9},
                           {2, 1, 9},
                           {3, 1, 9},
                           {4, 1, 9},
                           {5, 1, 9},
                           {6, 1, 9},
                           {7, 1, 9},
                           {8, 1, 6}},
                          1)},
        {"X on the centre", {4}, ExpectedOutcomes({{0, 1, 8}, {2, 1, 4}, {6, 1, 4}, {8, 3, 8}}, 1)},
    };
    for (int cell : {0, 1, 2, 3, 5, 6, 7, 8}) {
        cases.push_back({"X off the centre", {cell}, ExpectedOutcomes({{4, 1, 1}}, 0)});
    }
    return cases;
}

TEST(FindAutoMove, OpeningRepliesHaveTheStatedChancesWithoutASearch) {
    for (const auto& c : OpeningCases()) {
        SCOPED_TRACE(c.name);
        // The eight cases off the centre share one name, so the cell tells them apart. The empty
        // board is shown as -1, since front() needs an element.
        SCOPED_TRACE(c.xs.empty() ? -1 : c.xs.front());
        ASSERT_TRUE(gametest::SetUpPosition(c.xs, {}));
        const auto before = GameSnapshot::Take();
        EvaluateCalls = 0;
        EXPECT_EQ(gametest::EnumerateChoices(FindAutoMove), c.choice);
        // The counter runs on through every probe of the enumeration, so 0 here rules out a search
        // for any r, not just for one.
        EXPECT_EQ(EvaluateCalls, 0u);
        EXPECT_EQ(GameSnapshot::Take(), before);
    }
}

// The automatic move is not offered once a game is over; asked anyway, it names no cell,
// draws nothing and searches nothing.
TEST(FindAutoMove, FinishedGamesGiveNoCell) {
    int finished = 0;
    gametest::ForEachReachablePosition([&] {
        if (GameState == GameRunning) {
            return;
        }
        ++finished;
        const auto before = GameSnapshot::Take();
        EvaluateCalls = 0;
        EXPECT_EQ(gametest::EnumerateChoices(FindAutoMove), ExpectedOutcomes({{-1, 1, 1}}, 0))
            << before;
        EXPECT_EQ(EvaluateCalls, 0u) << before;
        EXPECT_EQ(GameSnapshot::Take(), before);
    });
    // Guards against the test passing because the walk met few finished games or none.
    EXPECT_GT(finished, 900);
}

} // namespace
