// Small exact rules of the pattern arithmetic, kept apart so that each can be
// checked on its own values.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform.h"
#include "real.h"
#include "sine.h"

// Nearest integer, halves to the even neighbour. The default rounding mode
// is round-to-nearest-even, which is never changed in this program.
inline std::int64_t Round(Real x) { return std::llrint(x); }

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
