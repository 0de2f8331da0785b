// The kick's sine: quarter turns taken off exactly, then a sine or cosine
// series near zero that carries the reduced argument's low part. Written
// for either number type, so that a benchmark can time the software one
// beside the native one; the renderer uses it with Real.
#pragma once

#include <cstddef>
#include <cstdint>

#include "real.h"

namespace sine {

// A real and the part of it that one real cannot hold.
template <typename Number> struct Split {
  Number high;
  Number low;
};

// The rounded sum and its exact rounding error (Knuth's two-sum).
template <typename Number> Split<Number> ExactSum(Number a, Number b) {
  const Number sum = a + b;
  const Number fromB = sum - a;
  return {sum, (a - (sum - fromB)) + (b - fromB)};
}

// 1 / n!, for n up to 20, where n! is still exact in a Real.
template <typename Number> constexpr Number InverseFactorial(int n) {
  Number product = 1;
  for (int k = 2; k <= n; ++k) {
    product *= k;
  }
  return 1 / product;
}

// Taylor terms from `first`! on, every second one, with alternating signs.
template <typename Number> struct Series { Number terms[9]; };

template <typename Number> constexpr Series<Number> SeriesFrom(int first) {
  Series<Number> series = {};
  for (int index = 0; index < 9; ++index) {
    const Number term = InverseFactorial<Number>(first + 2 * index);
    series.terms[index] = index % 2 == 0 ? term : -term;
  }
  return series;
}

// sin x = x - x^3 (1/3! - x^2/5! + ...); cos x = 1 - x^2/2 + x^4 (1/4! - ...).
// Nine terms leave out less than 2^-72 of the result on a quarter turn.
template <typename Number>
constexpr Series<Number> SineSeries = SeriesFrom<Number>(3);
template <typename Number>
constexpr Series<Number> CosineSeries = SeriesFrom<Number>(4);

template <const auto &series, typename Number> Number SumOf(Number z) {
  Number sum = series.terms[8];
  for (int index = 7; index >= 0; --index) {
    sum = sum * z + series.terms[index];
  }
  return sum;
}

// sin(x + tail) for |x| <= pi/4 and a tail below a unit of x: the small
// terms are summed first, so that x itself is rounded only once.
template <typename Number> Number SineNear(Number x, Number tail) {
  const Number z = x * x;
  const Number small =
      tail * (1 - z / 2) - x * z * SumOf<SineSeries<Number>>(z);
  return x + small;
}

// The 32 high bits of x and the rest (Veltkamp's split): the high part's
// square is exact.
template <typename Number> Split<Number> HalvesOf(Number x) {
  const Number scaled = x * 4294967297LL;
  const Number high = scaled - (scaled - x);
  return {high, x - high};
}

// x + x, exactly.
template <typename Number> Number Twice(Number x) { return x + x; }

// 1 - half and its error, for half from 0 to 1/2: 1 less the rounded
// difference is then exact, and so is the error.
template <typename Number> Split<Number> OneLess(Number half) {
  const Number rest = 1 - half;
  return {rest, (1 - rest) - half};
}

// cos(x + tail) for |x| <= pi/4: x^2 / 2 is taken exactly, since it is up
// to a third of the result and any error in it would show in full.
template <typename Number> Number CosineNear(Number x, Number tail) {
  const Split<Number> halves = HalvesOf(x);
  const Number squareHigh = halves.high * halves.high;
  const Number squareLow = halves.low * (Twice(halves.high) + halves.low);
  const Number z = squareHigh + squareLow;
  const Split<Number> rest = OneLess(squareHigh / 2);
  const Number small =
      (rest.low - squareLow / 2) +
      (z * z * SumOf<CosineSeries<Number>>(z) - tail * x * (1 - z / 6));
  return rest.high + small;
}

template <typename Number>
constexpr Number HalfPi1 = ExactNumber<Number>(0xc90fdaa200000000, -63);
template <typename Number>
constexpr Number HalfPi2 = ExactNumber<Number>(0x85a308d300000000, -97);
template <typename Number>
constexpr Number HalfPi3 = ExactNumber<Number>(0x98cc51701b839a25, -132);

// x less `turns` quarter turns: pi/2 in three parts, the first two of 32
// bits, so that each of their products with `turns` is exact; the two
// subtractions that round keep their errors in the low part.
template <typename Number>
Split<Number> LessQuarterTurns(Number x, std::int64_t turns) {
  const Number n = static_cast<Number>(turns);
  const Split<Number> second =
      ExactSum(x - n * HalfPi1<Number>, -(n * HalfPi2<Number>));
  const Split<Number> third = ExactSum(second.high, -(n * HalfPi3<Number>));
  return {third.high, third.low + second.low};
}

#if defined(__SIZEOF_INT128__)
// The software type computes some of the formulas above at once, with the
// very bits they give: in software each operation of a formula costs about
// as much as the whole.

template <>
VORLANTIS_HOT_PATH inline Split<SoftReal> ExactSum(SoftReal a, SoftReal b) {
  Split<SoftReal> split;
  split.high = SoftReal::SumWithError(a, b, split.low);
  return split;
}

// Each step's product goes into its sum unpacked; the series fall steeply
// enough that for the sine's arguments no step needs a check of its own.
template <const Series<SoftReal> &series> SoftReal FallingSumOf(SoftReal z) {
  static_assert(SoftReal::IsFallingSeries(series.terms, 9),
                "the series must fall as FallingHorner needs");
  return SoftReal::FallingHorner(series.terms, 9, z);
}

template <> inline SoftReal SumOf<SineSeries<SoftReal>>(SoftReal z) {
  return FallingSumOf<SineSeries<SoftReal>>(z);
}

template <> inline SoftReal SumOf<CosineSeries<SoftReal>>(SoftReal z) {
  return FallingSumOf<CosineSeries<SoftReal>>(z);
}

template <> inline Split<SoftReal> HalvesOf(SoftReal x) {
  Split<SoftReal> halves;
  halves.high = SoftReal::HighHalf(x, halves.low);
  return halves;
}

// The exponent alone doubles.
template <> inline SoftReal Twice(SoftReal x) { return x.Twice(); }

// Below a half, the two-sum's pair.
template <> inline Split<SoftReal> OneLess(SoftReal half) {
  if (!(half.Head() < 0x3FFE)) {
    const SoftReal rest = 1 - half;
    return {rest, (1 - rest) - half};
  }
  return ExactSum(SoftReal(1), -half);
}

// The two exact products formed from the integer itself.
template <>
inline Split<SoftReal> LessQuarterTurns(SoftReal x, std::int64_t turns) {
  const Split<SoftReal> second =
      ExactSum(x - SoftReal::WholeTimes(turns, HalfPi1<SoftReal>),
               -SoftReal::WholeTimes(turns, HalfPi2<SoftReal>));
  const Split<SoftReal> third = ExactSum(
      second.high, -(static_cast<SoftReal>(turns) * HalfPi3<SoftReal>));
  return {third.high, third.low + second.low};
}
#endif

} // namespace sine

