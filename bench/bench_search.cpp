// The cost of one automatic move where it searches: every position with X's first mark and
// O's reply (7 empty cells, the most that reach the full search) and a few with 6.
#include "modgame.h"

#include <benchmark/benchmark.h>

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
    std::vector<std::vector<int>> positions;
    for (int x = 0; x < 9; ++x) {
        for (int o = 0; o < 9; ++o) {
            if (o != x) {
                positions.push_back({x, o});
            }
        }
    }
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

std::string Name(const std::vector<int>& cells) {
    std::string name = "FindAutoMove/";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        name += i % 2 == 0 ? 'X' : 'O';
        name += std::to_string(cells[i]);
        if (i + 1 < cells.size()) {
            name += '_';
        }
    }
    return name;
}

void Register(const std::vector<int>& cells) {
    benchmark::RegisterBenchmark(Name(cells).c_str(), AutoMove, cells)
        ->Unit(benchmark::kMicrosecond);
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

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
