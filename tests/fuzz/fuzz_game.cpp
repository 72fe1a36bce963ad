// SPDX-License-Identifier: GPL-3.0-or-later
// Plays a byte string as a sequence of operations on the game and, after every step, checks
// the game state against a plain model of the board written here; any disagreement aborts.
//
// Each byte is one operation: the low two bits choose it, the rest (modulo 9) the cell.
//   0  new game
//   1  a move on the cell
//   2  a move on the cell taken back at once, as the search pairs them
//   3  the automatic move: its choice, then playing the chosen cell; the next byte is the
//      random draw of its tie-break, so that a run can be replayed exactly
// Every input starts from a new game.
#include "modgame.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace modGame;

struct Cell {
    std::int16_t row;
    std::int16_t column;
};

// The eight lines, written out rather than derived from the rules.
constexpr Cell Lines[8][3] = {
    {{0, 0}, {0, 1}, {0, 2}}, {{1, 0}, {1, 1}, {1, 2}}, {{2, 0}, {2, 1}, {2, 2}},
    {{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}}, {{0, 2}, {1, 2}, {2, 2}},
    {{0, 0}, {1, 1}, {2, 2}}, {{0, 2}, {1, 1}, {2, 0}},
};

struct Snapshot {
    std::uint8_t board[3][3];
    std::uint8_t player;
    std::uint8_t gameState;
    std::int16_t blockedLines;

    bool operator==(const Snapshot&) const = default;
};

Snapshot Take() {
    Snapshot s{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            s.board[r][c] = Board[r][c];
        }
    }
    s.player = Player;
    s.gameState = GameState;
    s.blockedLines = BlockedLines;
    return s;
}

std::size_t step = 0;
Cell lastMark{-1, -1};
float nextDraw = 0.0f;
int draws = 0;

[[noreturn]] void Fail(const char* what) {
    const Snapshot s = Take();
    std::fprintf(stderr, "game state broken at operation %zu: %s\nboard ", step, what);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            std::fputc(s.board[r][c] <= 2 ? ".XO"[s.board[r][c]] : '?', stderr);
        }
    }
    std::fprintf(stderr, " player %d state %d blocked %d\n", s.player, s.gameState, s.blockedLines);
    std::abort();
}

void Expect(bool holds, const char* what) {
    if (!holds) {
        Fail(what);
    }
}

std::uint8_t Other(std::uint8_t side) { return side == PlayerX ? PlayerO : PlayerX; }

bool LineHas(const Cell (&line)[3], std::uint8_t mark) {
    for (const Cell& cell : line) {
        if (Board[cell.row][cell.column] == mark) {
            return true;
        }
    }
    return false;
}

bool LineFullOf(const Cell (&line)[3], std::uint8_t side) {
    for (const Cell& cell : line) {
        if (Board[cell.row][cell.column] != side) {
            return false;
        }
    }
    return true;
}

bool LineThrough(const Cell (&line)[3], Cell mark) {
    for (const Cell& cell : line) {
        if (cell.row == mark.row && cell.column == mark.column) {
            return true;
        }
    }
    return false;
}

int BlockedOnBoard() {
    int blocked = 0;
    for (const auto& line : Lines) {
        blocked += LineHas(line, PlayerX) && LineHas(line, PlayerO) ? 1 : 0;
    }
    return blocked;
}

bool AnyFullLine(std::uint8_t side) {
    for (const auto& line : Lines) {
        if (LineFullOf(line, side)) {
            return true;
        }
    }
    return false;
}

bool FullLineThrough(Cell mark, std::uint8_t side) {
    for (const auto& line : Lines) {
        if (LineThrough(line, mark) && LineFullOf(line, side)) {
            return true;
        }
    }
    return false;
}

// BlockedLines after a winning move of side on cell from the position before: the lines
// through the cell are judged row, column, diagonal, anti-diagonal (the order of Lines), and
// only the lines newly blocked before the winning one count.
int BlockedAfterWin(const Snapshot& before, Cell cell, std::uint8_t side) {
    int blocked = before.blockedLines;
    for (const auto& line : Lines) {
        if (!LineThrough(line, cell)) {
            continue;
        }
        bool own = false, other = false;
        for (const Cell& c : line) {
            const std::uint8_t mark = before.board[c.row][c.column];
            own = own || mark == side;
            other = other || mark == Other(side);
        }
        if (LineFullOf(line, side)) {
            break;
        }
        blocked += other && !own ? 1 : 0;
    }
    return blocked;
}