// Sine of any argument an orbit produces, correctly rounded at least as
// often as the library's. The library's exact reduction costs four times the
// sine itself, and the kick needs one per point, so the reduction here is done
// for the arguments an orbit makes: its quarter turn in three parts, and
// the rounding of the last part's multiple, leave an error of up to
// 2^-97 |x|, nothing beside the unit of an ordinary result but many units
// of the tiny one next to a multiple of pi.
// The kick's arguments stay below 15300 (vorlantis-kick-range, over
// thousands of patterns on screens from 640x480 to 16383x16383). There, and
// to 2^16, the sine is within a unit in the last place, except next to a
// multiple of pi, where it is within 71 units (at 3383.5), still under
// 2^-81 absolutely. Up to 2^30 it is within a unit and 2^-97 |x|.
// No orbit reaches 2^30: the step's linear part has determinant one and
// every power of it stretches by less than 1.001, so a point grows by about
// one amplitude (under 4.3) a step at most, to under 10^6 in a pattern's
// 200000 steps, far below 2^30 / 5. Beyond that whole turns are taken off
// exactly instead, which no library decides, so that every build still
// gives the same bits; a NaN or an infinity gives a NaN.
// Kept out of line: inlined into the step, its temporaries share the eight
// x87 registers with the step's own values, and the spills that follow lie
// on the orbit's chain, where each costs as much as several additions.
template <typename Number> [[gnu::noinline]] Number Sine(Number x) {
  constexpr Number TwoOverPi = ExactNumber<Number>(0xa2f9836e4e44152a, -64);
  constexpr Number Reducible = ExactNumber<Number>(1, 30);
  if (!(Abs(x) < Reducible)) {
    const Number lessTurns = RemainderOf(x, FullTurnOf<Number>);
    return lessTurns == lessTurns ? Sine(lessTurns) : lessTurns;
  }
  const std::int64_t turns = NearestInteger(x * TwoOverPi);
  const sine::Split<Number> reduced = sine::LessQuarterTurns(x, turns);
  switch (turns & 3) {
  case 0:
    return sine::SineNear(reduced.high, reduced.low);
  case 1:
    return sine::CosineNear(reduced.high, reduced.low);
  case 2:
    return -sine::SineNear(reduced.high, reduced.low);
  default:
    return -sine::CosineNear(reduced.high, reduced.low);
  }
}
