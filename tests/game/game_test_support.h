// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the game tests: an independent view of the board, a walk over every
// position reachable from a new game, and the enumeration of random picks through the seam.
#pragma once

#include "modgame.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <vector>

namespace gametest {

// The nine cells in reading order, copied out of modGame::Board.
using Cells = std::array<std::uint8_t, 9>;

inline Cells ReadCells() {
    Cells cells{};
    for (int i = 0; i < 9; ++i) {
        cells[static_cast<std::size_t>(i)] = modGame::Board[i / 3][i % 3];
    }
    return cells;
}

// The four variables of the game state, compared exactly before and after an operation.
struct GameSnapshot {
    Cells cells;
    std::uint8_t player;
    std::uint8_t state;
    std::int16_t blocked;

    static GameSnapshot Take() {
        return {ReadCells(), modGame::Player, modGame::GameState, modGame::BlockedLines};
    }
    bool operator==(const GameSnapshot&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const GameSnapshot& s) {
    out << "board ";
    for (auto cell : s.cells) {
        out << ".XO"[cell];
    }
    return out << " player " << int{s.player} << " state " << int{s.state} << " blocked "
               << s.blocked;
}

// The eight lines as cell indices, written out rather than derived.
inline constexpr int Lines[8][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6},
                                    {1, 4, 7}, {2, 5, 8}, {0, 4, 8}, {2, 4, 6}};

inline int CountMarks(const Cells& cells, std::uint8_t side) {
    return static_cast<int>(std::count(cells.begin(), cells.end(), side));
}

// Lines that hold at least one X and at least one O.
inline int CountBlockedLines(const Cells& cells) {
    int blocked = 0;
    for (const auto& line : Lines) {
        bool x = false, o = false;
        for (int i : line) {
            x = x || cells[static_cast<std::size_t>(i)] == modGame::PlayerX;
            o = o || cells[static_cast<std::size_t>(i)] == modGame::PlayerO;
        }
        blocked += x && o ? 1 : 0;
    }
    return blocked;
}

inline bool HasFullLine(const Cells& cells, std::uint8_t side) {
    for (const auto& line : Lines) {
        if (cells[static_cast<std::size_t>(line[0])] == side &&
            cells[static_cast<std::size_t>(line[1])] == side &&
            cells[static_cast<std::size_t>(line[2])] == side) {
            return true;
        }
    }
    return false;
}

// Base-3 number of a board, 0 to 3^9 - 1; the board alone fixes a running position.
inline int BoardCode(const Cells& cells) {
    int code = 0;
    for (auto cell : cells) {
        code = code * 3 + cell;
    }
    return code;
}
inline constexpr int BoardCodes = 19683;

inline std::uint8_t Opponent(std::uint8_t side) {
    return side == modGame::PlayerX ? modGame::PlayerO : modGame::PlayerX;
}

// Sets up a position from its X and O cells, played alternately from a new game in the order
// given (X first); false when a move is refused on the way.
inline bool SetUpPosition(const std::vector<int>& xs, const std::vector<int>& os) {
    modGame::ResetGame();
    if (xs.size() != os.size() && xs.size() != os.size() + 1) {
        return false;
    }
    for (std::size_t i = 0; i < xs.size() || i < os.size(); ++i) {
        for (const auto* marks : {&xs, &os}) {
            if (i < marks->size()) {
                const int cell = (*marks)[i];
                std::int16_t saved;
                if (!modGame::TryMove(static_cast<std::int16_t>(cell / 3),
                                      static_cast<std::int16_t>(cell % 3), saved)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Calls visit once for every distinct board reachable from a new game, running or ended,
// with the game state holding it. Moves are made with TryMove and taken back with UndoMove.
template <class Visit> void ForEachReachablePosition(Visit&& visit) {
    std::bitset<BoardCodes> seen;
    auto walk = [&](auto&& self) -> void {
        const int code = BoardCode(ReadCells());
        if (seen[static_cast<std::size_t>(code)]) {
            return;
        }
        seen[static_cast<std::size_t>(code)] = true;
        visit();
        if (modGame::GameState != modGame::GameRunning) {
            return;
        }
        for (std::int16_t row = 0; row < 3; ++row) {
            for (std::int16_t column = 0; column < 3; ++column) {
                std::int16_t saved;
                if (modGame::TryMove(row, column, saved)) {
                    self(self);
                    modGame::UndoMove(row, column, saved);
                }
            }
        }
    };
    modGame::ResetGame();
    walk(walk);
}

// ---- The oracle ----

// Plain negamax over its own copy of the board with the game's two endings: a full line of
// the mover's marks, or every line holding both marks. From the values of the positions after
// each move it also gives the two depths in half-moves, each 0 at an end:
// - win depth: in a won position the quickest win against the longest resistance; otherwise
//   the latest end the side can reach with any move while the opponent ends as early as it
//   can without leaving it a forced win;
// - hold depth: in a position that holds, the earliest end among the moves that leave the
//   opponent no forced win, while the opponent ends as late as it can; in a lost position the
//   longest resistance against the quickest win.
class Negamax {
public:
    struct Verdict {
        int value; // +1 the side to move wins, 0 draw, -1 it loses
        int winDepth;
        int holdDepth;
    };

    Verdict Rate(Cells& cells, std::uint8_t side) {
        const int code = BoardCode(cells);
        if (auto& known = memo_[static_cast<std::size_t>(code)]) {
            return *known;
        }
        Verdict verdict{0, 0, 0};
        if (HasFullLine(cells, Opponent(side))) {
            verdict.value = -1;
        } else if (CountBlockedLines(cells) < 8) {
            int value = -1, quickestWin = 99, latestEnd = 0, quickestHold = 99, longestLoss = 0;
            for (auto& cell : cells) {
                if (cell != modGame::EmptyCell) {
                    continue;
                }
                cell = side;
                const Verdict child = Rate(cells, Opponent(side));
                cell = modGame::EmptyCell;
                value = std::max(value, -child.value);
                if (child.value == -1) {
                    quickestWin = std::min(quickestWin, 1 + child.holdDepth);
                }
                latestEnd = std::max(latestEnd, 1 + child.holdDepth);
                if (child.value <= 0) {
                    quickestHold = std::min(quickestHold, 1 + child.winDepth);
                }
                longestLoss = std::max(longestLoss, 1 + child.winDepth);
            }
            verdict = {value, value == 1 ? quickestWin : latestEnd,
                       value >= 0 ? quickestHold : longestLoss};
        }
        memo_[static_cast<std::size_t>(code)] = verdict;
        return verdict;
    }

private:
    std::vector<std::optional<Verdict>> memo_ = std::vector<std::optional<Verdict>>(BoardCodes);
};

// ---- The random seam ----

inline float SeamValue = 0.0f;
inline int SeamDraws = 0;
inline float SeamDraw() {
    ++SeamDraws;
    return SeamValue;
}

// Where the first two marks go, or the computer's choice: one 16-bit row and column pair.
using ChooseFunction = void (*)(std::int16_t&, std::int16_t&);

// For every r in [0, 1) a choice among c tied cells (c up to 9) depends only on which of the
// intervals between the points (2k + 1) / (2c) holds r. In units of 1/5040 these points are
// whole numbers, since 2520 is divisible by every c up to 9.
inline constexpr int DrawUnits = 5040;
inline std::vector<int> DrawIntervalBounds() {
    std::vector<int> bounds{0, DrawUnits};
    for (int c = 2; c <= 9; ++c) {
        for (int k = 0; k < c; ++k) {
            bounds.push_back((2 * k + 1) * (DrawUnits / 2 / c));
        }
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    return bounds;
}

// How often each cell is chosen, in units of 1/5040 of the range of r, found by feeding one r
// from inside every interval. Index 9 stands for -1, -1. Also how many draws a call made.
struct ChoiceOutcomes {
    std::array<int, 10> weight{};
    int draws = 0; // draws per call, the same for every r
    bool consistentDraws = true;
    bool operator==(const ChoiceOutcomes&) const = default;
};

inline ChoiceOutcomes EnumerateChoices(ChooseFunction choose) {
    ChoiceOutcomes outcomes;
    modGame::SetRandomDrawOverride(SeamDraw);
    auto probe = [&](float r) {
        SeamValue = r;
        SeamDraws = 0;
        std::int16_t row = -7, column = -7;
        choose(row, column);
        const bool cell = row >= 0 && row < 3 && column >= 0 && column < 3;
        return std::pair{cell ? row * 3 + column : 9, SeamDraws};
    };
    const auto [first, firstDraws] = probe(0.0f);
    outcomes.draws = firstDraws;
    if (firstDraws == 0) {
        // Nothing drawn, so nothing depends on r.
        outcomes.weight[static_cast<std::size_t>(first)] = DrawUnits;
    } else {
        const auto bounds = DrawIntervalBounds();
        for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
            const auto r = static_cast<float>((bounds[i] + bounds[i + 1]) / 2.0 / DrawUnits);
            const auto [cell, draws] = probe(r);
            outcomes.consistentDraws = outcomes.consistentDraws && draws == firstDraws;
            outcomes.weight[static_cast<std::size_t>(cell)] += bounds[i + 1] - bounds[i];
        }
    }
    modGame::SetRandomDrawOverride(nullptr);
    return outcomes;
}

inline std::ostream& operator<<(std::ostream& out, const ChoiceOutcomes& o) {
    out << "draws " << o.draws << (o.consistentDraws ? "" : " (varying)") << ", cells";
    for (std::size_t i = 0; i < o.weight.size(); ++i) {
        if (o.weight[i] != 0) {
            out << ' ' << (i == 9 ? -1 : static_cast<int>(i)) << ':' << o.weight[i] << "/"
                << DrawUnits;
        }
    }
    return out;
}

// Expected chances as (cell, numerator, denominator); cell -1 for -1, -1.
struct Chance {
    int cell;
    int numerator;
    int denominator;
};
inline ChoiceOutcomes ExpectedOutcomes(std::initializer_list<Chance> chances, int draws) {
    ChoiceOutcomes outcomes;
    outcomes.draws = draws;
    for (const auto& chance : chances) {
        outcomes.weight[static_cast<std::size_t>(chance.cell < 0 ? 9 : chance.cell)] +=
            DrawUnits / chance.denominator * chance.numerator;
    }
    return outcomes;
}

} // namespace gametest
