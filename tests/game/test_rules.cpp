// SPDX-License-Identifier: GPL-3.0-or-later
// The rules: new game, the board questions, moves and their judging, taking moves back,
// and the random source of the computer player.
#include "game_test_support.h"
#include "modgame.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace modGame;
using gametest::GameSnapshot;

namespace {

struct Cell {
    std::int16_t row;
    std::int16_t column;
};

GameSnapshot NewGameSnapshot() { return {gametest::Cells{}, PlayerX, GameRunning, 0}; }

void PlayAll(const std::vector<Cell>& moves) {
    ResetGame();
    for (const auto& move : moves) {
        std::int16_t saved = -7;
        ASSERT_TRUE(TryMove(move.row, move.column, saved))
            << "move (" << move.row << ", " << move.column << ")";
    }
}

// ---- Moves and line judging ----

struct JudgingCase {
    const char* name;
    std::vector<Cell> moves; // from a new game; the last one is the move judged
    std::int16_t blockedLines;
    std::uint8_t gameState;
    std::uint8_t player;
    std::int16_t savedBlockedLines; // what TryMove handed out for the last move
    int linesWithBothMarks;         // counted on the board afterwards
    std::vector<Cell> refused;      // tried afterwards; each must give false and change nothing
};

const std::vector<JudgingCase> JudgingCases = {
    {"first mark blocks two lines at once",
     {{0, 0}, {0, 1}, {0, 2}, {1, 0}},
     2,
     GameRunning,
     PlayerX,
     1,
     2,
     {{0, 0}, {1, 0}}},
    {"mark blocking its row and column, open diagonals",
     {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}},
     4,
     GameRunning,
     PlayerO,
     2,
     4,
     {{1, 1}, {0, 1}}},
    {"row win stops the judging before the column",
     {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {2, 0}, {1, 0}, {2, 1}, {1, 2}},
     5,
     GameWon,
     PlayerX,
     5,
     6,
     {{2, 2}, {1, 2}}},
    {"win on the diagonal after blocking the row",
     {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {2, 2}},
     6,
     GameWon,
     PlayerO,
     5,
     6,
     {{1, 2}, {2, 1}, {0, 0}}},
    {"eighth blocked line draws with a cell still empty",
     {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}},
     8,
     GameDrawn,
     PlayerX,
     6,
     8,
     {{1, 2}, {2, 2}}},
    {"draw on a full board",
     {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {1, 2}, {2, 2}, {2, 1}},
     8,
     GameDrawn,
     PlayerO,
     7,
     8,
     {{2, 1}, {0, 0}}},
    // A win on the row or the column leaves the diagonals unjudged, and the diagonal is
    // judged before the anti-diagonal: each would add a blocked line.
    {"row win leaves the diagonal unjudged",
     {{0, 1}, {1, 1}, {0, 2}, {2, 1}, {0, 0}},
     2,
     GameWon,
     PlayerO,
     2,
     3,
     {{2, 2}, {1, 0}}},
    {"row win leaves the column and the anti-diagonal unjudged",
     {{0, 0}, {1, 1}, {0, 1}, {2, 2}, {0, 2}},
     2,
     GameWon,
     PlayerO,
     2,
     4,
     {{1, 2}, {2, 0}}},
    {"diagonal win leaves the anti-diagonal unjudged",
     {{0, 0}, {0, 2}, {2, 2}, {0, 1}, {1, 1}},
     3,
     GameWon,
     PlayerO,
     2,
     4,
     {{2, 0}, {1, 0}}},
    {"second mark sharing no line", {{0, 0}, {1, 2}}, 0, GameRunning, PlayerX, 0, 0, {{1, 2}}},
    {"second mark on the diagonal", {{1, 1}, {0, 0}}, 1, GameRunning, PlayerX, 0, 1, {{1, 1}}},
    {"second mark in the top row", {{0, 0}, {0, 1}}, 1, GameRunning, PlayerX, 0, 1, {{0, 0}}},
};

