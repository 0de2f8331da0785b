// The number type of all pattern arithmetic and the few operations on it
// that are not operators. Where long double is the x87's extended format it
// is Real itself; everywhere else the build defines VORLANTIS_SOFT_REAL and
// Real is the same format computed with integers, so that every processor
// draws the same pattern bit for bit.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The software type computes with 128-bit integers, which every 64-bit
// compiler has; the 32-bit x87 builds keep long double and do without it.
#if defined(__SIZEOF_INT128__)
#include "soft_real.h"
#elif VORLANTIS_SOFT_REAL
#error "the software extended real needs 128-bit integers"
#endif

// The operations exist for both types, so that a benchmark may time the
// software type beside the native one; the build chooses which is Real.
inline long double Abs(long double x) { return std::fabs(x); }
inline long double SquareRoot(long double x) { return std::sqrt(x); }
inline std::int64_t NearestInteger(long double x) { return std::llrint(x); }
inline long double RemainderOf(long double x, long double divisor) {
  return std::fmod(x, divisor);
}

#if defined(__SIZEOF_INT128__)
inline SoftReal Abs(SoftReal x) { return x.Magnitude(); }
inline SoftReal SquareRoot(SoftReal x) { return x.SquareRoot(); }
inline std::int64_t NearestInteger(SoftReal x) { return x.Nearest(); }
inline SoftReal RemainderOf(SoftReal x, SoftReal divisor) {
  return x.Remainder(divisor);
}
#endif

// significand * 2^exponent, exactly.
template <typename Number>
constexpr Number ExactNumber(std::uint64_t significand, int exponent);

// Powers of two multiply without rounding.
template <>
constexpr long double ExactNumber<long double>(std::uint64_t significand,
                                               int exponent) {
  long double value = static_cast<long double>(significand);
  for (; exponent > 0; --exponent) {
    value *= 2;
  }
  for (; exponent < 0; ++exponent) {
    value /= 2;
  }
  return value;
}

#if defined(__SIZEOF_INT128__)
template <>
constexpr SoftReal ExactNumber<SoftReal>(std::uint64_t significand,
                                         int exponent) {
  return SoftReal::Scaled(significand, exponent);
}
#endif

#if VORLANTIS_SOFT_REAL
typedef SoftReal Real;
#else
typedef long double Real;
#endif

constexpr Real ExactReal(std::uint64_t significand, int exponent) {
  return ExactNumber<Real>(significand, exponent);
}

// Where Real is long double it must be the x87's format: anything narrower
// or wider would draw other patterns.
static_assert(
    std::numeric_limits<Real>::digits == 64 &&
        std::numeric_limits<Real>::max_exponent == 16384,
    "Real must be the x87 extended format, with a 64-bit significand");

// 2 pi, the extended-precision value nearest to it.
template <typename Number>
constexpr Number FullTurnOf = ExactNumber<Number>(0xc90fdaa22168c235, -61);
constexpr Real FullTurn = FullTurnOf<Real>;
