#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "pattern_math.h"
#include "random.h"

namespace {

// Patterns depend on every bit of the arithmetic: a runtime that switched
// the FPU to double precision would quietly change every picture.
TEST(Real, CarriesSixtyFourSignificandBitsAtRunTime) {
  EXPECT_EQ(std::numeric_limits<Real>::digits, 64);
  volatile Real one = 1.0L;
  volatile Real lastBit = 0x1p-63L;
  const Real sum = one + lastBit;
  EXPECT_NE(sum, one);
}

TEST(Round, HalvesGoToTheEvenNeighbour) {
  const struct {
    Real x;
    std::int64_t rounded;
  } cases[] = {{2.5L, 2},
               {3.5L, 4},
               {-2.5L, -2},
               {-3.5L, -4},
               {0.5L, 0},
               {1.5L, 2},
               {-0.5L, 0},
               {2.4999L, 2},
               {2.5001L, 3},
               {-2.6L, -3},
               {0, 0},
               {4294967296.5L, 4294967296},
               {-4294967297.5L, -4294967298}};
  for (const auto &c : cases) {
    EXPECT_EQ(Round(c.x), c.rounded) << static_cast<double>(c.x);
  }
}

// The kick's sine agrees with the library's to the last place or one unit
// beyond it, on both sides of every quarter turn and far out.
TEST(Sine, AgreesWithTheLibraryWithinAUnitInTheLastPlace) {
  const Real quarter = 1.5707963267948966192L;
  std::vector<Real> arguments = {0.0L,    0.5L,     -0.5L,       1e-30L,
                                 4000.0L, -4000.0L, 123456.789L, 0x1p29L};
  for (int turns = -12; turns <= 12; ++turns) {
    for (const Real offset : {-1e-3L, -1e-12L, 0.0L, 1e-12L, 1e-3L, 0.7L}) {
      arguments.push_back(turns * quarter + offset);
    }
  }
  SeedRandom(42);
  for (int i = 0; i < 20000; ++i) {
    arguments.push_back((Random() - 0.5L) * 4000.0L);
  }
  for (const Real x : arguments) {
    const Real expected = std::sin(x);
    const Real unit = std::fabs(std::nextafter(expected, 2.0L) - expected);
    EXPECT_LE(std::fabs(Sine(x) - expected), unit) << static_cast<double>(x);
  }
}

TEST(Sine, LeavesHugeAndNonNumbersToTheLibrary) {
  for (const Real x : {0x1p40L, -0x1p62L, 1e300L}) {
    EXPECT_EQ(Sine(x), std::sin(x));
  }
  EXPECT_TRUE(std::isnan(Sine(std::nanl(""))));
  EXPECT_TRUE(std::isnan(Sine(HUGE_VALL)));
}

TEST(SymmetryFor, Thresholds) {
  const struct {
    Real u;
    int symmetry;
  } cases[] = {{0, 3},
               {0.25L - 0x1p-60L, 3},
               {0.25L, 4},
               {0.5L, 4},
               {0.75L, 4},
               {0.75L + 0x1p-60L, 5},
               {UnitFromBits(~std::uint64_t{0}), 5}};
  for (const auto &c : cases) {
    EXPECT_EQ(SymmetryFor(c.u), c.symmetry) << static_cast<double>(c.u);
  }
}

TEST(WrapChannel, WrapsWithoutSaturating) {
  const struct {
    int channel, drift, result;
  } cases[] = {{0, -5, 251},   {2, -5, 253},  {250, 9, 3},  {255, 1, 0},
               {209, 14, 223}, {70, -15, 55}, {100, 0, 100}};
  for (const auto &c : cases) {
    EXPECT_EQ(WrapChannel(static_cast<std::uint8_t>(c.channel),
                          static_cast<std::int8_t>(c.drift)),
              c.result);
  }
}

TEST(PackColor, RedLowBlueHigh) {
  EXPECT_EQ(PackColor(0x12, 0x34, 0x56), 0x563412U);
  EXPECT_EQ(PackColor(255, 0, 0), 0x0000FFU);
  EXPECT_EQ(PackColor(0, 0, 255), 0xFF0000U);
}

TEST(Random, UnitRealKeepsAll64Bits) {
  EXPECT_EQ(UnitFromBits(0), 0.0L);
  EXPECT_EQ(UnitFromBits(1), 0x1p-64L);
  EXPECT_LT(UnitFromBits(~std::uint64_t{0}), 1.0L);
  EXPECT_EQ(UnitFromBits(~std::uint64_t{0}), 1.0L - 0x1p-64L);
  SeedRandom(42);
  std::uint64_t anyOne = 0;
  std::uint64_t allOnes = ~std::uint64_t{0};
  for (int draw = 0; draw < 2000; ++draw) {
    const Real u = Random();
    ASSERT_GE(u, 0.0L);
    ASSERT_LT(u, 1.0L);
    // Scaling back is exact, so every bit of the draw shows.
    const std::uint64_t bits = static_cast<std::uint64_t>(u * 0x1p64L);
    anyOne |= bits;
    allOnes &= bits;
  }
  EXPECT_EQ(anyOne, ~std::uint64_t{0});
  EXPECT_EQ(allOnes, 0U);
}

TEST(Random, IntegersAreUniformInRange) {
  SeedRandom(7);
  for (int n : {1, 10, 20, 30, 140}) {
    std::vector<int> seen(static_cast<std::size_t>(n), 0);
    const int draws = 2000 * n;
    for (int draw = 0; draw < draws; ++draw) {
      const int value = Random(n);
      ASSERT_GE(value, 0);
      ASSERT_LT(value, n);
      ++seen[static_cast<std::size_t>(value)];
    }
    for (int count : seen) {
      EXPECT_NEAR(count, 2000, 250) << "n=" << n;
    }
  }
}

TEST(Random, UnitRealsAreUniform) {
  SeedRandom(8);
  int buckets[10] = {0};
  for (int draw = 0; draw < 100000; ++draw) {
    ++buckets[static_cast<int>(Random() * 10)];
  }
  for (int count : buckets) {
    EXPECT_NEAR(count, 10000, 500);
  }
}

TEST(Random, SeedDecidesTheSequence) {
  SeedRandom(1);
  const std::uint64_t a = RandomBits();
  const std::uint64_t b = RandomBits();
  SeedRandom(1);
  EXPECT_EQ(RandomBits(), a);
  EXPECT_EQ(RandomBits(), b);
  SeedRandom(2);
  EXPECT_NE(RandomBits(), a);
}

} // namespace
