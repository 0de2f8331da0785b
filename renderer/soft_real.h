// The 80-bit extended real computed with integers only: a 64-bit significand
// with its integer bit, a 15-bit exponent, subnormals, signed zeros,
// infinities and NaNs as the x87 makes them, and every operation rounded to
// nearest with ties to even, as the x87 rounds at 64-bit precision. Every
// processor computes it alike, so a pattern comes out the same everywhere.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The hot paths are forced inline for the step's speed, which costs half
// again the code; a build made for size (the web page's module) leaves the
// choice to the compiler.
// So are the series' steps unrolled, where a build for size keeps the loop:
// unrolled they are a tenth of the web page's module.
#if defined(__OPTIMIZE_SIZE__)
#define VORLANTIS_HOT_PATH
#define VORLANTIS_UNROLLED
#else
#define VORLANTIS_HOT_PATH [[gnu::always_inline]]
#define VORLANTIS_UNROLLED _Pragma("GCC unroll 16")
#endif

namespace soft_real {

__extension__ typedef unsigned __int128 Wide;
__extension__ typedef __int128 SignedWide;

constexpr int Bias = 16383;
constexpr int TopExponent = 0x7FFF;
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t QuietBit = std::uint64_t{1} << 62;
constexpr std::uint64_t Half = IntegerBit;

// A finite non-zero value as significand * 2^(exponent - Bias - 63), with
// the significand's top bit set; subnormals get exponents below 1.
struct Unpacked {
  bool negative;
  std::int32_t exponent;
  std::uint64_t significand;
};

constexpr int LeadingZeros(std::uint64_t bits) { return __builtin_clzll(bits); }

constexpr int LeadingZeros(Wide bits) {
  const std::uint64_t high = static_cast<std::uint64_t>(bits >> 64);
  return high != 0 ? LeadingZeros(high)
                   : 64 + LeadingZeros(static_cast<std::uint64_t>(bits));
}

// 1 where a + b carries out of 64 bits: taken from the carry flag, where
// a comparison of the sum would cost an instruction more.
constexpr std::uint64_t CarryOf(std::uint64_t a, std::uint64_t b) {
  std::uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? 1 : 0;
}

// `bits` shifted right with every bit that falls off kept in the lowest one,
// so that rounding still sees that the value was not exact.
constexpr Wide ShiftRightSticky(Wide bits, int shift) {
  if (shift <= 0) {
    return bits;
  }
  if (shift >= 128) {
    return bits != 0 ? 1 : 0;
  }
  return (bits >> shift) | ((bits << (128 - shift)) != 0 ? 1 : 0);
}

// |value|, with no branch on the sign, which a pattern's integers take as
// good as at random.
constexpr std::uint64_t MagnitudeOf(std::int64_t value) {
  const std::uint64_t sign = 0 - (static_cast<std::uint64_t>(value) >> 63);
  return (static_cast<std::uint64_t>(value) ^ sign) - sign;
}

// A value of up to 128 bits in two words, and how far it was shifted up.
struct Words {
  std::uint64_t high;
  std::uint64_t low;
  int shift;
};

// The product of two significands with their top bits set, normalised by
// at most one bit in two words: GCC's shift of a 128-bit value by a
// variable amount costs twice as many instructions.
VORLANTIS_HOT_PATH constexpr Words NormalProduct(std::uint64_t a,
                                                 std::uint64_t b) {
  const Wide product = static_cast<Wide>(a) * b;
  const std::uint64_t high = static_cast<std::uint64_t>(product >> 64);
  const std::uint64_t low = static_cast<std::uint64_t>(product);
  const int shift = static_cast<int>((high >> 63) ^ 1);
  return {(high << shift) | ((low >> 63) & shift), low << shift, shift};
}

// The significand c less a normalised product rounded to 64 bits and
// `distance` (3 to 63) binades below it, exact in two words and normalised
// again by at most one bit. A carry out of the rounding makes the product
// a power of two a binade up.
VORLANTIS_HOT_PATH constexpr Words
LessRoundedProduct(std::uint64_t c, Words product, int distance) {
  const std::uint64_t towardsCarry = (Half - 1) + (product.high & 1);
  std::uint64_t rounded = product.high + CarryOf(product.low, towardsCarry);
  const int carry = rounded == 0 ? 1 : 0;
  rounded = rounded == 0 ? IntegerBit : rounded;
  const int partDistance = distance - carry;
  const std::uint64_t partHigh = rounded >> partDistance;
  const std::uint64_t partLow = rounded << (64 - partDistance);
  const std::uint64_t low = 0 - partLow;
  const std::uint64_t high = c - partHigh - (partLow != 0 ? 1 : 0);
  const int shift = static_cast<int>((high >> 63) ^ 1);
  return {(high << shift) | ((low >> 63) & shift), low << shift, shift};
}

} // namespace soft_real

class SoftReal {
public:
  constexpr SoftReal() : significand(0), exponentField(0), signField(0) {}
  constexpr SoftReal(int value) : SoftReal(FromInteger(value)) {}
  constexpr SoftReal(long value) : SoftReal(FromInteger(value)) {}
  constexpr SoftReal(long long value) : SoftReal(FromInteger(value)) {}
  constexpr SoftReal(unsigned value) : SoftReal(FromMagnitude(false, value)) {}
  constexpr SoftReal(unsigned long value)
      : SoftReal(FromMagnitude(false, value)) {}
  constexpr SoftReal(unsigned long long value)
      : SoftReal(FromMagnitude(false, value)) {}
  // From the host's floating types, rounded once to nearest-even; for tests
  // and tools, as a literal's value depends on the processor's format.
  explicit SoftReal(double value) : SoftReal(FromFloating(value)) {}
  explicit SoftReal(long double value) : SoftReal(FromFloating(value)) {}

  // To the host's floating types, exact where they are wide enough.
  explicit operator long double() const { return ToFloating<long double>(); }
  explicit operator double() const {
    return static_cast<double>(ToFloating<long double>());
  }

  // The value with the given sign, exponent field and significand, the
  // x87's layout of the 80 bits.
  static constexpr SoftReal FromBits(std::uint16_t head,
                                     std::uint64_t significand) {
    return SoftReal(head, significand);
  }
  // significand * 2^exponent, exact while it lies in the normal range.
  static constexpr SoftReal Scaled(std::uint64_t significand, int exponent) {
    if (significand == 0) {
      return SoftReal();
    }
    const int shift = soft_real::LeadingZeros(significand);
    return RoundAndPack(false, exponent + soft_real::Bias + 63 - shift,
                        significand << shift, 0);
  }

