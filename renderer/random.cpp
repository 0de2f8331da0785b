#include "random.h"

namespace {

std::uint64_t State[4] = {0, 0, 0, 0};

std::uint64_t RotateLeft(std::uint64_t value, int bits) {
  return (value << bits) | (value >> (64 - bits));
}

// Spreads a small seed (milliseconds of the day) over the whole state, so
// that neighbouring seeds give unrelated sequences.
std::uint64_t SplitMix(std::uint64_t &seed) {
  seed += 0x9E3779B97F4A7C15ULL;
  std::uint64_t mixed = seed;
  mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
  return mixed ^ (mixed >> 31);
}

} // namespace

void SeedRandom(std::uint64_t seed) {
  for (std::uint64_t &word : State) {
    word = SplitMix(seed);
  }
}

std::uint64_t RandomBits() {
  const std::uint64_t result = RotateLeft(State[1] * 5, 7) * 9;
  const std::uint64_t shifted = State[1] << 17;
  State[2] ^= State[0];
  State[3] ^= State[1];
  State[1] ^= State[2];
  State[0] ^= State[3];
  State[2] ^= shifted;
  State[3] = RotateLeft(State[3], 45);
  return result;
}

// Lemire's multiply-and-reject: the high half of a 32 x 32 bit product is
// uniform once the few low halves that would favour some results are redrawn.
std::int32_t Random(std::int32_t n) {
  const std::uint32_t range = static_cast<std::uint32_t>(n);
  std::uint64_t product =
      (RandomBits() >> 32) * static_cast<std::uint64_t>(range);
  std::uint32_t low = static_cast<std::uint32_t>(product);
  if (low < range) {
    const std::uint32_t threshold = (0U - range) % range;
    while (low < threshold) {
      product = (RandomBits() >> 32) * static_cast<std::uint64_t>(range);
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<std::int32_t>(product >> 32);
}

// Every 64-bit integer is exact in the 64-bit significand, and scaling by a
// power of two is exact too, so no bit is lost and 1 is never reached.
Real UnitFromBits(std::uint64_t bits) {
  return static_cast<Real>(bits) * ExactReal(1, -64);
}

Real Random() { return UnitFromBits(RandomBits()); }
