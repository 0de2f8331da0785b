/*
 * Holds the arithmetic under the patterns to exact results: the extended-precision Real, rounding,
 * sine, symmetry thresholds, colour bytes and random draws. Most comparisons allow no tolerance;
 * only the sine and the counts of random draws have one. Boundary values are built with
 * ExactReal(m, e), which is m times 2 to the power e, so no decimal rounding blurs them. The
 * random generator is shared state, so each test that draws from it seeds it first and sees the
 * same sequence on every run.
 */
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
  // Volatile keeps the compiler from working out the sum itself, so the precision tested is that
  // of the running processor.
  volatile int one = 1;
  // 1 + 2^-63 needs all 64 significand bits; at 53 bits it would round back to 1.
  const Real sum = static_cast<Real>(one) + ExactReal(1, -63);
  EXPECT_NE(sum, static_cast<Real>(one));
}

// Every build reads the decimal constants as the x87 does.
TEST(Real, ConstantsAreTheirDecimalsRounded) {
  const struct {
    Real constant;
    long double decimal;
  } cases[] = {{ProjectionScale, 0.15L},
               {DepthSlope, 0.1L},
               {AmplitudeBase, 0.3L},
               {DampingSpan, 0.00025L},
               {DampingBase, 0.000005L},
               {KickPhase, 0.5L},
               {FullTurn, 6.283185307179586477L}};
  for (const auto &c : cases) {
    EXPECT_EQ(c.constant, Real(c.decimal)) << static_cast<double>(c.decimal);
  }
}

TEST(Round, HalvesGoToTheEvenNeighbour) {
  // A tie goes to the even side, so 2.5 gives 2 and 3.5 gives 4. The last two rows lie beyond 32
  // bits: -4294967297.5 is halfway between ...297 and ...298 and goes to the even ...298.
  const struct {
    Real x;
    std::int64_t rounded;
  } cases[] = {{Real(2.5L), 2},
               {Real(3.5L), 4},
               {Real(-2.5L), -2},
               {Real(-3.5L), -4},
               {Real(0.5L), 0},
               {Real(1.5L), 2},
               {Real(-0.5L), 0},
               {Real(2.4999L), 2},
               {Real(2.5001L), 3},
               {Real(-2.6L), -3},
               {0, 0},
               {Real(4294967296.5L), 4294967296},
               {Real(-4294967297.5L), -4294967298}};
  for (const auto &c : cases) {
    EXPECT_EQ(Round(c.x), c.rounded) << static_cast<double>(c.x);
  }
}

// The kick's sine agrees with the library's to the last place or one unit
// beyond it, on both sides of every quarter turn and far out.
TEST(Sine, AgreesWithTheLibraryWithinAUnitInTheLastPlace) {
  const Real quarter = Real(1.5707963267948966192L);
  std::vector<Real> arguments = {
      0,    Real(0.5L), Real(-0.5L),       Real(1e-30L),
      4000, -4000,      Real(123456.789L), ExactReal(1, 29)};
  // Covers three full turns each way, with small steps to both sides of every quarter turn.
  for (int turns = -12; turns <= 12; ++turns) {
    for (const long double offset :
         {-1e-3L, -1e-12L, 0.0L, 1e-12L, 1e-3L, 0.7L}) {
      arguments.push_back(turns * quarter + Real(offset));
    }
  }
  SeedRandom(42);
  for (int i = 0; i < 20000; ++i) {
    // A draw in [0, 1) less one half, times 4000, spreads the arguments from -2000 up to 2000.
    arguments.push_back((Random() - KickPhase) * 4000);
  }
  for (const Real x : arguments) {
    // The library's sine in the processor's own long double, rounded once.
    const long double library = std::sin(static_cast<long double>(x));
    const Real expected = Real(library);
    // The last place of a 64-bit significand is 63 below the value's exponent: for 0.5 that is
    // 2^-64. Zero has no such exponent, so it gets no slack and must match exactly.
    const Real unit =
        library == 0 ? Real(0) : ExactReal(1, std::ilogb(library) - 63);
    EXPECT_LE(Abs(Sine(x) - expected), unit) << static_cast<double>(x);
  }
}

