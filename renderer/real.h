// The number type of all pattern arithmetic and the few operations on it
// that are not operators. Where long double is the x87's extended format it
// is Real itself; everywhere else the build defines VORLANTIS_SOFT_REAL and
// Real is the same format computed with integers, so that every processor
// draws the same pattern bit for bit.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "soft_real.h"

#if VORLANTIS_SOFT_REAL

typedef SoftReal Real;

inline Real Abs(Real x) { return x.Magnitude(); }
inline Real SquareRoot(Real x) { return x.SquareRoot(); }
inline std::int64_t NearestInteger(Real x) { return x.Nearest(); }
inline Real RemainderOf(Real x, Real divisor) { return x.Remainder(divisor); }

// significand * 2^exponent, exactly.
constexpr Real ExactReal(std::uint64_t significand, int exponent) {
  return SoftReal::Scaled(significand, exponent);
}

#else

typedef long double Real;

inline Real Abs(Real x) { return std::fabs(x); }
inline Real SquareRoot(Real x) { return std::sqrt(x); }
inline std::int64_t NearestInteger(Real x) { return std::llrint(x); }
inline Real RemainderOf(Real x, Real divisor) { return std::fmod(x, divisor); }

// significand * 2^exponent, exactly: powers of two multiply without
// rounding.
constexpr Real ExactReal(std::uint64_t significand, int exponent) {
  Real value = static_cast<Real>(significand);
  for (; exponent > 0; --exponent) {
    value *= 2;
  }
  for (; exponent < 0; ++exponent) {
    value /= 2;
  }
  return value;
}

#endif

// Where Real is long double it must be the x87's format: anything narrower
// or wider would draw other patterns.
static_assert(
    std::numeric_limits<Real>::digits == 64 &&
        std::numeric_limits<Real>::max_exponent == 16384,
    "Real must be the x87 extended format, with a 64-bit significand");

// 2 pi, the extended-precision value nearest to it.
constexpr Real FullTurn = ExactReal(0xc90fdaa22168c235, -61);
