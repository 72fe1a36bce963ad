// SPDX-License-Identifier: GPL-3.0-or-later
// The computer player: full-depth search, choice among the best moves, opening replies.
#include "modgame.h"

#include <cmath>

namespace modGame {

std::uint64_t EvaluateCalls = 0;

namespace {

// Larger than any number of half-moves left in a game, so the first candidate replaces it.
constexpr std::int16_t NoDepth = CellCount + 1;
// Score of every candidate cell of the random opening replies.
constexpr std::int16_t OpeningScore = 8;
constexpr std::int16_t Centre = BoardSize / 2;

std::int16_t OneMore(std::int16_t depth) { return static_cast<std::int16_t>(depth + 1); }

// Candidates of a random opening reply: every cell, or only the four corners.
void FillOpeningGrid(ScoreGrid& grid, bool CornersOnly) {
    for (std::int16_t r = 0; r < BoardSize; ++r) {
        for (std::int16_t c = 0; c < BoardSize; ++c) {
            const bool corner = r != Centre && c != Centre;
            grid[r][c] = !CornersOnly || corner ? OpeningScore : 0;
        }
    }
}

} // namespace

// Every move is searched to the end of every game: no pruning, no memory of positions. The
// comparisons are strict, so an equal candidate changes nothing. The Release build's link-time
// optimisation inlines TryMove and UndoMove here; the loops over the cells are unrolled, so
// that each copy works on a cell known to the compiler and its line checks shrink to the
// lines through that cell.
void EvaluatePosition(bool& CanWin, std::int16_t& WinDepth, bool& CanHold,
                      std::int16_t& HoldDepth) {
    ++EvaluateCalls;
    CanWin = false;
    WinDepth = NoDepth;
    std::int16_t LongestWinSide = 0;
    CanHold = GameState == GameDrawn;
    HoldDepth = CanHold ? 0 : NoDepth;
    std::int16_t LongestHoldSide = 0;
    if (GameState == GameRunning) {
#pragma GCC unroll 3
        for (std::int16_t row = 0; row < BoardSize; ++row) {
#pragma GCC unroll 3
            for (std::int16_t column = 0; column < BoardSize; ++column) {
                std::int16_t SavedBlockedLines;
                if (!TryMove(row, column, SavedBlockedLines)) {
                    continue;
                }
                bool ChildCanWin, ChildCanHold;
                std::int16_t ChildWinDepth, ChildHoldDepth;
                EvaluatePosition(ChildCanWin, ChildWinDepth, ChildCanHold, ChildHoldDepth);
                // A move wins when the opponent cannot hold after it, and holds when the
                // opponent cannot win after it.
                const std::int16_t WinCandidate = OneMore(ChildHoldDepth);
                if (!ChildCanHold) {
                    CanWin = true;
                    if (WinDepth > WinCandidate) {
                        WinDepth = WinCandidate;
                    }
                } else if (LongestWinSide < WinCandidate) {
                    LongestWinSide = WinCandidate;
                }
                const std::int16_t HoldCandidate = OneMore(ChildWinDepth);
                if (!ChildCanWin) {
                    CanHold = true;
                    if (HoldDepth > HoldCandidate) {
                        HoldDepth = HoldCandidate;
                    }
                } else if (LongestHoldSide < HoldCandidate) {
                    LongestHoldSide = HoldCandidate;
                }
                UndoMove(row, column, SavedBlockedLines);
            }
        }
    }
    if (!CanHold) {
        HoldDepth = LongestHoldSide;
    }
    if (!CanWin) {
        WinDepth = LongestWinSide;
    }
}

// The top level of the search is done here so that every move's value can be kept.
void ChooseBestMove(std::int16_t& row, std::int16_t& column) {
    ScoreGrid WinGrid, HoldGrid, LoseGrid;
    for (std::int16_t r = 0; r < BoardSize; ++r) {
        for (std::int16_t c = 0; c < BoardSize; ++c) {
            WinGrid[r][c] = 0;
            HoldGrid[r][c] = 0;
            LoseGrid[r][c] = 0;
        }
    }
    bool WinFound = false;
    std::int16_t ShortestWin = NoDepth;
    // A drawn game holds already; its value 0 then matches no cell.
    bool HoldFound = GameState == GameDrawn;
    std::int16_t QuickestHold = HoldFound ? 0 : NoDepth;
    std::int16_t LongestLoss = 0;
    if (GameState == GameRunning) {
        for (std::int16_t r = 0; r < BoardSize; ++r) {
            for (std::int16_t c = 0; c < BoardSize; ++c) {
                std::int16_t SavedBlockedLines;
                if (!TryMove(r, c, SavedBlockedLines)) {
                    continue;
                }
                bool OpponentCanWin, OpponentCanHold;
                std::int16_t OpponentWinDepth, OpponentHoldDepth;
                EvaluatePosition(OpponentCanWin, OpponentWinDepth, OpponentCanHold,
                                 OpponentHoldDepth);
                if (!OpponentCanHold) {
                    WinFound = true;
                    const std::int16_t WinLength = OneMore(OpponentHoldDepth);
                    if (ShortestWin > WinLength) {
                        ShortestWin = WinLength;
                    }
                    WinGrid[r][c] = WinLength;
                }
                const std::int16_t EndLength = OneMore(OpponentWinDepth);
                if (OpponentCanWin) {
                    if (LongestLoss < EndLength) {
                        LongestLoss = EndLength;
                    }
                    LoseGrid[r][c] = EndLength;
                } else {
                    HoldFound = true;
                    if (QuickestHold > EndLength) {
                        QuickestHold = EndLength;
                    }
                    HoldGrid[r][c] = EndLength;
                }
                UndoMove(r, c, SavedBlockedLines);
            }
        }
    }
    if (WinFound) {
        PickRandomCell(WinGrid, ShortestWin, row, column);
    } else if (HoldFound) {
        PickRandomCell(HoldGrid, QuickestHold, row, column);
    } else {
        PickRandomCell(LoseGrid, LongestLoss, row, column);
    }
}

// n = count x r rounded half to even lies in 0 to count. The second scan takes match n counted
// from 0; n equal to the count takes none and leaves the last match of the first scan.
void PickRandomCell(const ScoreGrid& grid, std::int16_t value, std::int16_t& row,
                    std::int16_t& column) {
    row = -1;
    column = -1;
    if (value <= 0) {
        return;
    }
    std::int16_t count = 0;
    for (std::int16_t r = 0; r < BoardSize; ++r) {
        for (std::int16_t c = 0; c < BoardSize; ++c) {
            if (grid[r][c] == value) {
                ++count;
                row = r;
                column = c;
            }
        }
    }
    if (count <= 1) {
        return;
    }
    // Single-precision product; nearbyint rounds halfway cases to even in the default mode.
    const float product = static_cast<float>(count) * RandomDraw();
    auto n = static_cast<std::int16_t>(std::nearbyint(product));
    for (std::int16_t r = 0; r < BoardSize && n >= 0; ++r) {
        for (std::int16_t c = 0; c < BoardSize && n >= 0; ++c) {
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

// The first two marks get fixed replies without a search; CountFreeCells names the one mark
// when there is exactly one.
void FindAutoMove(std::int16_t& row, std::int16_t& column) {
    const std::int16_t FreeCells = CountFreeCells(row, column);
    ScoreGrid grid;
    if (FreeCells == CellCount) {
        FillOpeningGrid(grid, false);
        PickRandomCell(grid, OpeningScore, row, column);
    } else if (FreeCells == CellCount - 1) {
        if (row == Centre && column == Centre) {
            FillOpeningGrid(grid, true);
            PickRandomCell(grid, OpeningScore, row, column);
        } else {
            row = Centre;
            column = Centre;
        }
    } else {
        ChooseBestMove(row, column);
    }
}

} // namespace modGame