TEST(LineJudging, SequencesGiveTheStatedCountsAndStates) {
    for (const auto& c : JudgingCases) {
        SCOPED_TRACE(c.name);
        std::vector<Cell> before(c.moves.begin(), c.moves.end() - 1);
        PlayAll(before);
        const auto beforeLast = GameSnapshot::Take();
        const Cell last = c.moves.back();
        std::int16_t saved = -7;
        ASSERT_TRUE(TryMove(last.row, last.column, saved));

        EXPECT_EQ(BlockedLines, c.blockedLines);
        EXPECT_EQ(GameState, c.gameState);
        EXPECT_EQ(Player, c.player);
        EXPECT_EQ(saved, c.savedBlockedLines);
        EXPECT_EQ(gametest::CountBlockedLines(gametest::ReadCells()), c.linesWithBothMarks);

        for (const auto& cell : c.refused) {
            const auto state = GameSnapshot::Take();
            std::int16_t untouched = -7;
            EXPECT_FALSE(TryMove(cell.row, cell.column, untouched))
                << "(" << cell.row << ", " << cell.column << ")";
            EXPECT_EQ(untouched, -7);
            EXPECT_EQ(GameSnapshot::Take(), state);
        }

        UndoMove(last.row, last.column, saved);
        EXPECT_EQ(GameSnapshot::Take(), beforeLast);
    }
}

// ---- New game and the board questions ----

TEST(NewGame, StartsFreshFromAnyState) {
    const std::vector<std::vector<Cell>> games = {
        {},
        {{0, 0}, {1, 1}, {2, 2}},                                                 // mid-game
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}},                                 // X has won
        {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}},         // early draw
        {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {1, 2}, {2, 2}, {2, 1}}, // full board
    };
    for (const auto& moves : games) {
        SCOPED_TRACE(moves.size());
        PlayAll(moves);
        ResetGame();
        EXPECT_EQ(GameSnapshot::Take(), NewGameSnapshot());
        ResetGame();
        EXPECT_EQ(GameSnapshot::Take(), NewGameSnapshot());
    }
}

struct BoardQuestionCase {
    const char* name;
    std::vector<Cell> moves;
    std::int16_t freeCells;
    std::int16_t lastRow;
    std::int16_t lastColumn;
    const char* allowed; // IsMoveAllowed for cells 0 to 8, '1' for true
};

const std::vector<BoardQuestionCase> BoardQuestionCases = {
    {"empty board", {}, 9, -1, -1, "111111111"},
    {"centre only", {{1, 1}}, 8, 1, 1, "111101111"},
    {"top right only", {{0, 2}}, 8, 0, 2, "110111111"},
    {"top right, then bottom left", {{0, 2}, {2, 0}}, 7, 2, 0, "110111011"},
    {"bottom left, then top right", {{2, 0}, {0, 2}}, 7, 2, 0, "110111011"},
    {"O to move, X on the corner", {{0, 0}}, 8, 0, 0, "011111111"},
    {"X won, cells still empty", {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}, 4, 1, 1, "000000000"},
    {"early draw, one cell empty",
     {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}},
     1,
     2,
     2,
     "000000000"},
    {"full board",
     {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {1, 2}, {2, 2}, {2, 1}},
     0,
     2,
     2,
     "000000000"},
};

TEST(BoardQuestions, CountFreeCellsAndIsMoveAllowed) {
    for (const auto& c : BoardQuestionCases) {
        SCOPED_TRACE(c.name);
        PlayAll(c.moves);
        const auto state = GameSnapshot::Take();
        std::int16_t row = 5, column = 5;
        EXPECT_EQ(CountFreeCells(row, column), c.freeCells);
        EXPECT_EQ(row, c.lastRow);
        EXPECT_EQ(column, c.lastColumn);
        std::string allowed;
        for (std::int16_t r = 0; r < 3; ++r) {
            for (std::int16_t col = 0; col < 3; ++col) {
                allowed += IsMoveAllowed(r, col) ? '1' : '0';
            }
        }
        EXPECT_EQ(allowed, c.allowed);
        EXPECT_EQ(GameSnapshot::Take(), state);
    }
}

// ---- Every reachable position, against a count of the lines on the board ----

struct WalkTally {
    long wins = 0;
    long draws = 0;
    long earlyDraws = 0;
};