  constexpr std::uint16_t Head() const {
    return static_cast<std::uint16_t>(signField | exponentField);
  }
  constexpr std::uint64_t Significand() const { return significand; }

  constexpr SoftReal operator-() const {
    return SoftReal(signField ^ 0x8000, exponentField, significand);
  }
  constexpr SoftReal operator+() const { return *this; }

  // Inlined at every use, so that each site's branches are predicted on
  // their own: one shared copy would mix the habits of every sum.
  VORLANTIS_HOT_PATH friend constexpr SoftReal operator+(SoftReal a,
                                                         SoftReal b) {
    return QuickSum(a, b, false);
  }
  VORLANTIS_HOT_PATH friend constexpr SoftReal operator-(SoftReal a,
                                                         SoftReal b) {
    return QuickSum(a, b, true);
  }
  VORLANTIS_HOT_PATH friend constexpr SoftReal operator*(SoftReal a,
                                                         SoftReal b) {
    return QuickProduct(a, b);
  }
  VORLANTIS_HOT_PATH friend constexpr SoftReal operator/(SoftReal a,
                                                         SoftReal b) {
    return QuickQuotient(a, b);
  }
  constexpr SoftReal &operator+=(SoftReal b) { return *this = *this + b; }
  constexpr SoftReal &operator-=(SoftReal b) { return *this = *this - b; }
  constexpr SoftReal &operator*=(SoftReal b) { return *this = *this * b; }
  constexpr SoftReal &operator/=(SoftReal b) { return *this = *this / b; }

  friend constexpr bool operator==(SoftReal a, SoftReal b) {
    return !a.IsNaN() && !b.IsNaN() &&
           ((a.IsZero() && b.IsZero()) ||
            (a.signField == b.signField && a.exponentField == b.exponentField &&
             a.significand == b.significand));
  }
  friend constexpr bool operator!=(SoftReal a, SoftReal b) { return !(a == b); }
  friend constexpr bool operator<(SoftReal a, SoftReal b) { return Less(a, b); }
  friend constexpr bool operator>(SoftReal a, SoftReal b) { return Less(b, a); }
  friend constexpr bool operator<=(SoftReal a, SoftReal b) {
    return Less(a, b) || a == b;
  }
  friend constexpr bool operator>=(SoftReal a, SoftReal b) {
    return Less(b, a) || a == b;
  }

  constexpr bool IsNaN() const {
    return Exponent() == soft_real::TopExponent &&
           (significand & ~soft_real::IntegerBit) != 0;
  }
  constexpr bool IsInfinite() const {
    return Exponent() == soft_real::TopExponent &&
           significand == soft_real::IntegerBit;
  }
  constexpr bool IsZero() const { return Exponent() == 0 && significand == 0; }
  constexpr bool IsNegative() const { return signField != 0; }

  // What an invalid operation gives: the x87's negative quiet NaN.
  static constexpr SoftReal DefaultNaN() {
    return SoftReal(0xFFFF, soft_real::IntegerBit | soft_real::QuietBit);
  }
  static constexpr SoftReal Infinity(bool negative) {
    return SoftReal(negative ? 0xFFFF : 0x7FFF, soft_real::IntegerBit);
  }
  static constexpr SoftReal Zero(bool negative) {
    return SoftReal(negative ? 0x8000 : 0, 0);
  }

  // Nearest integer, halves to even; the x87's integer indefinite,
  // INT64_MIN, for NaNs and anything out of range.
  constexpr std::int64_t Nearest() const;
  // The magnitude, sign bit cleared.
  constexpr SoftReal Magnitude() const {
    return SoftReal(0, exponentField, significand);
  }
  // The rounded sum, with a + b - sum exactly in `error`: what Knuth's
  // two-sum gives, without its five further roundings.
  VORLANTIS_HOT_PATH static constexpr SoftReal
  SumWithError(SoftReal a, SoftReal b, SoftReal &error);
  // x rounded to its 32 high bits, with x - high exactly in `low`: what
  // Veltkamp's split by 2^32 + 1 gives, without its four roundings.
  static constexpr SoftReal HighHalf(SoftReal x, SoftReal &low);
  // n * c, as the operator rounds it: exact and formed directly where |n|
  // is below 2^32 and c a moderate value of 32 significant bits.
  VORLANTIS_HOT_PATH static constexpr SoftReal WholeTimes(std::int64_t n,
                                                          SoftReal c);
  // a * b + c with both operations rounded as the operators round them,
  // the step of a polynomial's sum: where c is normal, of the other sign
  // and over four times the product, in 64-bit words without packing the
  // product in between.
  VORLANTIS_HOT_PATH static constexpr SoftReal
  ProductPlus(SoftReal a, SoftReal b, SoftReal c);
  // A polynomial's sum by Horner's rule, each step ProductPlus(sum, z,
  // terms[index]) from the top term down to terms[0].
  static constexpr SoftReal Horner(const SoftReal *terms, int count,
                                   SoftReal z);
  // True for a series whose sum FallingHorner may take: every term moderate
  // and above the window's foot, the signs alternating, and each term's
  // exponent from MinFall to MaxFall below the one before.
  static constexpr bool IsFallingSeries(const SoftReal *terms, int count);
  // Horner's sum of a falling series, the same bits: for z from 2^-53 to
  // below 2 every step goes in words with no check of its own.
  VORLANTIS_HOT_PATH static constexpr SoftReal
  FallingHorner(const SoftReal *terms, int count, SoftReal z);
  // *this + *this, as the operator rounds it.
  constexpr SoftReal Twice() const {
    if (FromModerateLow(*this) >= ModerateSpan) {
      return *this + *this;
    }
    return SoftReal(signField, exponentField + 1, significand);
  }
  // The correctly rounded square root.
  SoftReal SquareRoot() const;
  // *this less the whole multiple of `divisor` towards zero: exact, with
  // this value's sign.
  constexpr SoftReal Remainder(SoftReal divisor) const;

private:
  constexpr SoftReal(std::uint16_t newHead, std::uint64_t newSignificand)
      : significand(newSignificand), exponentField(newHead & 0x7FFFu),
        signField(newHead & 0x8000u) {}
  // The sign, 0 or 0x8000, and the exponent field apart, as they are kept.
  constexpr SoftReal(std::uint32_t newSign, std::uint32_t newExponent,
                     std::uint64_t newSignificand)
      : significand(newSignificand), exponentField(newExponent),
        signField(newSign) {}

  constexpr int Exponent() const { return static_cast<int>(exponentField); }

