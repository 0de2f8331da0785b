// The renderer's one pseudo-random generator: xoshiro256** seeded through
// splitmix64, shared by every draw of a run and seeded once per run.
#pragma once

#include <cstdint>

#include "real.h"

// Restart the sequence; the same seed always gives the same draws.
void SeedRandom(std::uint64_t seed);

// The next 64 random bits.
std::uint64_t RandomBits();

// A uniform integer in 0 .. n - 1 (n >= 1), without modulo bias.
std::int32_t Random(std::int32_t n);

// A uniform real in [0, 1) whose 64 significand bits are all random.
Real Random();

// The real in [0, 1) that Random() makes from the given 64 bits.
Real UnitFromBits(std::uint64_t bits);