void CheckState() {
    Expect(Player == PlayerX || Player == PlayerO, "Player is neither X nor O");
    Expect(GameState == GameRunning || GameState == GameWon || GameState == GameDrawn,
           "unknown GameState");
    int x = 0, o = 0, empty = 0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const std::uint8_t mark = Board[r][c];
            Expect(mark == EmptyCell || mark == PlayerX || mark == PlayerO, "unknown cell code");
            x += mark == PlayerX ? 1 : 0;
            o += mark == PlayerO ? 1 : 0;
            empty += mark == EmptyCell ? 1 : 0;
        }
    }
    Expect(x == o + (Player == PlayerO ? 1 : 0), "mark counts do not fit the side to move");
    Expect(BlockedLines >= 0 && BlockedLines <= LineCount, "BlockedLines out of 0..8");

    if (GameState == GameRunning) {
        Expect(!AnyFullLine(PlayerX) && !AnyFullLine(PlayerO), "running with a full line");
        Expect(empty > 0, "running on a full board");
        Expect(BlockedLines == BlockedOnBoard(), "BlockedLines differs from the board");
    } else if (GameState == GameDrawn) {
        Expect(BlockedLines == LineCount, "drawn with fewer than 8 blocked lines");
        Expect(BlockedOnBoard() == LineCount, "drawn while a line is still open");
    } else {
        const std::uint8_t winner = Other(Player);
        Expect(lastMark.row >= 0 && Board[lastMark.row][lastMark.column] == winner,
               "won, but the last mark is not the winner's");
        Expect(FullLineThrough(lastMark, winner), "won without a line through the last mark");
        Expect(!AnyFullLine(Player), "the loser holds a full line too");
        // The judging stops at the winning line, so the count may lag behind the board.
        Expect(BlockedLines <= BlockedOnBoard(), "BlockedLines above the board's count");
    }

    std::int16_t lastRow = -1, lastColumn = -1;
    for (std::int16_t r = 0; r < 3; ++r) {
        for (std::int16_t c = 0; c < 3; ++c) {
            const bool free = Board[r][c] == EmptyCell;
            Expect(IsMoveAllowed(r, c) == (GameState == GameRunning && free),
                   "IsMoveAllowed disagrees");
            if (!free) {
                lastRow = r;
                lastColumn = c;
            }
        }
    }
    std::int16_t row = 7, column = 7;
    Expect(CountFreeCells(row, column) == empty, "CountFreeCells miscounts");
    Expect(row == lastRow && column == lastColumn, "CountFreeCells names the wrong cell");
}

// One TryMove, checked against the model; true when the move was made, and then saved
// holds what TryMove handed back for the UndoMove.
bool Move(Cell cell, std::int16_t& saved) {
    const Snapshot before = Take();
    const std::uint8_t mover = Player;
    const bool allowed = GameState == GameRunning && Board[cell.row][cell.column] == EmptyCell;
    constexpr std::int16_t untouched = -77;
    saved = untouched;
    const bool made = TryMove(cell.row, cell.column, saved);
    Expect(made == allowed, "TryMove accepted a refused move or refused an allowed one");
    if (!made) {
        Expect(Take() == before, "a refused move changed the game state");
        Expect(saved == untouched, "a refused move wrote SavedBlockedLines");
        return false;
    }
    Expect(saved == before.blockedLines, "SavedBlockedLines is not the count before the move");
    Snapshot expected = before;
    expected.board[cell.row][cell.column] = mover;
    expected.player = Other(mover);
    const Snapshot after = Take();
    Expect(after.player == expected.player, "the turn did not pass");
    expected.gameState = after.gameState;
    expected.blockedLines = after.blockedLines;
    Expect(after == expected, "TryMove changed another cell");
    lastMark = cell;
    const std::uint8_t outcome = FullLineThrough(cell, mover)    ? GameWon
                                 : BlockedOnBoard() == LineCount ? GameDrawn
                                                                 : GameRunning;
    Expect(GameState == outcome, "the move was judged wrongly");
    Expect(outcome != GameWon || BlockedLines == BlockedAfterWin(before, cell, mover),
           "BlockedLines after the win is not the count of the lines judged up to it");
    Expect(BlockedLines >= saved, "BlockedLines went down");
    CheckState();
    return true;
}

void MoveAndUndo(Cell cell) {
    const Snapshot before = Take();
    const Cell markBefore = lastMark;
    std::int16_t saved = 0;
    if (!Move(cell, saved)) {
        return;
    }
    UndoMove(cell.row, cell.column, saved);
    lastMark = markBefore;
    Expect(Take() == before, "UndoMove did not restore the game state");
    CheckState();
}

float FuzzDraw() {
    ++draws;
    return nextDraw;
}

void AutoMove(float draw) {
    // The automatic move is offered only while the game runs.
    if (GameState != GameRunning) {
        return;
    }
    nextDraw = draw;
    draws = 0;
    const Snapshot before = Take();
    std::int16_t row = -1, column = -1;
    FindAutoMove(row, column);
    Expect(Take() == before, "the search left the game state changed");
    Expect(draws <= 1, "more than one random draw for one automatic move");
    Expect(row >= 0 && row < 3 && column >= 0 && column < 3, "the automatic move names no cell");
    Expect(Board[row][column] == EmptyCell, "the automatic move chose an occupied cell");
    std::int16_t saved = 0;
    Expect(Move({row, column}, saved), "the automatic move was refused");
}

void NewGame() {
    ResetGame();
    lastMark = {-1, -1};
    const Snapshot s = Take();
    for (const auto& cells : s.board) {
        for (std::uint8_t mark : cells) {
            Expect(mark == EmptyCell, "a new game with a mark on the board");
        }
    }
    Expect(s.player == PlayerX && s.gameState == GameRunning && s.blockedLines == 0,
           "a new game that is not X to move, running, nothing blocked");
    CheckState();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetRandomDrawOverride(&FuzzDraw);
    step = 0;
    NewGame();
    for (std::size_t i = 0; i < size; ++i) {
        step = i + 1;
        const unsigned op = data[i] & 3u;
        const unsigned index = (data[i] >> 2) % 9u;
        const Cell cell{static_cast<std::int16_t>(index / 3), static_cast<std::int16_t>(index % 3)};
        switch (op) {
        case 0:
            NewGame();
            break;
        case 1: {
            std::int16_t saved = 0;
            Move(cell, saved);
            break;
        }
        case 2:
            MoveAndUndo(cell);
            break;
        default: {
            // 256 steps of 1/256 span [0, 1) and can hit every tie-break position.
            const float draw = i + 1 < size ? static_cast<float>(data[++i]) / 256.0f : 0.0f;
            AutoMove(draw);
            break;
        }
        }
    }
    return 0;
}