  constexpr soft_real::Unpacked Unpack() const {
    const bool negative = IsNegative();
    if (Exponent() != 0) {
      return {negative, Exponent(), significand};
    }
    const int shift = soft_real::LeadingZeros(significand);
    return {negative, 1 - shift, significand << shift};
  }

  static constexpr SoftReal FromMagnitude(bool negative, std::uint64_t value) {
    if (value == 0) {
      return SoftReal();
    }
    const int shift = soft_real::LeadingZeros(value);
    return SoftReal(negative ? 0x8000u : 0u,
                    static_cast<std::uint32_t>(soft_real::Bias + 63 - shift),
                    value << shift);
  }

  static constexpr SoftReal FromInteger(long long value) {
    return FromMagnitude(value < 0, soft_real::MagnitudeOf(value));
  }

  // Rounds high:low, high's top bit set, to 64 bits at the given exponent:
  // below exponent 1 the value is first shifted to the subnormal grid.
  static constexpr SoftReal RoundAndPack(bool negative, std::int32_t exponent,
                                         std::uint64_t high,
                                         std::uint64_t low) {
    if (exponent <= 0) {
      const soft_real::Wide shifted = soft_real::ShiftRightSticky(
          (static_cast<soft_real::Wide>(high) << 64) | low, 1 - exponent);
      high = static_cast<std::uint64_t>(shifted >> 64);
      low = static_cast<std::uint64_t>(shifted);
      exponent = 0;
    }
    if (low > soft_real::Half || (low == soft_real::Half && (high & 1) != 0)) {
      ++high;
      if (high == 0) {
        high = soft_real::IntegerBit;
        ++exponent;
      } else if (exponent == 0 && high == soft_real::IntegerBit) {
        exponent = 1;
      }
    }
    if (exponent >= soft_real::TopExponent) {
      return Infinity(negative);
    }
    return SoftReal(negative ? 0x8000u : 0u,
                    static_cast<std::uint32_t>(exponent), high);
  }

  // A Wide with its top bit set, worth wide * 2^(exponent - Bias - 127).
  static constexpr SoftReal RoundWide(bool negative, std::int32_t exponent,
                                      soft_real::Wide wide) {
    return RoundAndPack(negative, exponent,
                        static_cast<std::uint64_t>(wide >> 64),
                        static_cast<std::uint64_t>(wide));
  }

  constexpr SoftReal Quieted() const {
    return SoftReal(signField, exponentField,
                    significand | soft_real::QuietBit);
  }

  // With a NaN among the operands: the quiet one if only one is quiet, else
  // the one with the larger significand, made quiet.
  static constexpr SoftReal NaNOf(SoftReal a, SoftReal b) {
    if (!a.IsNaN()) {
      return b.Quieted();
    }
    if (!b.IsNaN()) {
      return a.Quieted();
    }
    const bool aQuiet = (a.significand & soft_real::QuietBit) != 0;
    const bool bQuiet = (b.significand & soft_real::QuietBit) != 0;
    if (aQuiet != bQuiet) {
      return aQuiet ? a : b;
    }
    if (a.significand != b.significand) {
      return (a.significand > b.significand ? a : b).Quieted();
    }
    return (a.IsNegative() ? b : a).Quieted();
  }

  constexpr bool IsNormal() const {
    return static_cast<unsigned>(Exponent() - 1) < 0x7FFE;
  }

  // The fast paths serve values from 2^-4095 to below 2^4097, far beyond
  // anything a pattern computes: a sum, product or quotient of two such
  // values, rounded, is normal and finite, so those paths need no check on
  // their result. One test covers both operands, as the span is a power of
  // two and an exponent outside it leaves a bit above the span.
  static constexpr unsigned ModerateLow = 0x3000;
  static constexpr unsigned ModerateSpan = 0x2000;

  static constexpr unsigned FromModerateLow(SoftReal a) {
    return static_cast<unsigned>(a.Exponent()) - ModerateLow;
  }

  static constexpr bool BothModerate(SoftReal a, SoftReal b) {
    return (FromModerateLow(a) | FromModerateLow(b)) < ModerateSpan;
  }

  // |a| >= |b| for normal operands whose exponents differ by `difference`:
  // that difference less the borrow of the significands' comparison is not
  // negative. One test, where a branch on the exponents' equality first
  // came as good as at random at most sums.
  VORLANTIS_HOT_PATH static constexpr bool
  MagnitudeNotBelow(SoftReal a, SoftReal b, int difference) {
    return difference - (a.significand < b.significand ? 1 : 0) >= 0;
  }

  // The bounds of a falling series' steps, in binades from term to term.
  static constexpr int MinFall = 4;
  static constexpr int MaxFall = 9;

  // A series' sum between its steps: its sign is its last term's.
  struct UnpackedSum {
    std::int32_t exponent;
    std::uint64_t significand;
  };

  // product + c rounded, for a moderate c above the window's foot and a
  // product of the other sign `distance` (3 to 63) binades below it.
  VORLANTIS_HOT_PATH static constexpr UnpackedSum
  StepInWords(SoftReal c, soft_real::Words product, int distance) {
    const soft_real::Words less =
        soft_real::LessRoundedProduct(c.significand, product, distance);
    const std::uint64_t towardsCarry = (soft_real::Half - 1) + (less.high & 1);
    const std::uint64_t high =
        less.high + soft_real::CarryOf(less.low, towardsCarry);
    return {c.Exponent() - less.shift + (high == 0 ? 1 : 0),
            high == 0 ? soft_real::IntegerBit : high};
  }

  // Rounds high:low to nearest-even where the exponent stays normal even
  // after a carry.
  VORLANTIS_HOT_PATH static constexpr SoftReal
  RoundModerate(std::uint32_t sign, std::uint32_t exponent, std::uint64_t high,
                std::uint64_t low) {
    // Up when low and the odd bit pass a half: then the sum below carries
    // out of the word. A carry out of high makes it a power of two.
    const std::uint64_t towardsCarry = (soft_real::Half - 1) + (high & 1);
    high += soft_real::CarryOf(low, towardsCarry);
    exponent += high == 0 ? 1 : 0;
    high = high == 0 ? soft_real::IntegerBit : high;
    return SoftReal(sign, exponent, high);
  }

