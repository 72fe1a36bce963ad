// SPDX-License-Identifier: GPL-3.0-or-later
// modGame: the one game the program plays, its rules and the computer player.
//
// The whole game state is the four variables below; nothing else keeps a copy of it.
// Only ResetGame, TryMove and UndoMove write them. The module uses the C++ standard
// library only.
#pragma once

#include <cstdint>

namespace modGame {

inline constexpr std::int16_t BoardSize = 3;
inline constexpr std::int16_t CellCount = 9;
inline constexpr std::int16_t LineCount = 8;

// Cell contents, and the side to move in Player.
inline constexpr std::uint8_t EmptyCell = 0;
inline constexpr std::uint8_t PlayerX = 1;
inline constexpr std::uint8_t PlayerO = 2;

inline constexpr std::uint8_t GameRunning = 0;
inline constexpr std::uint8_t GameWon = 1; // the side that is not Player has won
inline constexpr std::uint8_t GameDrawn = 2;

extern std::uint8_t Board[BoardSize][BoardSize]; // Board[row][column]
extern std::uint8_t Player;
extern std::uint8_t GameState;
extern std::int16_t BlockedLines; // lines holding both an X and an O

// Starts a new game and reseeds the random source.
void ResetGame();
bool IsMoveAllowed(std::int16_t row, std::int16_t column);
// Number of empty cells; row and column name the last occupied cell in reading order,
// or -1, -1 on an empty board.
std::int16_t CountFreeCells(std::int16_t& row, std::int16_t& column);
// Plays the side to move on an empty cell of a running game and passes the turn;
// SavedBlockedLines receives what UndoMove needs. False, changing nothing, otherwise.
bool TryMove(std::int16_t row, std::int16_t column, std::int16_t& SavedBlockedLines);
// Takes back the last move made and not yet taken back.
void UndoMove(std::int16_t row, std::int16_t column, std::int16_t SavedBlockedLines);

// Random source of the computer player's tie-break: a draw in [0, 1), never 1.
void SeedRandom();
float RandomDraw();
// The draw made from one raw 32-bit value of the generator.
float DrawFromRaw(std::uint32_t raw);
// Tests feed chosen values to RandomDraw through this; nullptr restores the generator.
using RandomDrawFunction = float (*)();
void SetRandomDrawOverride(RandomDrawFunction draw);

} // namespace modGame

// ---- Computer player ----
//
// A full search of the game tree below the position in the game state, made in place with
// TryMove and UndoMove, so that the state is as it was found when a call returns. Fixed-size
// locals only: the search allocates nothing.

namespace modGame {

// Three by three scores indexed [row][column] like Board; 0 marks a cell that is no candidate.
using ScoreGrid = std::int16_t[BoardSize][BoardSize];

// Counts every call of EvaluatePosition, recursive ones included; the search only adds to it.
// Tests and the benchmark set it to 0 and read it after a search; the game never reads it.
extern std::uint64_t EvaluateCalls;

// Rates the position for the side to move: whether it can force a win (CanWin) or at least a
// draw (CanHold), and in how many half-moves. Written on every call; without a running game
// the end values (a lost end: false, 0, false, 0; a drawn end: false, 0, true, 0).
void EvaluatePosition(bool& CanWin, std::int16_t& WinDepth, bool& CanHold, std::int16_t& HoldDepth);
// The best move for the side to move, not played: the quickest forced win, else the earliest
// end that holds, else the longest resistance, ties broken at random. -1, -1 when the game is
// not running.
void ChooseBestMove(std::int16_t& row, std::int16_t& column);
// A cell whose score in grid equals value, or -1, -1 when none does or value is 0 or less.
// With two or more matches one draw of RandomDraw picks among them: in reading order the
// first with chance 1/(2c), the last with 3/(2c), each other with 1/c.
void PickRandomCell(const ScoreGrid& grid, std::int16_t value, std::int16_t& row,
                    std::int16_t& column);
// The computer's move for the side to move of a running game, not played: a random cell on
// the empty board, the centre after a first mark elsewhere, a random corner after a first mark
// on the centre, and ChooseBestMove from the third mark on.
void FindAutoMove(std::int16_t& row, std::int16_t& column);

} // namespace modGame
