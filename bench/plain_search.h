// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of the search benchmark: the same game and the same full search written the
// plain way, all in this header so that the compiler sees every call. It walks the same tree
// with the same TryMove/UndoMove pairs and makes the same number of evaluations as the game's
// own search; the benchmark checks both before it measures.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace plainSearch {

inline std::uint8_t Board[3][3];
inline std::uint8_t Player;
inline std::uint8_t GameState; // 0 running, 1 won, 2 drawn
inline std::int16_t BlockedLines;
inline std::uint64_t EvaluateCalls;
inline std::mt19937 Generator;

// Judges one line through the new mark at (row, column): the cells (row0 + i * rowStep,
// column0 + i * columnStep) for i = 0 to 2, the mark's own cell (number skip) left out.
inline void CheckLine(std::uint8_t player, int row0, int column0, int rowStep, int columnStep,
                      int skip) {
    bool hasEmpty = false, hasOwn = false, hasOther = false;
    for (int i = 0; i < 3; ++i) {
        if (i == skip) {
            continue;
        }
        const std::uint8_t cell = Board[row0 + i * rowStep][column0 + i * columnStep];
        if (cell == 0) {
            hasEmpty = true;
        } else if (cell == player) {
            hasOwn = true;
        } else {
            hasOther = true;
        }
    }
    if (hasOther) {
        if (!hasOwn && ++BlockedLines == 8) {
            GameState = 2;
        }
    } else if (!hasEmpty) {
        GameState = 1;
    }
}

inline bool TryMove(std::int16_t row, std::int16_t column, std::int16_t& saved) {
    if (GameState != 0 || Board[row][column] != 0) {
        return false;
    }
    saved = BlockedLines;
    Board[row][column] = Player;
    CheckLine(Player, row, 0, 0, 1, column);
    if (GameState == 0) {
        CheckLine(Player, 0, column, 1, 0, row);
    }
    if (GameState == 0 && row == column) {
        CheckLine(Player, 0, 0, 1, 1, row);
    }
    if (GameState == 0 && row + column == 2) {
        CheckLine(Player, 0, 2, 1, -1, row);
    }
    Player = Player == 1 ? 2 : 1;
    return true;
}

inline void UndoMove(std::int16_t row, std::int16_t column, std::int16_t saved) {
    BlockedLines = saved;
    Board[row][column] = 0;
    Player = Player == 1 ? 2 : 1;
    GameState = 0;
}

inline void EvaluatePosition(bool& canWin, std::int16_t& winDepth, bool& canHold,
                             std::int16_t& holdDepth) {
    ++EvaluateCalls;
    canWin = false;
    winDepth = 10;
    canHold = GameState == 2;
    holdDepth = canHold ? 0 : 10;
    std::int16_t winMax = 0, holdMax = 0;
    if (GameState == 0) {
        for (std::int16_t row = 0; row < 3; ++row) {
            for (std::int16_t column = 0; column < 3; ++column) {
                std::int16_t saved;
                if (!TryMove(row, column, saved)) {
                    continue;
                }
                bool childCanWin, childCanHold;
                std::int16_t childWinDepth, childHoldDepth;
                EvaluatePosition(childCanWin, childWinDepth, childCanHold, childHoldDepth);
                const auto winLength = static_cast<std::int16_t>(childHoldDepth + 1);
                const auto holdLength = static_cast<std::int16_t>(childWinDepth + 1);
                if (!childCanHold) {
                    canWin = true;
                    if (winDepth > winLength) {
                        winDepth = winLength;
                    }
                } else if (winMax < winLength) {
                    winMax = winLength;
                }
                if (!childCanWin) {
                    canHold = true;
                    if (holdDepth > holdLength) {
                        holdDepth = holdLength;
                    }
                } else if (holdMax < holdLength) {
                    holdMax = holdLength;
                }
                UndoMove(row, column, saved);
            }
        }
    }
    if (!canHold) {
        holdDepth = holdMax;
    }
    if (!canWin) {
        winDepth = winMax;
    }
}

inline void PickRandomCell(const std::int16_t (&grid)[3][3], std::int16_t value, std::int16_t& row,
                           std::int16_t& column) {
    row = -1;
    column = -1;
    if (value <= 0) {
        return;
    }
    int count = 0;
    for (std::int16_t r = 0; r < 3; ++r) {
        for (std::int16_t c = 0; c < 3; ++c) {
            if (grid[r][c] == value) {
                ++count;
                row = r;
                column = c;
            }
        }
    }
    if (count < 2) {
        return;
    }
    const float draw = static_cast<float>(Generator() >> 8) * 0x1p-24f;
    int n = static_cast<int>(std::nearbyint(static_cast<float>(count) * draw));
    for (std::int16_t r = 0; r < 3 && n >= 0; ++r) {
        for (std::int16_t c = 0; c < 3 && n >= 0; ++c) {
            if (grid[r][c] == value) {
                if (n == 0) {
                    row = r;
                    column = c;
                }
                --n;
            }
        }
    }
}

// The automatic move from the third mark on: every move rated by a full search, then the
// quickest forced win, else the earliest end that holds, else the longest resistance.
inline void ChooseBestMove(std::int16_t& row, std::int16_t& column) {
    std::int16_t win[3][3] = {}, hold[3][3] = {}, lose[3][3] = {};
    bool winFound = false, holdFound = GameState == 2;
    std::int16_t shortestWin = 10, quickestHold = holdFound ? 0 : 10, longestLoss = 0;
    if (GameState == 0) {
        for (std::int16_t r = 0; r < 3; ++r) {
            for (std::int16_t c = 0; c < 3; ++c) {
                std::int16_t saved;
                if (!TryMove(r, c, saved)) {
                    continue;
                }
                bool canWin, canHold;
                std::int16_t winDepth, holdDepth;
                EvaluatePosition(canWin, winDepth, canHold, holdDepth);
                if (!canHold) {
                    winFound = true;
                    win[r][c] = static_cast<std::int16_t>(holdDepth + 1);
                    if (shortestWin > win[r][c]) {
                        shortestWin = win[r][c];
                    }
                }
                const auto length = static_cast<std::int16_t>(winDepth + 1);
                if (canWin) {
                    lose[r][c] = length;
                    if (longestLoss < length) {
                        longestLoss = length;
                    }
                } else {
                    holdFound = true;
                    hold[r][c] = length;
                    if (quickestHold > length) {
                        quickestHold = length;
                    }
                }
                UndoMove(r, c, saved);
            }
        }
    }
    if (winFound) {
        PickRandomCell(win, shortestWin, row, column);
    } else if (holdFound) {
        PickRandomCell(hold, quickestHold, row, column);
    } else {
        PickRandomCell(lose, longestLoss, row, column);
    }
}

// Sets up the position after the given cells (0 to 8), played alternately from a new game.
template <class Cells> void SetUp(const Cells& cells) {
    for (auto& line : Board) {
        for (auto& cell : line) {
            cell = 0;
        }
    }
    Player = 1;
    GameState = 0;
    BlockedLines = 0;
    for (int cell : cells) {
        std::int16_t saved;
        TryMove(static_cast<std::int16_t>(cell / 3), static_cast<std::int16_t>(cell % 3), saved);
    }
}

} // namespace plainSearch