  // The common case inline, two normal operands less than 64 binades apart
  // and a normal result, in 64-bit words: the smaller operand's bits all
  // fit in two words, so the sum is exact before its one rounding. Every
  // other case goes the whole way.
  VORLANTIS_HOT_PATH static constexpr SoftReal QuickSum(SoftReal a, SoftReal b,
                                                        bool subtract) {
    // Only a is tested: b less than 64 binades from a moderate a is normal
    // and the sum too, and b farther off is tested below.
    if (FromModerateLow(a) >= ModerateSpan) {
      // A zero beside a normal operand leaves that operand, as an exact
      // sum's error term often is; every other case goes the whole way.
      if (b.IsZero() && a.IsNormal()) {
        return a;
      }
      if (a.IsZero() && b.IsNormal()) {
        return subtract ? -b : b;
      }
      return Sum(a, b, subtract);
    }
    const std::uint32_t bSign = b.signField ^ (subtract ? 0x8000u : 0u);
    const int difference = a.Exponent() - b.Exponent();
    const bool aLarger = MagnitudeNotBelow(a, b, difference);
    const std::uint32_t sign = aLarger ? a.signField : bSign;
    // The larger operand's exponent, moved below by the carry or the
    // normalising shift.
    std::uint32_t exponent = aLarger ? a.exponentField : b.exponentField;
    const std::uint64_t large = aLarger ? a.significand : b.significand;
    const std::uint64_t small = aLarger ? b.significand : a.significand;
    const int distance = aLarger ? difference : -difference;
    if (distance > 63) {
      if (b.IsZero()) {
        return a;
      }
      // Below a quarter of the larger operand's unit the smaller one
      // cannot move it, even where the difference falls a binade.
      return distance > 65 && FromModerateLow(b) < ModerateSpan
                 ? SoftReal(sign, exponent, large)
                 : Sum(a, b, subtract);
    }
    const std::uint64_t smallHigh = small >> distance;
    const std::uint64_t smallLow = (small << (63 - distance)) << 1;
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    if (a.signField == bSign) {
      const std::uint64_t sum = large + smallHigh;
      const bool carry = sum < large;
      high = carry ? (sum >> 1) | soft_real::IntegerBit : sum;
      low = carry ? (sum << 63) | (smallLow >> 1) | (smallLow & 1) : smallLow;
      exponent += carry ? 1 : 0;
    } else {
      low = 0 - smallLow;
      high = large - smallHigh - (smallLow != 0 ? 1 : 0);
      if ((high >> 63) == 0) {
        if (high == 0) {
          // Equal operands cancel, and to +0 when rounding to nearest.
          return low == 0 ? SoftReal() : Sum(a, b, subtract);
        }
        const int shift = soft_real::LeadingZeros(high);
        high = (high << shift) | (low >> (64 - shift));
        low <<= shift;
        exponent -= static_cast<std::uint32_t>(shift);
      }
    }
    return RoundModerate(sign, exponent, high, low);
  }

  VORLANTIS_HOT_PATH static constexpr SoftReal QuickProduct(SoftReal a,
                                                            SoftReal b) {
    if (!BothModerate(a, b)) {
      return Product(a, b);
    }
    const soft_real::Words product =
        soft_real::NormalProduct(a.significand, b.significand);
    // The exponent field stays within 0x2002 to 0x6002.
    const std::uint32_t exponent = a.exponentField + b.exponentField -
                                   (soft_real::Bias - 1) - product.shift;
    return RoundModerate(a.signField ^ b.signField, exponent, product.high,
                         product.low);
  }

  // By a power of two, as halving is, with a normal result: only the
  // exponent changes. By three times a power of two, as in the cosine's
  // z / 6, the 128-bit division is one of 64 bits by a constant.
  VORLANTIS_HOT_PATH static constexpr SoftReal QuickQuotient(SoftReal a,
                                                             SoftReal b) {
    constexpr std::uint64_t Three =
        soft_real::IntegerBit | (soft_real::IntegerBit >> 1);
    if (!BothModerate(a, b)) {
      return Quotient(a, b);
    }
    if (b.significand == Three) {
      return ByThree(a, b);
    }
    if (b.significand != soft_real::IntegerBit) {
      return Quotient(a, b);
    }
    // The exponent field stays within 0x2000 to 0x5FFE.
    return SoftReal(a.signField ^ b.signField,
                    a.exponentField - b.exponentField + soft_real::Bias,
                    a.significand);
  }

  // a / b for moderate operands, b's significand that of three: the
  // significand shifted up 64 bits over 3 * 2^62 is 4 x / 3, its exponent
  // normal even after the rounding's carry.
  static constexpr SoftReal ByThree(SoftReal a, SoftReal b) {
    constexpr std::uint64_t Three =
        soft_real::IntegerBit | (soft_real::IntegerBit >> 1);
    const std::uint64_t third = a.significand / 3;
    const std::uint64_t left = 4 * (a.significand % 3);
    const soft_real::Wide quotient =
        (static_cast<soft_real::Wide>(third) << 2) + left / 3;
    const std::uint64_t remainder = (left % 3) << 62;
    // The exponent field stays within 0x1FFF to 0x5FFE.
    const std::uint32_t sign = a.signField ^ b.signField;
    const std::uint32_t exponent =
        a.exponentField - b.exponentField + soft_real::Bias;
    if ((quotient >> 64) != 0) {
      return RoundModerate(sign, exponent,
                           static_cast<std::uint64_t>(quotient >> 1),
                           (static_cast<std::uint64_t>(quotient) << 63) |
                               (remainder != 0 ? 1 : 0));
    }
    // One quotient bit short, as in RoundQuotient: a third is never a tie.
    const std::uint64_t low = remainder == 0 ? 0
                              : remainder > Three - remainder
                                  ? soft_real::Half | 1
                                  : 1;
    return RoundModerate(sign, exponent - 1,
                         static_cast<std::uint64_t>(quotient), low);
  }

  [[gnu::noinline]] static constexpr SoftReal Sum(SoftReal a, SoftReal b,
                                                  bool subtract) {
    const bool bNegative = b.IsNegative() != subtract;
    if (a.Exponent() == soft_real::TopExponent ||
        b.Exponent() == soft_real::TopExponent) {
      if (a.IsNaN() || b.IsNaN()) {
        return NaNOf(a, b);
      }
      if (a.IsInfinite() && b.IsInfinite()) {
        return a.IsNegative() == bNegative ? a : DefaultNaN();
      }
      return a.IsInfinite() ? a : Infinity(bNegative);
    }
    if (b.IsZero()) {
      return a.IsZero() ? Zero(a.IsNegative() && bNegative) : a;
    }
    if (a.IsZero()) {
      return SoftReal(bNegative ? 0x8000u : 0u, b.exponentField, b.significand);
    }
    soft_real::Unpacked x = a.Unpack();
    soft_real::Unpacked y = b.Unpack();
    y.negative = bNegative;
    if (x.exponent < y.exponent ||
        (x.exponent == y.exponent && x.significand < y.significand)) {
      const soft_real::Unpacked larger = y;
      y = x;
      x = larger;
    }
    // One bit of headroom above the larger operand takes the carry.
    const soft_real::Wide big = static_cast<soft_real::Wide>(x.significand)
                                << 63;
    const soft_real::Wide small = soft_real::ShiftRightSticky(
        static_cast<soft_real::Wide>(y.significand) << 63,
        x.exponent - y.exponent);
    const soft_real::Wide sum =
        x.negative == y.negative ? big + small : big - small;
    if (sum == 0) {
      return SoftReal();
    }
    const int shift = soft_real::LeadingZeros(sum);
    return RoundWide(x.negative, x.exponent + 1 - shift, sum << shift);
  }

