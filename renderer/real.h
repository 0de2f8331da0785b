// The number type of all pattern arithmetic and the one angle it needs.
#pragma once

#include <limits>

// Extended precision: the 80-bit format with a 64-bit significand.
typedef long double Real;

// Where long double is narrower (or wider), every pattern would come out
// different; such a target must fail to build rather than draw otherwise.
static_assert(
    std::numeric_limits<Real>::digits == 64,
    "Real must be the x87 extended format, with a 64-bit significand");

// 2 pi, the extended-precision value nearest to it.
constexpr Real FullTurn = 6.283185307179586477L;
