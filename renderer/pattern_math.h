// Small exact rules of the pattern arithmetic, kept apart so that each can be
// checked on its own values.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform.h"
#include "real.h"

// Nearest integer, halves to the even neighbour. The default rounding mode
// is round-to-nearest-even, which is never changed in this program.
inline std::int64_t Round(Real x) { return std::llrint(x); }

// Sine of any argument an orbit produces. The library's exact reduction of
// arguments beyond a quarter turn costs four times the sine itself, and the
// kick needs one per point, so quarter turns come off first: n times pi/2 in
// three parts, of which the first two hold 32 bits each, so that n times
// them is exact and the result is within a unit in the last place.
inline Real Sine(Real x) {
  constexpr Real TwoOverPi = 0xa2f9836e4e44152ap-64L;
  constexpr Real HalfPi1 = 0xc90fdaa200000000p-63L;
  constexpr Real HalfPi2 = 0x85a308d300000000p-97L;
  constexpr Real HalfPi3 = 0x98cc51701b839a25p-132L;
  constexpr Real Reducible = 0x1p30L;
  if (!(std::fabs(x) < Reducible)) {
    return std::sin(x); // huge or not a number: the library's own way
  }
  const std::int64_t turns = std::llrint(x * TwoOverPi);
  const Real n = static_cast<Real>(turns);
  const Real reduced = ((x - n * HalfPi1) - n * HalfPi2) - n * HalfPi3;
  switch (turns & 3) {
  case 0:
    return std::sin(reduced);
  case 1:
    return std::cos(reduced);
  case 2:
    return -std::sin(reduced);
  default:
    return -std::cos(reduced);
  }
}

// Turns per full circle for a draw u in [0, 1): Round(2u + 3).
inline int SymmetryFor(Real u) {
  return static_cast<int>(Round(2.0L * u + 3.0L));
}

// A colour channel moved by a drift, wrapping modulo 256.
inline std::uint8_t WrapChannel(std::uint8_t channel, std::int8_t drift) {
  return static_cast<std::uint8_t>(channel + drift);
}

// The platform's colour packing, 0x00BBGGRR.
inline COLORREF PackColor(std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue) {
  return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
         (static_cast<COLORREF>(blue) << 16);
}
