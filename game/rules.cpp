// SPDX-License-Identifier: GPL-3.0-or-later
// The board, the turn, and the judging of the lines through a new mark.
#include "modgame.h"

namespace modGame {

std::uint8_t Board[BoardSize][BoardSize];
std::uint8_t Player;
std::uint8_t GameState;
std::int16_t BlockedLines;

namespace {

// One line judged from the two cells beside the new mark. A line that gets its first
// opposing mark is blocked for good; the eighth blocked line leaves nobody a win.
void RateLine(bool HasEmpty, bool HasOwn, bool HasOther) {
    if (HasOther) {
        if (!HasOwn) {
            ++BlockedLines;
            if (BlockedLines == LineCount) {
                GameState = GameDrawn;
            }
        }
    } else if (!HasEmpty) {
        GameState = GameWon;
    }
}

// Looks at one of the two other cells of a line.
void Look(std::uint8_t player, std::uint8_t cell, bool& HasEmpty, bool& HasOwn, bool& HasOther) {
    if (cell == EmptyCell) {
        HasEmpty = true;
    } else if (cell == player) {
        HasOwn = true;
    } else {
        HasOther = true;
    }
}

void CheckRow(std::uint8_t player, std::int16_t row, std::int16_t column) {
    bool HasEmpty = false, HasOwn = false, HasOther = false;
    for (std::int16_t i = 0; i < BoardSize; ++i) {
        if (i != column) {
            Look(player, Board[row][i], HasEmpty, HasOwn, HasOther);
        }
    }
    RateLine(HasEmpty, HasOwn, HasOther);
}

void CheckColumn(std::uint8_t player, std::int16_t row, std::int16_t column) {
    bool HasEmpty = false, HasOwn = false, HasOther = false;
    for (std::int16_t i = 0; i < BoardSize; ++i) {
        if (i != row) {
            Look(player, Board[i][column], HasEmpty, HasOwn, HasOther);
        }
    }
    RateLine(HasEmpty, HasOwn, HasOther);
}

void CheckDiagonal(std::uint8_t player, std::int16_t row, std::int16_t column) {
    if (row != column) {
        return;
    }
    bool HasEmpty = false, HasOwn = false, HasOther = false;
    for (std::int16_t i = 0; i < BoardSize; ++i) {
        if (i != row) {
            Look(player, Board[i][i], HasEmpty, HasOwn, HasOther);
        }
    }
    RateLine(HasEmpty, HasOwn, HasOther);
}

void CheckAntiDiagonal(std::uint8_t player, std::int16_t row, std::int16_t column) {
    if (row + column != BoardSize - 1) {
        return;
    }
    bool HasEmpty = false, HasOwn = false, HasOther = false;
    for (std::int16_t i = 0; i < BoardSize; ++i) {
        if (i != row) {
            Look(player, Board[i][BoardSize - 1 - i], HasEmpty, HasOwn, HasOther);
        }
    }
    RateLine(HasEmpty, HasOwn, HasOther);
}

// Once a line has ended the game the others are not judged: nothing reads BlockedLines
// after the end, and UndoMove restores it by value.
void CheckLines(std::uint8_t player, std::int16_t row, std::int16_t column) {
    CheckRow(player, row, column);
    if (GameState == GameRunning) {
        CheckColumn(player, row, column);
    }
    if (GameState == GameRunning) {
        CheckDiagonal(player, row, column);
    }
    if (GameState == GameRunning) {
        CheckAntiDiagonal(player, row, column);
    }
}

std::uint8_t OtherSide(std::uint8_t side) { return side == PlayerX ? PlayerO : PlayerX; }

} // namespace

void ResetGame() {
    SeedRandom();
    for (std::int16_t row = 0; row < BoardSize; ++row) {
        for (std::int16_t column = 0; column < BoardSize; ++column) {
            Board[row][column] = EmptyCell;
        }
    }
    Player = PlayerX;
    GameState = GameRunning;
    BlockedLines = 0;
}

bool IsMoveAllowed(std::int16_t row, std::int16_t column) {
    return GameState == GameRunning && Board[row][column] == EmptyCell;
}

std::int16_t CountFreeCells(std::int16_t& row, std::int16_t& column) {
    row = -1;
    column = -1;
    std::int16_t count = 0;
    for (std::int16_t r = 0; r < BoardSize; ++r) {
        for (std::int16_t c = 0; c < BoardSize; ++c) {
            if (Board[r][c] == EmptyCell) {
                ++count;
            } else {
                row = r;
                column = c;
            }
        }
    }
    return count;
}

bool TryMove(std::int16_t row, std::int16_t column, std::int16_t& SavedBlockedLines) {
    if (GameState != GameRunning || Board[row][column] != EmptyCell) {
        return false;
    }
    SavedBlockedLines = BlockedLines;
    Board[row][column] = Player;
    CheckLines(Player, row, column);
    Player = OtherSide(Player);
    return true;
}

void UndoMove(std::int16_t row, std::int16_t column, std::int16_t SavedBlockedLines) {
    BlockedLines = SavedBlockedLines;
    Board[row][column] = EmptyCell;
    Player = OtherSide(Player);
    GameState = GameRunning;
}

} // namespace modGame
