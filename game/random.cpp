// SPDX-License-Identifier: GPL-3.0-or-later
// The random source of the computer player's tie-break.
#include "modgame.h"

#include <chrono>
#include <cstdint>
#include <random>

namespace modGame {

namespace {

std::mt19937 Generator;
RandomDrawFunction DrawOverride = nullptr;

} // namespace

// Seeded from the nanosecond clock and a call counter, so that two games started within
// the same clock tick still get different streams.
void SeedRandom() {
    static std::uint32_t calls = 0;
    const auto now = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::seed_seq seed{static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32),
                       ++calls};
    Generator.seed(seed);
}

float RandomDraw() {
    if (DrawOverride != nullptr) {
        return DrawOverride();
    }
    return DrawFromRaw(Generator());
}

// The top 24 bits scaled by 2^-24 are exact in a float, so the largest draw is 1 - 2^-24 and
// never 1. (std::generate_canonical<float> can round up to 1.)
float DrawFromRaw(std::uint32_t raw) { return static_cast<float>(raw >> 8) * 0x1p-24f; }

void SetRandomDrawOverride(RandomDrawFunction draw) { DrawOverride = draw; }

} // namespace modGame
