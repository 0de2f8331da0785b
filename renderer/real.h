// The number type of all pattern arithmetic and the one angle it needs.
#pragma once

// Extended precision: the 80-bit format with a 64-bit significand.
typedef long double Real;

// 2 pi, the extended-precision value nearest to it.
constexpr Real FullTurn = 6.283185307179586477L;