// BlockedLines after a winning move of side on cell: the lines through the cell are judged
// row, column, diagonal, anti-diagonal, and each one newly blocked before the winning line
// counts; the lines after it are not judged.
int BlockedAfterWin(const gametest::Cells& before, int cell, std::uint8_t side, int blockedBefore) {
    int blocked = blockedBefore;
    for (const auto& line : gametest::Lines) {
        if (std::find(std::begin(line), std::end(line), cell) == std::end(line)) {
            continue;
        }
        bool own = false, other = false, full = true;
        for (int i : line) {
            const std::uint8_t mark = before[static_cast<std::size_t>(i)];
            own = own || (i != cell && mark == side);
            other = other || mark == gametest::Opponent(side);
            full = full && (i == cell || mark == side);
        }
        if (full) {
            return blocked;
        }
        blocked += other && !own ? 1 : 0;
    }
    ADD_FAILURE() << "no winning line through cell " << cell;
    return -1;
}

// Follows every sequence of moves from a new game (not only each distinct board), since a
// won position's count depends on the order of the moves.
void CheckEveryMove(WalkTally& tally) {
    const auto before = GameSnapshot::Take();
    const auto cells = before.cells;
    const int xs = gametest::CountMarks(cells, PlayerX);
    const int os = gametest::CountMarks(cells, PlayerO);
    ASSERT_EQ(before.state, GameRunning);
    ASSERT_EQ(xs - os, before.player == PlayerX ? 0 : 1);
    ASSERT_EQ(before.blocked, gametest::CountBlockedLines(cells)) << before;
    ASSERT_LT(before.blocked, LineCount) << before;
    ASSERT_LT(xs + os, CellCount) << before;

    for (std::int16_t row = 0; row < 3; ++row) {
        for (std::int16_t column = 0; column < 3; ++column) {
            ASSERT_EQ(IsMoveAllowed(row, column),
                      cells[static_cast<std::size_t>(row * 3 + column)] == EmptyCell);
            std::int16_t saved = -7;
            if (!TryMove(row, column, saved)) {
                ASSERT_NE(cells[static_cast<std::size_t>(row * 3 + column)], EmptyCell);
                ASSERT_EQ(saved, -7);
                ASSERT_EQ(GameSnapshot::Take(), before);
                continue;
            }
            const std::uint8_t mover = before.player;
            const auto after = GameSnapshot::Take();
            ASSERT_EQ(saved, before.blocked);
            ASSERT_EQ(after.cells[static_cast<std::size_t>(row * 3 + column)], mover);
            ASSERT_EQ(after.player, gametest::Opponent(mover));
            const bool filled = gametest::HasFullLine(after.cells, mover);
            const int blocked = gametest::CountBlockedLines(after.cells);
            if (filled) {
                ASSERT_EQ(after.state, GameWon) << after;
                // Judging stops at the winning line, so later lines go uncounted.
                ASSERT_EQ(after.blocked,
                          BlockedAfterWin(cells, row * 3 + column, mover, before.blocked))
                    << after;
                ASSERT_LE(after.blocked, blocked) << after;
                ++tally.wins;
            } else if (blocked == LineCount) {
                ASSERT_EQ(after.state, GameDrawn) << after;
                ASSERT_EQ(after.blocked, LineCount) << after;
                ++tally.draws;
                if (std::count(after.cells.begin(), after.cells.end(), EmptyCell) > 0) {
                    ++tally.earlyDraws;
                }
            } else {
                ASSERT_EQ(after.state, GameRunning) << after;
                CheckEveryMove(tally);
                if (::testing::Test::HasFatalFailure()) {
                    return;
                }
            }
            if (after.state != GameRunning) {
                for (std::int16_t r = 0; r < 3; ++r) {
                    for (std::int16_t c = 0; c < 3; ++c) {
                        std::int16_t untouched = -7;
                        ASSERT_FALSE(IsMoveAllowed(r, c));
                        ASSERT_FALSE(TryMove(r, c, untouched));
                        ASSERT_EQ(untouched, -7);
                    }
                }
                ASSERT_EQ(GameSnapshot::Take(), after);
            }
            UndoMove(row, column, saved);
            ASSERT_EQ(GameSnapshot::Take(), before);
        }
    }
}

