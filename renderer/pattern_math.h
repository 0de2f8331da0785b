// Small exact rules of the pattern arithmetic, kept apart so that each can be
// checked on its own values.
#pragma once

#include <cstdint>

#include "platform.h"
#include "real.h"
#include "sine.h"

// Nearest integer, halves to the even neighbour. The default rounding mode
// is round-to-nearest-even, which is never changed in this program.
inline std::int64_t Round(Real x) { return NearestInteger(x); }

// The pattern's decimal constants as the x87 reads them, written bit for
// bit, since a build whose long double is another format would read the
// decimal literals otherwise.
constexpr Real KickPhase = ExactReal(1, -1);                         // 0.5
constexpr Real ProjectionScale = ExactReal(0x999999999999999a, -66); // 0.15
constexpr Real DepthSlope = ExactReal(0xcccccccccccccccd, -67);      // 0.1
constexpr Real AmplitudeBase = ExactReal(0x999999999999999a, -65);   // 0.3
constexpr Real DampingSpan = ExactReal(0x83126e978d4fdf3b, -75);     // 0.00025
constexpr Real DampingBase = ExactReal(0xa7c5ac471b478423, -81);     // 0.000005

// Turns per full circle for a draw u in [0, 1): Round(2u + 3).
inline int SymmetryFor(Real u) { return static_cast<int>(Round(2 * u + 3)); }

struct Turn {
  Real sin;
  Real cos;
};

// The sine and cosine of FullTurn / symmetry, for the symmetries 3, 4 and 5
// that SymmetryFor gives, as the x87 build's library computes them; written
// out, every build turns alike whatever its library.
constexpr Turn Turns[3] = {
    {ExactReal(0xddb3d742c265539e, -64), -ExactReal(0xffffffffffffffff, -65)},
    {1, -ExactReal(0xece675d1fc8f8cbb, -129)},
    {ExactReal(0xf378709a22a7faf3, -64), ExactReal(0x9e3779b97f4a7c15, -65)}};

inline Turn TurnFor(int symmetry) {
  return Turns[symmetry <= 3 ? 0 : symmetry == 4 ? 1 : 2];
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
