// The kick's sine against a quad-precision reference rounded to a Real:
// correctly rounded at least as often as the library's sine, never further
// off than it on arguments drawn at random, and within the bounds its
// comment states over the kick's range and beyond.
#include <gtest/gtest.h>

#include <quadmath.h>

#include <cmath>
#include <vector>

#include "pattern_math.h"
#include "random.h"

namespace {

// The x87's long double holds every Real exactly, whichever type Real is.
long double Extended(Real x) { return static_cast<long double>(x); }

__float128 Quad(Real x) { return static_cast<__float128>(Extended(x)); }

// Distance from the exact value in units of the last place of the exact
// value's own binade.
double UnitsOff(Real value, __float128 exact) {
  const __float128 unit = scalbnq(1, ilogbq(exact) - 63);
  return static_cast<double>(fabsq(Quad(value) - exact) / unit);
}

struct Accuracy {
  double correctShare = 0;
  double worstUnits = 0;
};

Accuracy Measure(Real (*sine)(Real), const std::vector<Real> &arguments) {
  Accuracy accuracy;
  long correct = 0;
  for (const Real x : arguments) {
    const __float128 exact = sinq(Quad(x));
    const Real value = sine(x);
    correct += Extended(value) == static_cast<long double>(exact) ? 1 : 0;
    accuracy.worstUnits = std::max(accuracy.worstUnits, UnitsOff(value, exact));
  }
  accuracy.correctShare =
      static_cast<double>(correct) / static_cast<double>(arguments.size());
  return accuracy;
}

Real LibrarySine(Real x) { return Real(std::sin(Extended(x))); }

std::vector<Real> Uniform(Real low, Real high, int count) {
  SeedRandom(20261220);
  std::vector<Real> arguments;
  for (int i = 0; i < count; ++i) {
    arguments.push_back(low + (high - low) * Random());
  }
  return arguments;
}

TEST(Sine, CorrectlyRoundedAtLeastAsOftenAsTheLibrary) {
  const struct {
    Real low, high;
  } ranges[] = {{10, 100000}, {-100000, -10}, {-10, 10}, {100000, 1000000000}};
  for (const auto &range : ranges) {
    const std::vector<Real> arguments = Uniform(range.low, range.high, 100000);
    const Accuracy ours = Measure(Sine, arguments);
    const Accuracy library = Measure(LibrarySine, arguments);
    SCOPED_TRACE(testing::Message()
                 << "arguments in [" << static_cast<double>(range.low) << ", "
                 << static_cast<double>(range.high) << "): ours "
                 << ours.correctShare << " correct, worst " << ours.worstUnits
                 << " units; library " << library.correctShare << ", worst "
                 << library.worstUnits);
    EXPECT_GE(ours.correctShare, library.correctShare);
    EXPECT_LE(ours.worstUnits, library.worstUnits);
    EXPECT_LT(ours.worstUnits, 1.0);
  }
}

// The kick's arguments stay below this: vorlantis-kick-range finds none
// beyond 15300 over thousands of patterns on screens from 640x480 to
// 16383x16383, a quarter of it.
constexpr long KickReach = 1L << 16;

// The three arguments nearest each multiple of pi/2 up to `reach`, both
// signs: there the reduced argument is tiniest, and the reduction's own
// error weighs most. `stride` takes every so many multiples only.
std::vector<Real> NextToQuarterTurns(long reach, long stride) {
  std::vector<Real> arguments;
  const __float128 quarter = acosq(0);
  for (long turns = 1; turns * quarter < reach; turns += stride) {
    const long double nearest = static_cast<long double>(turns * quarter);
    for (const long double x : {std::nextafter(nearest, 0.0L), nearest,
                                std::nextafter(nearest, 2 * nearest)}) {
      arguments.push_back(Real(x));
      arguments.push_back(Real(-x));
    }
  }
  return arguments;
}

// The most units off over `arguments`, and where.
double WorstUnitsOff(const std::vector<Real> &arguments, Real &worstAt) {
  double worst = 0;
  for (const Real x : arguments) {
    const double units = UnitsOff(Sine(x), sinq(Quad(x)));
    if (units > worst) {
      worst = units;
      worstAt = x;
    }
  }
  return worst;
}

// Over the kick's range the sine is within a unit, and within 71 next to
// multiples of pi, where the result is tiny: every multiple is tried, and
// a million arguments across the range besides.
TEST(Sine, WithinItsBoundOverTheKicksRange) {
  Real at = 0;
  const double across =
      WorstUnitsOff(Uniform(-KickReach, KickReach, 1000000), at);
  EXPECT_LT(across, 1.0) << "at " << static_cast<double>(at);
  const double next = WorstUnitsOff(NextToQuarterTurns(KickReach, 1), at);
  EXPECT_LE(next, 71.0) << "at " << static_cast<double>(at);
}

// Beyond the kick's range, to where whole turns are taken off instead, it
// is off by less than a unit of the result and 2^-97 |x| together: the
// reduction's own error, which next to a multiple of pi is many units of a
// tiny result.
TEST(Sine, WithinAUnitAndTheReductionsErrorUpToTheReducibleRange) {
  for (const Real x : NextToQuarterTurns(1L << 30, 99991)) {
    const __float128 exact = sinq(Quad(x));
    const __float128 bound =
        scalbnq(1, ilogbq(exact) - 63) + fabsq(Quad(x)) * scalbnq(1, -97);
    const __float128 error = fabsq(Quad(Sine(x)) - exact);
    EXPECT_LT(error, bound)
        << static_cast<double>(x) << ": " << static_cast<double>(error / bound)
        << " of the bound";
  }
}

} // namespace