  [[gnu::noinline]] static constexpr SoftReal Product(SoftReal a, SoftReal b) {
    const bool negative = a.IsNegative() != b.IsNegative();
    if (a.IsNaN() || b.IsNaN()) {
      return NaNOf(a, b);
    }
    if (a.IsInfinite() || b.IsInfinite()) {
      return a.IsZero() || b.IsZero() ? DefaultNaN() : Infinity(negative);
    }
    if (a.IsZero() || b.IsZero()) {
      return Zero(negative);
    }
    const soft_real::Unpacked x = a.Unpack();
    const soft_real::Unpacked y = b.Unpack();
    soft_real::Wide product =
        static_cast<soft_real::Wide>(x.significand) * y.significand;
    std::int32_t exponent = x.exponent + y.exponent - soft_real::Bias + 1;
    if ((product >> 127) == 0) {
      product <<= 1;
      --exponent;
    }
    return RoundWide(negative, exponent, product);
  }

  [[gnu::noinline]] static constexpr SoftReal Quotient(SoftReal a, SoftReal b) {
    const bool negative = a.IsNegative() != b.IsNegative();
    if (a.IsNaN() || b.IsNaN()) {
      return NaNOf(a, b);
    }
    if (a.IsInfinite()) {
      return b.IsInfinite() ? DefaultNaN() : Infinity(negative);
    }
    if (b.IsInfinite()) {
      return Zero(negative);
    }
    if (b.IsZero()) {
      return a.IsZero() ? DefaultNaN() : Infinity(negative);
    }
    if (a.IsZero()) {
      return Zero(negative);
    }
    const soft_real::Unpacked x = a.Unpack();
    const soft_real::Unpacked y = b.Unpack();
    const std::int32_t exponent = x.exponent - y.exponent + soft_real::Bias;
    if (y.significand == soft_real::IntegerBit) {
      return RoundAndPack(negative, exponent, x.significand, 0);
    }
    const soft_real::Wide dividend = static_cast<soft_real::Wide>(x.significand)
                                     << 64;
    const soft_real::Wide quotient = dividend / y.significand;
    const std::uint64_t remainder =
        static_cast<std::uint64_t>(dividend - quotient * y.significand);
    return RoundQuotient(negative, exponent, quotient, remainder,
                         y.significand);
  }

  // Rounds the quotient of a significand shifted up 64 bits by another, of
  // 64 or 65 bits, its remainder saying what lies below.
  static constexpr SoftReal RoundQuotient(bool negative, std::int32_t exponent,
                                          soft_real::Wide quotient,
                                          std::uint64_t remainder,
                                          std::uint64_t divisor) {
    if ((quotient >> 64) != 0) {
      const std::uint64_t low = (static_cast<std::uint64_t>(quotient) << 63) |
                                (remainder != 0 ? 1 : 0);
      return RoundAndPack(negative, exponent,
                          static_cast<std::uint64_t>(quotient >> 1), low);
    }
    // One quotient bit short: the remainder against half the divisor says
    // what the next bit and the rest would be.
    const std::uint64_t rest = divisor - remainder;
    const std::uint64_t low = remainder == 0      ? 0
                              : remainder > rest  ? soft_real::Half | 1
                              : remainder == rest ? soft_real::Half
                                                  : 1;
    return RoundAndPack(negative, exponent - 1,
                        static_cast<std::uint64_t>(quotient), low);
  }

  // ProductPlus the whole way, kept apart so that its fast path stays short.
  [[gnu::noinline]] static constexpr SoftReal
  ProductThenSum(SoftReal a, SoftReal b, SoftReal c) {
    return a * b + c;
  }

  // Knuth's two-sum itself, for the cases the direct one leaves.
  [[gnu::noinline]] static constexpr SoftReal KnuthSum(SoftReal a, SoftReal b,
                                                       SoftReal &error) {
    const SoftReal sum = a + b;
    const SoftReal fromB = sum - a;
    error = (a - (sum - fromB)) + (b - fromB);
    return sum;
  }

  // WholeTimes the whole way.
  [[gnu::noinline]] static constexpr SoftReal ConvertedTimes(std::int64_t n,
                                                             SoftReal c) {
    return SoftReal(n) * c;
  }

  // Veltkamp's split itself, for the values the direct one leaves.
  [[gnu::noinline]] static constexpr SoftReal VeltkampSplit(SoftReal x,
                                                            SoftReal &low) {
    const SoftReal scaled = x * 4294967297LL;
    const SoftReal high = scaled - (scaled - x);
    low = x - high;
    return high;
  }

  static constexpr bool Less(SoftReal a, SoftReal b) {
    if (BothModerate(a, b)) {
      // Neither is a NaN or a zero: the sign, then the magnitude decides.
      const bool negative = a.IsNegative();
      if (a.signField != b.signField) {
        return negative;
      }
      if (a.exponentField != b.exponentField) {
        return (a.exponentField < b.exponentField) != negative;
      }
      return a.significand != b.significand &&
             (a.significand < b.significand) != negative;
    }
    if (a.IsNaN() || b.IsNaN() || (a.IsZero() && b.IsZero())) {
      return false;
    }
    if (a.IsNegative() != b.IsNegative()) {
      return a.IsNegative();
    }
    const bool magnitudeLess = a.Exponent() != b.Exponent()
                                   ? a.Exponent() < b.Exponent()
                                   : a.significand < b.significand;
    const bool magnitudeEqual =
        a.Exponent() == b.Exponent() && a.significand == b.significand;
    return a.IsNegative() ? !magnitudeLess && !magnitudeEqual : magnitudeLess;
  }