// No orbit comes near these; they still give the same bits in every build.
TEST(Sine, TakesWholeTurnsOffHugeArgumentsAndKeepsNaNs) {
  for (const Real x : {ExactReal(1, 40), -ExactReal(1, 62), Real(1e300L),
                       std::numeric_limits<Real>::max()}) {
    // A huge argument must give the same bits as its remainder after whole turns.
    EXPECT_EQ(Sine(x), Sine(RemainderOf(x, FullTurn)))
        << static_cast<double>(x);
    EXPECT_LE(Abs(Sine(x)), 1) << static_cast<double>(x);
  }
  const Real infinity = std::numeric_limits<Real>::infinity();
  for (const Real x :
       {std::numeric_limits<Real>::quiet_NaN(), infinity, -infinity}) {
    const Real sine = Sine(x);
    // NaN is the one value that differs from itself. Infinities have no sine and must give NaN
    // too.
    EXPECT_NE(sine, sine) << static_cast<double>(x);
  }
}

TEST(SymmetryFor, Thresholds) {
  // Below 1/4 gives 3, from 1/4 to 3/4 with both ends included gives 4, and above gives 5. The
  // steps of 2^-60 test just beside each limit, and the last row is the largest possible draw.
  const struct {
    Real u;
    int symmetry;
  } cases[] = {{0, 3},
               {ExactReal(1, -2) - ExactReal(1, -60), 3},
               {ExactReal(1, -2), 4},
               {ExactReal(1, -1), 4},
               {ExactReal(3, -2), 4},
               {ExactReal(3, -2) + ExactReal(1, -60), 5},
               {UnitFromBits(~std::uint64_t{0}), 5}};
  for (const auto &c : cases) {
    EXPECT_EQ(SymmetryFor(c.u), c.symmetry) << static_cast<double>(c.u);
  }
}

TEST(WrapChannel, WrapsWithoutSaturating) {
  // Sums wrap modulo 256: 0 - 5 gives 251 and 250 + 9 gives 3. The drift is signed while the
  // channel is not.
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
  EXPECT_EQ(UnitFromBits(0), 0);
  // The draw is the 64 bits taken as an integer over 2^64, so it can reach 0 but stays below 1.
  EXPECT_EQ(UnitFromBits(1), ExactReal(1, -64));
  EXPECT_LT(UnitFromBits(~std::uint64_t{0}), 1);
  EXPECT_EQ(UnitFromBits(~std::uint64_t{0}), 1 - ExactReal(1, -64));
  SeedRandom(42);
  std::uint64_t anyOne = 0;
  std::uint64_t allOnes = ~std::uint64_t{0};
  for (int draw = 0; draw < 2000; ++draw) {
    const Real u = Random();
    ASSERT_GE(u, 0);
    ASSERT_LT(u, 1);
    // Scaling back is exact, so every bit of the draw shows; the shift by
    // 2^63 keeps it in the signed range of the rounding.
    const std::uint64_t bits = static_cast<std::uint64_t>(Round(
                                   u * ExactReal(1, 64) - ExactReal(1, 63))) +
                               (std::uint64_t{1} << 63);
    // Gathers the bits that were ever 1, while the next line keeps those that were 1 in each draw.
    // The two final checks together show that all 64 positions took both values, so no low bits
    // are stuck.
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
    // Each value is expected 2000 times whatever n is, with a standard deviation below 45, so a
    // margin of 250 is wide.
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
    const Real scaled = Random() * 10;
    const std::int64_t nearest = Round(scaled);
    // Makes a floor out of Round by stepping back when it went up: 3.7 rounds to 4 and lands in
    // bucket 3, and 9.8 lands in 9 rather than past the end.
    ++buckets[static_cast<Real>(nearest) > scaled ? nearest - 1 : nearest];
  }
  for (int count : buckets) {
    EXPECT_NEAR(count, 10000, 500);
  }
}

TEST(Random, SeedDecidesTheSequence) {
  SeedRandom(1);
  const std::uint64_t a = RandomBits();
  const std::uint64_t b = RandomBits();
  // Seeding again must restart the sequence from its beginning, whatever was drawn in between.
  SeedRandom(1);
  EXPECT_EQ(RandomBits(), a);
  EXPECT_EQ(RandomBits(), b);
  SeedRandom(2);
  EXPECT_NE(RandomBits(), a);
}

} // namespace
