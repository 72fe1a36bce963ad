// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one automatic move where it searches: every position with X's first mark and
// O's reply (7 empty cells, the most that reach the full search) and a few with 6; and the
// same moves beside the plain search of plain_search.h, timed in turn in one run.
#include "modgame.h"
#include "plain_search.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Plays cells 0 to 8 from a new game, X first.
void SetUp(const std::vector<int>& cells) {
    modGame::ResetGame();
    for (int cell : cells) {
        std::int16_t saved;
        modGame::TryMove(static_cast<std::int16_t>(cell / 3), static_cast<std::int16_t>(cell % 3),
                         saved);
    }
}

// The moves of a position, like X7_O1.
std::string Moves(const std::vector<int>& cells) {
    std::string name;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        name += i % 2 == 0 ? 'X' : 'O';
        name += std::to_string(cells[i]);
        if (i + 1 < cells.size()) {
            name += '_';
        }
    }
    return name;
}

// The 72 positions with 7 empty cells.
std::vector<std::vector<int>> SevenEmpty() {
    std::vector<std::vector<int>> positions;
    for (int x = 0; x < 9; ++x) {
        for (int o = 0; o < 9; ++o) {
            if (o != x) {
                positions.push_back({x, o});
            }
        }
    }
    return positions;
}

// One automatic move from the position set up; gives its EvaluatePosition calls.
std::uint64_t OneAutoMove() {
    modGame::EvaluateCalls = 0;
    std::int16_t row, column;
    modGame::FindAutoMove(row, column);
    benchmark::DoNotOptimize(row);
    benchmark::DoNotOptimize(column);
    return modGame::EvaluateCalls;
}

void AutoMove(benchmark::State& state, const std::vector<int>& cells) {
    SetUp(cells);
    std::uint64_t calls = 0;
    for (auto _ : state) {
        calls += OneAutoMove();
    }
    state.counters["evaluations"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}

// All 72 positions with 7 empty cells in turn; time per move is the iteration time / 72.
void AutoMoveOverAllSevenEmpty(benchmark::State& state) {
    const std::vector<std::vector<int>> positions = SevenEmpty();
    std::uint64_t calls = 0;
    for (auto _ : state) {
        for (const auto& cells : positions) {
            state.PauseTiming();
            SetUp(cells);
            state.ResumeTiming();
            calls += OneAutoMove();
        }
    }
    const auto moves = static_cast<double>(positions.size());
    state.counters["evaluations"] =
        benchmark::Counter(static_cast<double>(calls) / moves, benchmark::Counter::kAvgIterations);
    state.counters["time_per_move"] = benchmark::Counter(
        moves, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- Beside the plain search ----

std::mt19937 TwinGenerator;
float TwinDraw() { return modGame::DrawFromRaw(TwinGenerator()); }

// Both searches on every position with 7 or 6 empty cells, the game's drawing from a twin of
// the plain search's generator: the same cells and the same number of evaluations, or the
// comparison would mean nothing. Gives the positions that cost the most evaluations.
std::vector<std::vector<int>> CheckAgainstPlainSearch() {
    std::vector<std::vector<int>> positions = SevenEmpty(), slowest;
    for (int x = 0; x < 9; ++x) {
        for (int o = 0; o < 9; ++o) {
            for (int x2 = 0; x2 < 9; ++x2) {
                if (o != x && x2 != x && x2 != o) {
                    positions.push_back({x, o, x2});
                }
            }
        }
    }
    plainSearch::Generator.seed(12);
    TwinGenerator.seed(12);
    modGame::SetRandomDrawOverride(TwinDraw);
    std::uint64_t most = 0;
    for (const auto& cells : positions) {
        SetUp(cells);
        plainSearch::SetUp(cells);
        modGame::EvaluateCalls = 0;
        plainSearch::EvaluateCalls = 0;
        std::int16_t row, column, plainRow, plainColumn;
        modGame::FindAutoMove(row, column);
        plainSearch::ChooseBestMove(plainRow, plainColumn);
        if (row != plainRow || column != plainColumn ||
            modGame::EvaluateCalls != plainSearch::EvaluateCalls) {
            std::fprintf(stderr, "the plain search differs from the game's on %s\n",
                         Moves(cells).c_str());
            std::exit(1);
        }
        if (cells.size() == 2 && modGame::EvaluateCalls >= most) {
            if (modGame::EvaluateCalls > most) {
                slowest.clear();
                most = modGame::EvaluateCalls;
            }
            slowest.push_back(cells);
        }
    }
    modGame::SetRandomDrawOverride(nullptr);
    return slowest;
}

using Clock = std::chrono::steady_clock;

// The game's automatic move and the plain search's, in turn on each position, so that both
// meet the same load. The iteration time is the game's; plain_time is the plain search's, and
// ratio the game's time over the plain search's.
void AgainstPlainSearch(benchmark::State& state, const std::vector<std::vector<int>>& positions,
                        const std::string& label) {
    state.SetLabel(label);
    Clock::duration game{}, plain{};
    std::uint64_t calls = 0;
    for (auto _ : state) {
        Clock::duration iteration{};
        for (const auto& cells : positions) {
            SetUp(cells);
            plainSearch::SetUp(cells);
            const auto start = Clock::now();
            calls += OneAutoMove();
            const auto middle = Clock::now();
            std::int16_t row, column;
            plainSearch::ChooseBestMove(row, column);
            benchmark::DoNotOptimize(row);
            benchmark::DoNotOptimize(column);
            const auto end = Clock::now();
            iteration += middle - start;
            plain += end - middle;
        }
        game += iteration;
        state.SetIterationTime(std::chrono::duration<double>(iteration).count());
    }
    const auto moves = static_cast<double>(positions.size());
    state.counters["evaluations"] =
        benchmark::Counter(static_cast<double>(calls) / moves, benchmark::Counter::kAvgIterations);
    state.counters["plain_time"] = benchmark::Counter(
        std::chrono::duration<double>(plain).count() / moves, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] =
        static_cast<double>(game.count()) / static_cast<double>(plain.count());
}

void Register(const std::vector<int>& cells) {
    const std::string name = "FindAutoMove/" + Moves(cells);
    benchmark::RegisterBenchmark(name.c_str(), AutoMove, cells)->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char** argv) {
    for (int x = 0; x < 9; ++x) {
        for (int o = 0; o < 9; ++o) {
            if (o != x) {
                Register({x, o});
            }
        }
    }
    for (const std::vector<int>& cells :
         {std::vector<int>{0, 4, 8}, {4, 0, 8}, {1, 4, 7}, {0, 8, 2}, {4, 1, 7}}) {
        Register(cells);
    }
    benchmark::RegisterBenchmark("FindAutoMove/all_7_empty", AutoMoveOverAllSevenEmpty)
        ->Unit(benchmark::kMicrosecond);
    const auto slowest = CheckAgainstPlainSearch();
    std::string slowestMoves;
    for (const auto& cells : slowest) {
        slowestMoves += slowestMoves.empty() ? "" : " ";
        slowestMoves += Moves(cells);
    }
    benchmark::RegisterBenchmark("AgainstPlainSearch/slowest", AgainstPlainSearch, slowest,
                                 slowestMoves)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("AgainstPlainSearch/all_7_empty", AgainstPlainSearch, SevenEmpty(),
                                 std::string())
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