  template <typename Floating> static SoftReal FromFloating(Floating value) {
    const bool negative = std::signbit(value);
    if (std::isnan(value)) {
      return SoftReal(negative ? 0xFFFF : 0x7FFF,
                      soft_real::IntegerBit | soft_real::QuietBit);
    }
    if (std::isinf(value)) {
      return Infinity(negative);
    }
    if (value == 0) {
      return Zero(negative);
    }
    int exponent = 0;
    const Floating fraction = std::frexp(std::fabs(value), &exponent);
    const Floating scaled = std::ldexp(fraction, 64);
    const std::uint64_t high = static_cast<std::uint64_t>(scaled);
    const Floating rest = std::ldexp(scaled - static_cast<Floating>(high), 64);
    const std::uint64_t low = static_cast<std::uint64_t>(rest);
    const std::uint64_t sticky = rest != static_cast<Floating>(low) ? 1 : 0;
    return RoundAndPack(negative, exponent - 1 + soft_real::Bias, high,
                        low | sticky);
  }

  template <typename Floating> Floating ToFloating() const {
    if (IsNaN()) {
      return IsNegative() ? -std::numeric_limits<Floating>::quiet_NaN()
                          : std::numeric_limits<Floating>::quiet_NaN();
    }
    if (IsInfinite()) {
      return IsNegative() ? -std::numeric_limits<Floating>::infinity()
                          : std::numeric_limits<Floating>::infinity();
    }
    if (IsZero()) {
      return IsNegative() ? -Floating(0) : Floating(0);
    }
    const soft_real::Unpacked x = Unpack();
    const Floating magnitude = std::ldexp(static_cast<Floating>(x.significand),
                                          x.exponent - soft_real::Bias - 63);
    return x.negative ? -magnitude : magnitude;
  }

  std::uint64_t significand;
  // The exponent field and the sign, 0 or 0x8000, are kept apart: the
  // arithmetic takes each on its own, and masking them out of one field
  // at every use cost the step one instruction in thirty.
  std::uint32_t exponentField;
  std::uint32_t signField;
};

constexpr std::int64_t SoftReal::Nearest() const {
  constexpr std::int64_t Indefinite = std::numeric_limits<std::int64_t>::min();
  // From a half to 2^62 the whole part and the fraction are both in the
  // significand and the result fits; the rounding direction and the sign,
  // as good as random for a pixel's coordinate, are taken without a
  // branch.
  const int fieldPower = Exponent() - soft_real::Bias;
  if (static_cast<unsigned>(fieldPower + 1) <= 62) {
    const int shift = 63 - fieldPower;
    std::uint64_t whole = (significand >> 1) >> (shift - 1);
    const std::uint64_t fraction = significand << (64 - shift);
    const std::uint64_t towardsCarry = (soft_real::Half - 1) + (whole & 1);
    whole += soft_real::CarryOf(fraction, towardsCarry);
    const std::uint64_t negate = 0 - static_cast<std::uint64_t>(IsNegative());
    return static_cast<std::int64_t>((whole ^ negate) - negate);
  }
  if (Exponent() == soft_real::TopExponent) {
    return Indefinite;
  }
  if (IsZero()) {
    return 0;
  }
  const soft_real::Unpacked x = Unpack();
  const int power = x.exponent - soft_real::Bias;
  if (power >= 63) {
    return Indefinite;
  }
  if (power < -1) {
    return 0;
  }
  const int shift = 63 - power;
  std::uint64_t whole = shift == 64 ? 0 : x.significand >> shift;
  const std::uint64_t fraction =
      shift == 64 ? x.significand : x.significand << (64 - shift);
  if (fraction > soft_real::Half ||
      (fraction == soft_real::Half && (whole & 1) != 0)) {
    ++whole;
  }
  if (whole >= soft_real::IntegerBit) {
    return Indefinite;
  }
  const std::int64_t magnitude = static_cast<std::int64_t>(whole);
  return x.negative ? -magnitude : magnitude;
}

constexpr SoftReal SoftReal::SumWithError(SoftReal a, SoftReal b,
                                          SoftReal &error) {
  error = SoftReal();
  // Only a is tested, as in QuickSum.
  if (FromModerateLow(a) >= ModerateSpan) {
    if (b.IsZero() && a.IsNormal()) {
      return a;
    }
    if (a.IsZero() && b.IsNormal()) {
      return b;
    }
    return KnuthSum(a, b, error);
  }
  const int difference = a.Exponent() - b.Exponent();
  const bool aLarger = MagnitudeNotBelow(a, b, difference);
  const SoftReal large = aLarger ? a : b;
  const SoftReal small = aLarger ? b : a;
  const int distance = aLarger ? difference : -difference;
  if (distance > 63) {
    if (b.IsZero()) {
      return a;
    }
    if (distance > 65 && FromModerateLow(b) < ModerateSpan) {
      // The smaller operand leaves the larger one as it is (see QuickSum).
      error = small;
      return large;
    }
    return KnuthSum(a, b, error);
  }
  // Less than 64 binades from a moderate a, b is normal, and the sum and
  // its error normal and finite.
  // Exact in two words: the smaller operand's bits all stay above bit 0
  // of the second, as it lies at most 63 binades down.
  const std::uint64_t smallHigh = small.significand >> distance;
  const std::uint64_t smallLow = (small.significand << (63 - distance)) << 1;
  // The larger operand's sign and exponent, the exponent moved by the
  // carry or the normalising shift.
  const std::uint32_t sign = large.signField;
  std::uint32_t exponent = large.exponentField;
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  if (large.signField == small.signField) {
    const std::uint64_t sum = large.significand + smallHigh;
    const bool carry = sum < large.significand;
    // The bit that a carry pushes out of the second word is always 0.
    high = carry ? (sum >> 1) | soft_real::IntegerBit : sum;
    low = carry ? (sum << 63) | (smallLow >> 1) : smallLow;
    exponent += carry ? 1 : 0;
  } else {
    low = 0 - smallLow;
    high = large.significand - smallHigh - (smallLow != 0 ? 1 : 0);
    if ((high >> 63) == 0) {
      if (high == 0) {
        if (low == 0) {
          // Equal operands cancel, to +0 when rounding to nearest.
          return SoftReal();
        }
        // A difference within the second word is exact.
        const int lowShift = soft_real::LeadingZeros(low);
        return SoftReal(sign, exponent - 64 - static_cast<unsigned>(lowShift),
                        low << lowShift);
      }
      const int shift = soft_real::LeadingZeros(high);
      high = (high << shift) | (low >> (64 - shift));
      low <<= shift;
      exponent -= static_cast<std::uint32_t>(shift);
    }
  }
  // Up when low and the odd bit pass a half, taken from the carry flag:
  // a branch on it would be mispredicted as often as not.
  const bool up =
      soft_real::CarryOf(low, (soft_real::Half - 1) + (high & 1)) != 0;
  // Rounding up leaves the sum above the exact value by the low part's
  // complement.
  const std::uint64_t rest = up ? 0 - low : low;
  if (rest != 0) {
    const int restShift = soft_real::LeadingZeros(rest);
    error = SoftReal(up ? sign ^ 0x8000 : sign,
                     exponent - 64 - static_cast<unsigned>(restShift),
                     rest << restShift);
  }
  high += up ? 1 : 0;
  exponent += high == 0 ? 1 : 0;
  high = high == 0 ? soft_real::IntegerBit : high;
  return SoftReal(sign, exponent, high);
}

