// SPDX-License-Identifier: GPL-3.0-or-later
// Perfect play: the computer's side, with every cell that any random pick lets it choose,
// against every reply of the other side; and its choices against the oracle's best moves.
#include "game_test_support.h"
#include "modgame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

using namespace modGame;
using gametest::GameSnapshot;

namespace {

// The cells that choose can return in the position in the game state under any draw, as a
// bit set over the cell indices; worked out once for each board.
class ChoiceSets {
public:
    explicit ChoiceSets(gametest::ChooseFunction choose) : choose_(choose) {}

    int Of() {
        const int code = gametest::BoardCode(gametest::ReadCells());
        auto& known = memo_[static_cast<std::size_t>(code)];
        if (known < 0) {
            const auto before = GameSnapshot::Take();
            const auto outcomes = gametest::EnumerateChoices(choose_);
            EXPECT_EQ(GameSnapshot::Take(), before);
            EXPECT_TRUE(outcomes.consistentDraws) << before;
            EXPECT_EQ(outcomes.weight[9], 0) << "no cell chosen in " << before;
            known = 0;
            for (int cell = 0; cell < 9; ++cell) {
                if (outcomes.weight[static_cast<std::size_t>(cell)] > 0) {
                    EXPECT_EQ(before.cells[static_cast<std::size_t>(cell)], EmptyCell)
                        << "occupied cell " << cell << " chosen in " << before;
                    known |= 1 << cell;
                }
            }
        }
        return known;
    }

private:
    gametest::ChooseFunction choose_;
    std::vector<int> memo_ = std::vector<int>(gametest::BoardCodes, -1);
};

// How the games go on from a position with the computer's side to move, over all its choices
// and all replies.
struct Lines {
    bool someLost = false;
    bool allWon = true;
    int longestWin = 0; // half-moves to the end, the longest line, when all are won
};

class ComputerSide {
public:
    explicit ComputerSide(gametest::ChooseFunction choose) : choices_(choose) {}

    Lines Play() {
        const int code = gametest::BoardCode(gametest::ReadCells());
        if (auto& known = memo_[static_cast<std::size_t>(code)]) {
            return *known;
        }
        Lines lines;
        const int cells = choices_.Of();
        for (int cell = 0; cell < 9; ++cell) {
            if ((cells & (1 << cell)) == 0) {
                continue;
            }
            const auto row = static_cast<std::int16_t>(cell / 3);
            const auto column = static_cast<std::int16_t>(cell % 3);
            std::int16_t saved;
            if (!TryMove(row, column, saved)) {
                ADD_FAILURE() << "refused move " << cell;
                continue;
            }
            if (GameState == GameWon) {
                lines.longestWin = std::max(lines.longestWin, 1);
            } else if (GameState == GameDrawn) {
                lines.allWon = false;
            } else {
                Replies(lines);
            }
            UndoMove(row, column, saved);
        }
        memo_[static_cast<std::size_t>(code)] = lines;
        return lines;
    }

private:
    void Replies(Lines& lines) {
        for (std::int16_t row = 0; row < 3; ++row) {
            for (std::int16_t column = 0; column < 3; ++column) {
                std::int16_t saved;
                if (!TryMove(row, column, saved)) {
                    continue;
                }
                if (GameState == GameWon) {
                    lines.someLost = true;
                    lines.allWon = false;
                } else if (GameState == GameDrawn) {
                    lines.allWon = false;
                } else {
                    const Lines later = Play();
                    lines.someLost = lines.someLost || later.someLost;
                    lines.allWon = lines.allWon && later.allWon;
                    lines.longestWin = std::max(lines.longestWin, later.longestWin + 2);
                }
                UndoMove(row, column, saved);
            }
        }
    }

