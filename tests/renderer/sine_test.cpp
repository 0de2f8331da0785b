// The kick's sine against a quad-precision reference rounded to a Real:
// correctly rounded at least as often as the library's sine, and never
// further off than it.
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

// Next to a multiple of pi/2 the reduced argument is tiny or close to a
// quarter turn, and the low part of the reduction decides the last bits.
TEST(Sine, WithinAUnitNextToEveryQuarterTurnMultiple) {
  std::vector<Real> arguments;
  const __float128 quarter = acosq(0);
  for (long turns = 1; turns < 1L << 22; turns = turns * 3 + 1) {
    const Real nearest = Real(static_cast<long double>(turns * quarter));
    Real x = nearest;
    for (int step = 0; step < 8; ++step) {
      arguments.push_back(x);
      arguments.push_back(-x);
      x = Real(std::nextafter(Extended(x), Extended(2 * nearest)));
    }
    for (const Real offset : {Real(1e-9L), Real(1e-3L), Real(0.78L)}) {
      arguments.push_back(nearest + offset);
      arguments.push_back(nearest - offset);
    }
  }
  for (const Real x : arguments) {
    const __float128 exact = sinq(Quad(x));
    EXPECT_LT(UnitsOff(Sine(x), exact), 1.0) << static_cast<double>(x);
  }
}

} // namespace