constexpr SoftReal SoftReal::WholeTimes(std::int64_t n, SoftReal c) {
  const std::uint64_t magnitude = soft_real::MagnitudeOf(n);
  if (n == 0 || (magnitude >> 32) != 0 || FromModerateLow(c) >= ModerateSpan ||
      static_cast<std::uint32_t>(c.significand) != 0) {
    return ConvertedTimes(n, c);
  }
  // Both factors fit in 32 bits, so their product in 64.
  const std::uint64_t product = magnitude * (c.significand >> 32);
  const int shift = soft_real::LeadingZeros(product);
  const std::uint32_t sign = (static_cast<std::uint32_t>(n >> 63) & 0x8000);
  return SoftReal(c.signField ^ sign,
                  c.exponentField + 32 - static_cast<unsigned>(shift),
                  product << shift);
}

constexpr SoftReal SoftReal::HighHalf(SoftReal x, SoftReal &low) {
  if (FromModerateLow(x) >= ModerateSpan) {
    return VeltkampSplit(x, low);
  }
  // With the significand t * 2^32 + r, the split's three roundings leave
  // t rounded by r to nearest, ties to even; its error r, or r - 2^32 where
  // t went up, is exact in `low`.
  constexpr std::uint64_t LowBits = 0xFFFFFFFF;
  const std::uint64_t rest = x.significand & LowBits;
  const std::uint64_t top = x.significand >> 32;
  const std::uint64_t up = (rest + (LowBits >> 1) + (top & 1)) >> 32;
  std::uint64_t high = (top + up) << 32;
  const std::uint32_t exponent = x.exponentField + (high == 0 ? 1 : 0);
  high = high == 0 ? soft_real::IntegerBit : high;
  const std::uint32_t sign = x.signField;
  const std::uint64_t error = up != 0 ? (LowBits + 1) - rest : rest;
  low = SoftReal();
  if (error != 0) {
    const int shift = soft_real::LeadingZeros(error);
    low = SoftReal(up != 0 ? sign ^ 0x8000 : sign,
                   x.exponentField - static_cast<unsigned>(shift),
                   error << shift);
  }
  return SoftReal(sign, exponent, high);
}

constexpr SoftReal SoftReal::ProductPlus(SoftReal a, SoftReal b, SoftReal c) {
  const soft_real::Words product =
      soft_real::NormalProduct(a.significand, b.significand);
  const std::int32_t productExponent =
      a.Exponent() + b.Exponent() - soft_real::Bias + 1 - product.shift;
  // Both normal, of opposite signs, the product's exponent normal and at
  // least three binades below c's, c itself away from the bottom: then the
  // sum is c less under a quarter of it, normal, and found in two words.
  const int distance = c.Exponent() - productExponent;
  if ((FromModerateLow(a) | FromModerateLow(b) | FromModerateLow(c)) >=
          ModerateSpan ||
      (a.signField ^ b.signField) == c.signField ||
      static_cast<unsigned>(distance - 3) > 60) {
    return ProductThenSum(a, b, c);
  }
  const soft_real::Words sum =
      soft_real::LessRoundedProduct(c.significand, product, distance);
  return RoundModerate(c.signField,
                       c.exponentField - static_cast<unsigned>(sum.shift),
                       sum.high, sum.low);
}

constexpr bool SoftReal::IsFallingSeries(const SoftReal *terms, int count) {
  for (int index = 0; index < count; ++index) {
    if (FromModerateLow(terms[index]) - 1 >= ModerateSpan - 1) {
      return false;
    }
    if (index == 0) {
      continue;
    }
    const int fall = terms[index - 1].Exponent() - terms[index].Exponent();
    if (terms[index - 1].signField == terms[index].signField ||
        fall < MinFall || fall > MaxFall) {
      return false;
    }
  }
  return true;
}

constexpr SoftReal SoftReal::FallingHorner(const SoftReal *terms, int count,
                                           SoftReal z) {
  // Each sum is its term less under a quarter of it, as the product lies
  // three binades or more below the term: so it keeps the term's sign,
  // and its exponent or one less. The next product then has the sum's
  // sign, the next term's other one, and lies the term's fall, less z's
  // power, within one binade below that term: from 3 to 63 binades for
  // every fall and power in range, as the step in words needs.
  constexpr int LowestPower = MaxFall - 62;
  constexpr int HighestPower = MinFall - 4;
  // A negative z fails the test too, its sign far above the span.
  if (((z.exponentField -
        static_cast<unsigned>(soft_real::Bias + LowestPower)) |
       z.signField) > static_cast<unsigned>(HighestPower - LowestPower)) {
    return Horner(terms, count, z);
  }
  std::int32_t exponent = terms[count - 1].Exponent();
  std::uint64_t significand = terms[count - 1].significand;
  const std::int32_t zExponent = z.Exponent() - soft_real::Bias + 1;
  VORLANTIS_UNROLLED
  for (int index = count - 2; index >= 0; --index) {
    const SoftReal c = terms[index];
    const soft_real::Words product =
        soft_real::NormalProduct(significand, z.significand);
    const int distance = c.Exponent() - (exponent + zExponent - product.shift);
    const UnpackedSum sum = StepInWords(c, product, distance);
    exponent = sum.exponent;
    significand = sum.significand;
  }
  return SoftReal(terms[0].signField, static_cast<std::uint32_t>(exponent),
                  significand);
}