    ChoiceSets choices_;
    std::vector<std::optional<Lines>> memo_ =
        std::vector<std::optional<Lines>>(gametest::BoardCodes);
};

TEST(PerfectPlay, ChooseBestMoveNeverLosesAHeldPositionAndWinsInTime) {
    ComputerSide computer(ChooseBestMove);
    int held = 0, won = 0;
    gametest::ForEachReachablePosition([&] {
        if (GameState != GameRunning) {
            return;
        }
        bool canWin, canHold;
        std::int16_t winDepth, holdDepth;
        EvaluatePosition(canWin, winDepth, canHold, holdDepth);
        if (!canHold) {
            return;
        }
        ++held;
        const auto position = GameSnapshot::Take();
        const Lines lines = computer.Play();
        EXPECT_FALSE(lines.someLost) << position;
        EXPECT_EQ(lines.allWon, canWin) << position;
        if (canWin) {
            ++won;
            // Against the longest resistance the quickest forced win takes exactly WinDepth.
            EXPECT_EQ(lines.longestWin, winDepth) << position;
        }
    });
    EXPECT_GT(held, 0);
    EXPECT_GT(won, 0);
}

// The cells that ChooseBestMove can choose are exactly the oracle's best moves: in a won
// position the quickest wins, in a drawn one the earliest ends among the moves that hold, in a
// lost one the longest resistance.
TEST(PerfectPlay, ChooseBestMoveChoosesExactlyTheOraclesBestMoves) {
    gametest::Negamax oracle;
    ChoiceSets choices(ChooseBestMove);
    std::array<int, 3> positions{}; // lost, drawn, won
    gametest::ForEachReachablePosition([&] {
        if (GameState != GameRunning) {
            return;
        }
        gametest::Cells cells = gametest::ReadCells();
        const auto verdict = oracle.Rate(cells, Player);
        int best = 0;
        for (int cell = 0; cell < 9; ++cell) {
            auto& mark = cells[static_cast<std::size_t>(cell)];
            if (mark != EmptyCell) {
                continue;
            }
            mark = Player;
            const auto after = oracle.Rate(cells, gametest::Opponent(Player));
            mark = EmptyCell;
            const bool chosen =
                verdict.value == 1   ? after.value == -1 && after.holdDepth + 1 == verdict.winDepth
                : verdict.value == 0 ? after.value <= 0 && after.winDepth + 1 == verdict.holdDepth
                                     : after.winDepth + 1 == verdict.holdDepth;
            best |= chosen ? 1 << cell : 0;
        }
        EXPECT_EQ(choices.Of(), best) << GameSnapshot::Take();
        ++positions[static_cast<std::size_t>(verdict.value + 1)];
    });
    for (int count : positions) {
        EXPECT_GT(count, 0);
    }
}

TEST(PerfectPlay, FindAutoMoveNeverLosesFromANewGame) {
    ComputerSide computer(FindAutoMove);
    ResetGame();
    EXPECT_FALSE(computer.Play().someLost) << "as X";
    for (std::int16_t cell = 0; cell < 9; ++cell) {
        std::int16_t saved;
        ResetGame();
        ASSERT_TRUE(TryMove(static_cast<std::int16_t>(cell / 3),
                            static_cast<std::int16_t>(cell % 3), saved));
        EXPECT_FALSE(computer.Play().someLost) << "as O after X on " << cell;
    }
}

// Both sides take the automatic move, under every sequence of random picks.
void PlayOut(ChoiceSets& choices, long& games) {
    const int cells = choices.Of();
    for (int cell = 0; cell < 9; ++cell) {
        if ((cells & (1 << cell)) == 0) {
            continue;
        }
        const auto row = static_cast<std::int16_t>(cell / 3);
        const auto column = static_cast<std::int16_t>(cell % 3);
        std::int16_t saved;
        ASSERT_TRUE(TryMove(row, column, saved));
        if (GameState == GameRunning) {
            PlayOut(choices, games);
        } else {
            ++games;
            EXPECT_EQ(GameState, GameDrawn) << GameSnapshot::Take();
        }
        UndoMove(row, column, saved);
    }
}

TEST(PerfectPlay, AutomaticMovesOnBothSidesAlwaysDraw) {
    ChoiceSets choices(FindAutoMove);
    ResetGame();
    long games = 0;
    PlayOut(choices, games);
    EXPECT_EQ(GameSnapshot::Take(), (GameSnapshot{gametest::Cells{}, PlayerX, GameRunning, 0}));
    // Nine first marks, each with at least one reply.
    EXPECT_GE(games, 9);
}

} // namespace