TEST(EveryReachablePosition, MovesAreJudgedAndTakenBackExactly) {
    ResetGame();
    WalkTally tally;
    CheckEveryMove(tally);
    EXPECT_EQ(GameSnapshot::Take(), NewGameSnapshot());
    // The well-known numbers of finished games: 255,168 in all, 209,088 of them won. The early
    // draw ends a game one move sooner but keeps the count, since the one cell left could
    // only have drawn.
    EXPECT_EQ(tally.wins, 209'088);
    EXPECT_EQ(tally.draws, 46'080);
    EXPECT_GT(tally.earlyDraws, 0);
}

// ---- The random source ----

TEST(RandomSource, DrawsLieInZeroToOneAndSpreadEvenly) {
    SetRandomDrawOverride(nullptr);
    ResetGame();
    constexpr int Draws = 1'000'000;
    std::array<int, 10> tenths{};
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < Draws; ++i) {
        const float r = RandomDraw();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        ++tenths[static_cast<std::size_t>(r * 10.0f)];
    }
    EXPECT_LT(lowest, 1e-4f);
    EXPECT_GT(highest, 1.0f - 1e-4f);
    for (int count : tenths) {
        EXPECT_NEAR(count, Draws / 10, Draws / 100);
    }
}

TEST(RandomSource, EveryNewGameStartsAnotherStream) {
    SetRandomDrawOverride(nullptr);
    auto stream = [] {
        std::array<float, 8> draws{};
        for (auto& r : draws) {
            r = RandomDraw();
        }
        return draws;
    };
    ResetGame();
    const auto first = stream();
    ResetGame();
    const auto second = stream();
    ResetGame();
    const auto third = stream();
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_NE(first, third);
}

// The draws of a new game started now.
std::array<float, 8> NewGameDraws() {
    ResetGame();
    std::array<float, 8> draws{};
    for (auto& r : draws) {
        r = RandomDraw();
    }
    return draws;
}

// Two processes with the same generator state, the same counters and everything else equal
// start a new game at two clock readings: the clock alone must set their draws apart, and
// only reseeding in ResetGame can, since without it both would go on with the same stream.
TEST(RandomSource, EveryNewGameIsSeededFromTheClock) {
    SetRandomDrawOverride(nullptr);
    NewGameDraws();
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto draws = NewGameDraws();
        const bool written = write(pipeEnds[1], draws.data(), sizeof draws) == sizeof draws;
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    const auto draws = NewGameDraws();
    std::array<float, 8> childDraws{};
    const auto received = read(pipeEnds[0], childDraws.data(), sizeof childDraws);
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(received, static_cast<ssize_t>(sizeof childDraws));
    EXPECT_NE(draws, childDraws);
}

// The generator's raw values are spread evenly over [0, 1), and the largest stays below 1.
TEST(RandomSource, RawValuesBecomeDrawsBelowOne) {
    constexpr std::uint32_t Largest = std::numeric_limits<std::uint32_t>::max();
    EXPECT_EQ(DrawFromRaw(0), 0.0f);
    EXPECT_LT(DrawFromRaw(Largest), 1.0f);
    float previous = 0.0f;
    for (const std::uint32_t raw :
         {0x1u, 0xFFu, 0x100u, 0x12345678u, 0x7FFFFFFFu, 0x80000000u, 0xC0000000u, 0xFFFFFEFFu,
          0xFFFFFF00u, 0xFFFFFF7Fu, 0xFFFFFF80u, 0xFFFFFFFEu, Largest}) {
        SCOPED_TRACE(raw);
        const float r = DrawFromRaw(raw);
        EXPECT_GE(r, previous);
        EXPECT_LT(r, 1.0f);
        EXPECT_NEAR(r, raw * 0x1p-32, 0x1p-23);
        previous = r;
    }
}

float Quarter() { return 0.25f; }

TEST(RandomSource, OverrideFeedsTheDrawsUntilRemoved) {
    ResetGame();
    SetRandomDrawOverride(Quarter);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(RandomDraw(), 0.25f);
    }
    SetRandomDrawOverride(nullptr);
    int quarters = 0;
    for (int i = 0; i < 8; ++i) {
        quarters += RandomDraw() == 0.25f ? 1 : 0;
    }
    EXPECT_LT(quarters, 8);
}

} // namespace