constexpr SoftReal SoftReal::Horner(const SoftReal *terms, int count,
                                    SoftReal z) {
  SoftReal sum = terms[count - 1];
  int index = count - 2;
  // With z positive and moderate, each product has the sum's sign and a
  // normal exponent while the sum stays within a binade of a moderate
  // term: then the steps that ProductPlus takes in words go on with the
  // sum unpacked, each still checking its term's sign and distance.
  if (!z.IsNegative() &&
      (FromModerateLow(z) | FromModerateLow(sum)) < ModerateSpan) {
    std::uint32_t sign = sum.signField;
    std::int32_t exponent = sum.Exponent();
    std::uint64_t significand = sum.significand;
    const std::int32_t zExponent = z.Exponent() - soft_real::Bias + 1;
    for (; index >= 0; --index) {
      const SoftReal c = terms[index];
      const soft_real::Words product =
          soft_real::NormalProduct(significand, z.significand);
      const int distance =
          c.Exponent() - (exponent + zExponent - product.shift);
      if (FromModerateLow(c) - 1 >= ModerateSpan - 1 || sign == c.signField ||
          static_cast<unsigned>(distance - 3) > 60) {
        break;
      }
      const UnpackedSum step = StepInWords(c, product, distance);
      exponent = step.exponent;
      significand = step.significand;
      sign = c.signField;
    }
    sum = SoftReal(sign, static_cast<std::uint32_t>(exponent), significand);
  }
  for (; index >= 0; --index) {
    sum = ProductPlus(sum, z, terms[index]);
  }
  return sum;
}

inline SoftReal SoftReal::SquareRoot() const {
  if (IsNaN()) {
    return Quieted();
  }
  if (IsZero()) {
    return *this;
  }
  if (IsNegative()) {
    return DefaultNaN();
  }
  if (IsInfinite()) {
    return *this;
  }
  const soft_real::Unpacked x = Unpack();
  const int power = x.exponent - soft_real::Bias;
  // An even power of two outside the root: the radicand has 127 or 128 bits
  // and its root 64.
  const bool odd = (power & 1) != 0;
  const soft_real::Wide radicand = static_cast<soft_real::Wide>(x.significand)
                                   << (odd ? 64 : 63);
  // A first root from the double's, to about 2^11, then one correction
  // step from the remainder, then exact by whole steps.
  // Every conversion stays within 64 bits, which the processor does itself:
  // the estimate is kept below 2^64, and the first remainder, under 2^80,
  // goes to a double by its top bits.
  constexpr double Largest = 18446744073709549568.0;
  const double root64 =
      std::sqrt(static_cast<double>(x.significand) * (odd ? 1.0 : 0.5)) *
      4294967296.0;
  const double estimate = root64 < Largest ? root64 : Largest;
  soft_real::SignedWide root = static_cast<std::uint64_t>(estimate);
  soft_real::SignedWide remainder = static_cast<soft_real::SignedWide>(
      radicand -
      static_cast<soft_real::Wide>(root) * static_cast<soft_real::Wide>(root));
  const double correction =
      static_cast<double>(static_cast<std::int64_t>(remainder >> 32)) *
      4294967296.0 / (2.0 * static_cast<double>(estimate));
  // Newton's step lands on or just above the exact root, so its whole part
  // is the root's but in rare cases, where the steps below take over: the
  // offset makes the truncation a floor, without a branch on the sign.
  constexpr double Offset = 1048576.0;
  root += static_cast<std::int64_t>(correction + Offset) -
          static_cast<std::int64_t>(Offset);
  remainder = static_cast<soft_real::SignedWide>(
      radicand -
      static_cast<soft_real::Wide>(root) * static_cast<soft_real::Wide>(root));
  while (remainder < 0) {
    --root;
    remainder += 2 * root + 1;
  }
  while (remainder > 2 * root) {
    remainder -= 2 * root + 1;
    ++root;
  }
  // The root of an integer is never a half, so the remainder against the
  // root says on which side of the half the exact root lies: a direction as
  // good as random, taken without a branch. The radicand is below
  // (2^64 - 1/2)^2, so rounding up never carries out of the word.
  const std::uint64_t rounded =
      static_cast<std::uint64_t>(root) + (remainder > root ? 1 : 0);
  const int halfPower = power >= 0 ? power / 2 : -((1 - power) / 2);
  return SoftReal(0, static_cast<std::uint32_t>(halfPower + soft_real::Bias),
                  rounded);
}

constexpr SoftReal SoftReal::Remainder(SoftReal divisor) const {
  if (IsNaN() || divisor.IsNaN()) {
    return NaNOf(*this, divisor);
  }
  if (IsInfinite() || divisor.IsZero()) {
    return DefaultNaN();
  }
  if (divisor.IsInfinite() || IsZero()) {
    return *this;
  }
  const soft_real::Unpacked x = Unpack();
  const soft_real::Unpacked y = divisor.Unpack();
  if (x.exponent < y.exponent ||
      (x.exponent == y.exponent && x.significand < y.significand)) {
    return *this;
  }
  // Long division, one quotient bit per exponent step; only the remainder
  // is kept.
  soft_real::Wide rest = x.significand;
  for (std::int32_t step = x.exponent - y.exponent;; --step) {
    if (rest >= y.significand) {
      rest -= y.significand;
    }
    if (step == 0) {
      break;
    }
    rest <<= 1;
  }
  if (rest == 0) {
    return Zero(x.negative);
  }
  const int shift = soft_real::LeadingZeros(rest);
  return RoundWide(x.negative, y.exponent + 64 - shift, rest << shift);
}

namespace std {
template <> class numeric_limits<SoftReal> {
public:
  static constexpr bool is_specialized = true;
  static constexpr bool is_signed = true;
  static constexpr bool is_integer = false;
  static constexpr bool is_exact = false;
  static constexpr bool has_infinity = true;
  static constexpr bool has_quiet_NaN = true;
  static constexpr int radix = 2;
  static constexpr int digits = 64;
  static constexpr int min_exponent = -16381;
  static constexpr int max_exponent = 16384;
  static constexpr SoftReal min() {
    return SoftReal::FromBits(1, soft_real::IntegerBit);
  }
  static constexpr SoftReal max() {
    return SoftReal::FromBits(0x7FFE, ~std::uint64_t{0});
  }
  static constexpr SoftReal lowest() { return -max(); }
  static constexpr SoftReal epsilon() {
    return SoftReal::FromBits(soft_real::Bias - 63, soft_real::IntegerBit);
  }
  static constexpr SoftReal denorm_min() { return SoftReal::FromBits(0, 1); }
  static constexpr SoftReal infinity() { return SoftReal::Infinity(false); }
  static constexpr SoftReal quiet_NaN() {
    return SoftReal::FromBits(0x7FFF,
                              soft_real::IntegerBit | soft_real::QuietBit);
  }
};
} // namespace std
