// The software extended real against the x87 itself, on the hard cases of
// every operation and on a million random operand pairs each; and the
// constants that the software build takes from tables against the x87's
// library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "pattern_math.h"
#include "real_text.h"
#include "x87_agreement.h"

namespace {

using x87_agreement::Operation;

SoftReal X(long double value) { return x87_agreement::Soft(value); }

SoftReal Bits(std::uint16_t head, std::uint64_t significand) {
  return SoftReal::FromBits(head, significand);
}

constexpr std::uint64_t Top = std::uint64_t{1} << 63;
constexpr std::uint64_t AllOnes = ~std::uint64_t{0};
const SoftReal Largest = Bits(0x7FFE, AllOnes);
const SoftReal SmallestNormal = Bits(1, Top);
const SoftReal LargestSubnormal = Bits(0, Top - 1);
const SoftReal SmallestSubnormal = Bits(0, 1);
const SoftReal Infinity = Bits(0x7FFF, Top);
const SoftReal QuietNaN = Bits(0x7FFF, Top | (Top >> 1) | 0x1234);
const SoftReal OtherQuietNaN = Bits(0xFFFF, Top | (Top >> 1) | 0x99);
const SoftReal SignallingNaN = Bits(0x7FFF, Top | 0x5678);
const SoftReal One = X(1);
const SoftReal UnitAfterOne = X(0x1p-63L); // one unit in the last place of 1

struct HardCase {
  const char *name;
  Operation operation;
  SoftReal a, b;
};

const HardCase HardCases[] = {
    // Ties go to the even neighbour, above and below.
    {"tie down to even", Operation::Add, One, X(0x1p-64L)},
    {"tie up to even", Operation::Add, X(1 + 0x1p-63L), X(0x1p-64L)},
    {"just above a tie", Operation::Add, One, X(0x1p-64L + 0x1p-100L)},
    {"tie of a difference", Operation::Subtract, X(0x1p64L), X(0.5L)},
    {"tie of a product", Operation::Multiply, X(0x1.0000000000000002p0L),
     X(0x1.8p0L)},
    {"tie of a product of odd halves", Operation::Multiply,
     X(0x1.fffffffffffffffep0L), X(0x1.0000000000000002p0L)},
    {"carry out of the significand", Operation::Add, X(0x1.fffffffffffffffep0L),
     X(0x1p-63L)},
    {"quotient just below one", Operation::Divide, X(0x1.fffffffffffffffep0L),
     X(0x1.fffffffffffffffcp1L)},
    {"quotient of thirds", Operation::Divide, One, X(3)},
    {"quotient by a power of two", Operation::Divide, X(5), X(0.25L)},
    // Subnormal operands and results, and their rounding.
    {"subnormals add", Operation::Add, SmallestSubnormal, SmallestSubnormal},
    {"largest subnormal grows normal", Operation::Add, LargestSubnormal,
     SmallestSubnormal},
    {"normal less a subnormal", Operation::Subtract, SmallestNormal,
     SmallestSubnormal},
    {"half the smallest subnormal ties to zero", Operation::Multiply,
     SmallestSubnormal, X(0.5L)},
    {"one and a half subnormals tie to two", Operation::Multiply, Bits(0, 3),
     X(0.5L)},
    {"halving the smallest normal", Operation::Divide, SmallestNormal, X(2)},
    {"subnormal product rounds", Operation::Multiply, X(0x1.3p-16000L),
     X(0x1.7ffffffffp-420L)},
    {"subnormal times a large value", Operation::Multiply, LargestSubnormal,
     X(0x1p16000L)},
    {"subnormal quotient", Operation::Divide, X(0x1p-16000L), X(3e130L)},
    {"product of tiny values underflows to zero", Operation::Multiply,
     SmallestSubnormal, SmallestSubnormal},
    {"negative underflow keeps its sign", Operation::Multiply,
     -SmallestSubnormal, X(0.25L)},
    {"root of the smallest subnormal", Operation::SquareRoot, SmallestSubnormal,
     One},
    {"root of a subnormal", Operation::SquareRoot, LargestSubnormal, One},
    // Overflow to infinity, and the largest values that stay finite.
    {"largest doubled", Operation::Add, Largest, Largest},
    {"largest times two", Operation::Multiply, Largest, X(2)},
    {"largest over a half", Operation::Divide, -Largest, X(0.5L)},
    {"largest plus half a unit", Operation::Add, Largest, X(0x1p16319L)},
    {"largest plus less than half a unit", Operation::Add, Largest,
     X(0x1.fffffffffffffffep16318L)},
    {"largest less its unit", Operation::Subtract, Largest, X(0x1p16320L)},
    {"one over the smallest subnormal", Operation::Divide, One,
     SmallestSubnormal},
    {"root of the largest", Operation::SquareRoot, Largest, One},
    {"root of the widest significand at an even power", Operation::SquareRoot,
     Bits(0x3FFF, AllOnes), One},
    // Cancellation, and the signs of zeros.
    {"x less x", Operation::Subtract, X(1.25L), X(1.25L)},
    {"-x plus x", Operation::Add, X(-1.25L), X(1.25L)},
    {"-0 plus -0", Operation::Add, X(-0.0L), X(-0.0L)},
    {"-0 less 0", Operation::Subtract, X(-0.0L), X(0.0L)},
    {"0 less 0", Operation::Subtract, X(0.0L), X(0.0L)},
    {"-0 plus 0", Operation::Add, X(-0.0L), X(0.0L)},
    {"0 times -1", Operation::Multiply, X(0.0L), X(-1)},
    {"-0 over 5", Operation::Divide, X(-0.0L), X(5)},
    {"x plus -0", Operation::Add, LargestSubnormal, X(-0.0L)},
    {"-0 plus a subnormal", Operation::Add, X(-0.0L), -SmallestSubnormal},
    {"near cancellation", Operation::Subtract, X(1 + 0x1p-63L), One},
    {"cancellation across exponents", Operation::Subtract, One,
     X(1 - 0x1p-64L)},
    {"root of -0", Operation::SquareRoot, X(-0.0L), One},
    // Infinities and NaNs.
    {"inf less inf", Operation::Subtract, Infinity, Infinity},
    {"inf plus -inf", Operation::Add, Infinity, -Infinity},
    {"inf plus inf", Operation::Add, Infinity, Infinity},
    {"zero times inf", Operation::Multiply, X(0.0L), -Infinity},
    {"zero over zero", Operation::Divide, X(-0.0L), X(0.0L)},
    {"inf over inf", Operation::Divide, Infinity, -Infinity},
    {"one over -0", Operation::Divide, One, X(-0.0L)},
    {"one over inf", Operation::Divide, -One, Infinity},
    {"root of -1", Operation::SquareRoot, X(-1), One},
    {"root of inf", Operation::SquareRoot, Infinity, One},
    {"NaN plus one", Operation::Add, QuietNaN, One},
    {"one less a NaN", Operation::Subtract, One, OtherQuietNaN},
    {"signalling NaN made quiet", Operation::Multiply, SignallingNaN, One},
    {"quiet NaN before a signalling one", Operation::Add, SignallingNaN,
     OtherQuietNaN},
    {"the larger NaN", Operation::Divide, QuietNaN, OtherQuietNaN},
    {"the larger NaN, other order", Operation::Divide, OtherQuietNaN, QuietNaN},
    {"NaNs that differ in sign only", Operation::Add, QuietNaN, -QuietNaN},
    {"NaNs that differ in sign only, other order", Operation::Add, -QuietNaN,
     QuietNaN},
    {"root of a NaN", Operation::SquareRoot, -SignallingNaN, One},
    {"NaN compares unordered", Operation::Compare, QuietNaN, QuietNaN},
    {"zeros compare equal", Operation::Compare, X(-0.0L), X(0.0L)},
    {"subnormals compare", Operation::Compare, -SmallestSubnormal,
     SmallestSubnormal},
    {"infinities compare", Operation::Compare, -Infinity, Largest},
    {"negatives compare", Operation::Compare, X(-2), X(-3)},
    // The exact remainder that huge sines take.
    {"remainder of a huge value", Operation::Remainder, X(0x1p16000L),
     X(6.283185307179586477L)},
    {"remainder of a negative", Operation::Remainder, X(-1e30L), X(3)},
    {"remainder by zero", Operation::Remainder, One, X(0.0L)},
    {"remainder of inf", Operation::Remainder, Infinity, X(3)},
    {"remainder by inf", Operation::Remainder, X(-5), Infinity},
    {"remainder of a subnormal", Operation::Remainder, LargestSubnormal,
     X(0x1.8p-16440L)},
    // Rounding to an integer, at the halves and at the limits.
    {"half to even zero", Operation::Nearest, X(0.5L), One},
    {"minus a half to zero", Operation::Nearest, X(-0.5L), One},
    {"one and a half to two", Operation::Nearest, X(1.5L), One},
    {"tie at 2^62", Operation::Nearest, X(0x1p62L + 0.5L), One},
    {"largest integer", Operation::Nearest, X(0x1p63L - 1), One},
    {"2^63 is out of range", Operation::Nearest, X(0x1p63L), One},
    {"-2^63 is in range", Operation::Nearest, X(-0x1p63L), One},
    {"below -2^63", Operation::Nearest, X(-0x1p63L - 1), One},
    {"NaN to an integer", Operation::Nearest, QuietNaN, One},
    {"inf to an integer", Operation::Nearest, -Infinity, One},
    {"tiny to zero", Operation::Nearest, -SmallestSubnormal, One},
    // Conversions from the integer limits: the operand's bits are the
    // integers.
    {"from all ones", Operation::FromInteger, Bits(0, AllOnes), One},
    {"from the top bit", Operation::FromInteger, Bits(0, Top), One},
    {"from the largest int64", Operation::FromInteger, Bits(0, Top - 1), One},
    {"from the int32 limits", Operation::FromInteger, Bits(0, 0x80000000), One},
    {"from zero", Operation::FromInteger, Bits(0, 0), One},
    // Text as glibc prints the x87's values.
    {"text of zero", Operation::Text, X(-0.0L), One},
    {"text of a subnormal", Operation::Text, Bits(0x8000, 0x663278e62), One},
    {"text of the largest", Operation::Text, Largest, One},
    {"text of one", Operation::Text, One, One},
    {"text of a NaN", Operation::Text, OtherQuietNaN, One},
    {"text of inf", Operation::Text, -Infinity, One},
    {"text of the full turn", Operation::Text, X(6.283185307179586477L), One},
};

TEST(SoftReal, HardCasesAgreeWithTheX87) {
  for (const HardCase &c : HardCases) {
    EXPECT_EQ(x87_agreement::Disagreement(c.operation, c.a, c.b), "") << c.name;
  }
  EXPECT_EQ(x87_agreement::Disagreement(Operation::Add, One, UnitAfterOne), "");
}

class RandomOperands : public ::testing::TestWithParam<Operation> {};

TEST_P(RandomOperands, AMillionAgreeWithTheX87) {
  const x87_agreement::Tally tally =
      x87_agreement::CheckRandom(GetParam(), 20261220, 1000000, 4);
  EXPECT_EQ(tally.checked, 1000000U);
  EXPECT_EQ(tally.disagreements, 0U) << tally.first;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, RandomOperands, ::testing::ValuesIn(x87_agreement::Operations),
    [](const ::testing::TestParamInfo<Operation> &operation) {
      std::string name = x87_agreement::NameOf(operation.param);
      for (char &letter : name) {
        letter = letter == '-' ? '_' : letter;
      }
      return name;
    });

bool SameBits(SoftReal a, SoftReal b) {
  return a.Head() == b.Head() && a.Significand() == b.Significand();
}

// The software two-sum computes its pair directly; it must be the pair that
// Knuth's formula gives on the x87, cancellations and far operands included.
TEST(SoftReal, SumWithErrorIsTheX87sTwoSum) {
  real_operands::OperandSource source{20261221};
  for (int pair = 0; pair < 1000000; ++pair) {
    const SoftReal a = source.Any();
    const SoftReal b = source.Near(a);
    SoftReal error;
    const SoftReal sum = SoftReal::SumWithError(a, b, error);
    const sine::Split<long double> native =
        sine::ExactSum(x87_agreement::Native(a), x87_agreement::Native(b));
    ASSERT_TRUE(SameBits(sum, X(native.high)) && SameBits(error, X(native.low)))
        << RealText(a) << " + " << RealText(b);
  }
}

// Operands of opposite signs whose significands share their top bits, at
// the same exponent or one apart: the difference falls a binade or more,
// often into what was the lower word.
testing::AssertionResult IsTheX87sTwoSum(SoftReal a, SoftReal b) {
  SoftReal error;
  const SoftReal sum = SoftReal::SumWithError(a, b, error);
  const sine::Split<long double> native =
      sine::ExactSum(x87_agreement::Native(a), x87_agreement::Native(b));
  if (SameBits(sum, X(native.high)) && SameBits(error, X(native.low))) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << RealText(a) << " + " << RealText(b);
}

// Operands of opposite signs whose significands share their top bits, at
// the same exponent or one apart: the difference falls a binade or more.
// Only a power of two less the largest significand a binade below leaves
// a difference in what was the lower word alone.
TEST(SoftReal, SumWithErrorOfCancellingOperandsIsTheX87s) {
  ASSERT_TRUE(IsTheX87sTwoSum(One, Bits(0xBFFE, AllOnes)));
  ASSERT_TRUE(IsTheX87sTwoSum(Bits(0xBFFE, AllOnes), One));
  ASSERT_TRUE(IsTheX87sTwoSum(Bits(0xC123, Top), Bits(0x4122, AllOnes)));
  real_operands::OperandSource source{20261224};
  for (int pair = 0; pair < 1000000; ++pair) {
    const std::uint64_t bits = source.Next();
    const SoftReal a = SoftReal::FromBits(
        static_cast<std::uint16_t>(((bits >> 8) & 0x8000) |
                                   (0x3FF0 + (bits >> 16) % 32)),
        source.Next() | Top);
    const int keep = static_cast<int>(bits % 64);
    const std::uint64_t lowMask = keep == 0 ? AllOnes : (Top >> (keep - 1)) - 1;
    const std::uint64_t significand =
        (a.Significand() & ~lowMask) | (source.Next() & lowMask) | Top;
    const int apart = static_cast<int>((bits >> 6) % 3) - 1;
    const SoftReal b = SoftReal::FromBits(
        static_cast<std::uint16_t>((a.Head() ^ 0x8000) + apart), significand);
    ASSERT_TRUE(IsTheX87sTwoSum(a, b));
  }
}

// A polynomial's step in one: it must round twice, as the x87 does. The
// third operand is often near the product, with either sign.
TEST(SoftReal, ProductPlusRoundsAsTheX87Does) {
  real_operands::OperandSource source{20261223};
  for (int triple = 0; triple < 1000000; ++triple) {
    const SoftReal a = source.Any();
    const SoftReal b = source.Near(SoftReal::FromBits(0x3FFE, Top));
    const SoftReal c = source.Near(a * b);
    const long double native =
        x87_agreement::Native(a) * x87_agreement::Native(b) +
        x87_agreement::Native(c);
    ASSERT_TRUE(SameBits(SoftReal::ProductPlus(a, b, c), X(native)))
        << RealText(a) << " * " << RealText(b) << " + " << RealText(c);
  }
}

// Division by three times a power of two, as the cosine's z / 6, has its own
// path, which random divisors almost never take.
TEST(SoftReal, QuotientsByThreeTimesAPowerOfTwoAgreeWithTheX87) {
  real_operands::OperandSource source{20261224};
  for (int pair = 0; pair < 1000000; ++pair) {
    const SoftReal a = source.Any();
    const std::uint64_t choice = source.Next();
    const std::uint16_t head = static_cast<std::uint16_t>(
        (choice & 0x8000) | (1 + (choice >> 16) % 0x7FFE));
    const SoftReal b = Bits(head, Top | (Top >> 1));
    EXPECT_EQ(x87_agreement::Disagreement(Operation::Divide, a, b), "");
  }
}

// Comparisons and quotients by a power of two or three times one take
// their own paths where both operands lie in the fast paths' window:
// there, with either sign, heads alike and values equal, they must give
// the x87's.
TEST(SoftReal, ModerateComparisonsAndQuotientsAgreeWithTheX87) {
  real_operands::OperandSource source{20261226};
  const auto moderateHead = [](std::uint64_t bits) {
    return static_cast<std::uint16_t>((bits & 0x8000) |
                                      (0x3000 + (bits >> 16) % 0x2000));
  };
  for (int pair = 0; pair < 1000000; ++pair) {
    const std::uint64_t choice = source.Next();
    const SoftReal a = Bits(moderateHead(choice), source.Next() | Top);
    const std::uint16_t head =
        (choice >> 32) % 2 == 0 ? a.Head() : moderateHead(source.Next());
    const std::uint64_t change =
        (choice >> 40) % 4 == 0 ? 0 : source.Next() >> (choice >> 48) % 64;
    const SoftReal b = Bits(head, (a.Significand() ^ change) | Top);
    EXPECT_EQ(x87_agreement::Disagreement(Operation::Compare, a, b), "");
    const SoftReal three = Bits(moderateHead(choice >> 8), Top | (Top >> 1));
    EXPECT_EQ(x87_agreement::Disagreement(Operation::Divide, a, three), "");
    const SoftReal power = Bits(moderateHead(choice >> 24), Top);
    EXPECT_EQ(x87_agreement::Disagreement(Operation::Divide, a, power), "");
  }
}

// The fast paths of the operators serve exponents from 0x3000 to 0x4FFF
// and leave the rest to the general ones, the sums' paths also a second
// operand near the window beside a first one in it; on both sides of
// either edge, and across it, every operation and the two-sum must still
// give the x87's bits.
TEST(SoftReal, OperandsAtTheFastPathsEdgesAgreeWithTheX87) {
  const Operation operations[] = {Operation::Add, Operation::Subtract,
                                  Operation::Multiply, Operation::Divide};
  real_operands::OperandSource source{20261225};
  for (int pair = 0; pair < 1000000; ++pair) {
    const std::uint64_t choice = source.Next();
    const int edge = (choice & 1) != 0 ? 0x3000 : 0x5000;
    const SoftReal a =
        Bits(static_cast<std::uint16_t>(((choice >> 1) & 0x8000) |
                                        (edge - 3 + (choice >> 20) % 6)),
             source.Next() | Top);
    const SoftReal b = (choice & 2) != 0 ? source.Near(a) : source.Any();
    const Operation operation = operations[(choice >> 8) % 4];
    ASSERT_EQ(x87_agreement::Disagreement(operation, a, b), "");
    ASSERT_TRUE(IsTheX87sTwoSum(a, b));
  }
}

// The cosine's split of its argument into halves is computed directly in
// software; it must give the pair that Veltkamp's formula gives on the x87,
// ties to 32 bits and carries out of the high half included.
TEST(SoftReal, HighHalfIsTheX87sVeltkampSplit) {
  real_operands::OperandSource source{20261226};
  for (int count = 0; count < 1000000; ++count) {
    const SoftReal any = source.Any();
    const std::uint64_t choice = source.Next();
    std::uint64_t significand = any.Significand();
    const bool normal =
        (any.Head() & 0x7FFF) != 0 && (any.Head() & 0x7FFF) != 0x7FFF;
    switch (normal ? choice % 4 : 3) {
    case 0: // a tie to 32 bits
      significand = (significand & ~std::uint64_t{0xFFFFFFFF}) | 0x80000000;
      break;
    case 1: // the high half all ones, so that rounding carries
      significand |= ~std::uint64_t{0xFFFFFFFF};
      break;
    case 2: // nothing below the high half
      significand &= ~std::uint64_t{0xFFFFFFFF};
      break;
    default:
      break;
    }
    const SoftReal x = Bits(any.Head(), significand);
    SoftReal low;
    const SoftReal high = SoftReal::HighHalf(x, low);
    const sine::Split<long double> native =
        sine::HalvesOf(x87_agreement::Native(x));
    ASSERT_TRUE(SameBits(high, X(native.high)) && SameBits(low, X(native.low)))
        << RealText(x);
  }
}

// The series' sums keep their value unpacked from term to term, with no
// check per step for z from 2^-53 to below 2; for arguments in and out of
// that window and of the sine's range they must round every step as the
// x87 does.
TEST(SoftReal, HornerSumsAsTheX87Does) {
  real_operands::OperandSource source{20261227};
  for (int count = 0; count < 1000000; ++count) {
    const std::uint64_t choice = source.Next();
    // Mostly what the sine gives its series, from 0 to about 0.62, and
    // past both ends of the window.
    const SoftReal z = choice % 8 == 0
                           ? source.Any()
                           : Bits(static_cast<std::uint16_t>(
                                      soft_real::Bias + 1 - (choice >> 8) % 82),
                                  source.Next() | Top);
    const long double native = x87_agreement::Native(z);
    const bool sine = (choice & 0x10) != 0;
    const SoftReal soft = sine ? sine::SumOf<sine::SineSeries<SoftReal>>(z)
                               : sine::SumOf<sine::CosineSeries<SoftReal>>(z);
    const long double formula =
        sine ? sine::SumOf<sine::SineSeries<long double>>(native)
             : sine::SumOf<sine::CosineSeries<long double>>(native);
    ASSERT_TRUE(SameBits(soft, X(formula))) << RealText(z);
    // The general sum, as a series of other terms would take it.
    ASSERT_TRUE(
        SameBits(SoftReal::Horner(sine ? sine::SineSeries<SoftReal>.terms
                                       : sine::CosineSeries<SoftReal>.terms,
                                  9, z),
                 X(formula)))
        << RealText(z);
  }
}

// The quarter turns' exact products come straight from the integer; they
// must be the x87's products of the converted integer, for integers too
// wide for that and constants of more bits included.
TEST(SoftReal, WholeTimesIsTheX87sProduct) {
  real_operands::OperandSource source{20261228};
  for (int count = 0; count < 1000000; ++count) {
    const std::uint64_t choice = source.Next();
    const std::int64_t magnitude = static_cast<std::int64_t>(
        source.Next() >> (choice % 8 == 0 ? 1 : 30 + (choice >> 8) % 34));
    const std::int64_t n = (choice & 0x10) != 0 ? -magnitude : magnitude;
    const SoftReal any = source.Any();
    const SoftReal c =
        (choice & 0x20) != 0
            ? any
            : Bits(any.Head(), any.Significand() & ~std::uint64_t{0xFFFFFFFF});
    const long double native =
        static_cast<long double>(n) * x87_agreement::Native(c);
    ASSERT_TRUE(SameBits(SoftReal::WholeTimes(n, c), X(native)))
        << n << " * " << RealText(c);
  }
}

// From a half to 2^62 the rounding to an integer has a path of its own;
// across that range and past both ends of it, ties included, it must give
// what llrint gives on the x87.
TEST(SoftReal, NearestIntegersAreTheX87s) {
  real_operands::OperandSource source{20261229};
  for (int count = 0; count < 1000000; ++count) {
    const std::uint64_t choice = source.Next();
    const int power = static_cast<int>((choice >> 8) % 68) - 3;
    std::uint64_t significand = source.Next() | Top;
    if ((choice & 0x10) != 0 && power >= 0 && power < 63) {
      // A tie: nothing below the half.
      significand =
          (significand & ~(AllOnes >> (power + 1))) | (Top >> (power + 1));
    }
    const SoftReal x =
        Bits(static_cast<std::uint16_t>(((choice & 1) << 15) |
                                        (soft_real::Bias + power)),
             significand);
    ASSERT_EQ(x87_agreement::Disagreement(Operation::Nearest, x, x), "")
        << RealText(x);
  }
}

// The cosine doubles its high half by the exponent alone, and takes 1 less
// half its square with the error as the two-sum's pair below a half; both
// must give the bits of the formulas they stand for on the x87.
TEST(SoftReal, TwiceAndOneLessAreTheX87sFormulas) {
  real_operands::OperandSource source{20261230};
  for (int count = 0; count < 1000000; ++count) {
    const std::uint64_t choice = source.Next();
    // Mostly what the cosine gives, from 0 to about 0.31.
    const SoftReal x =
        choice % 8 == 0
            ? source.Any()
            : Bits(static_cast<std::uint16_t>(soft_real::Bias - 2 -
                                              (choice >> 8) % 100),
                   // often exact in 1 - x, with zeros at the bottom
                   (source.Next() & (AllOnes << (choice >> 16) % 64)) | Top);
    const long double native = x87_agreement::Native(x);
    ASSERT_TRUE(SameBits(sine::Twice(x), X(sine::Twice(native))))
        << RealText(x);
    const sine::Split<SoftReal> soft = sine::OneLess(x);
    const sine::Split<long double> formula = sine::OneLess(native);
    ASSERT_TRUE(SameBits(soft.high, X(formula.high)) &&
                SameBits(soft.low, X(formula.low)))
        << RealText(x);
  }
}

// The sine has its own shortcuts in software; every path of it must give
// the x87's bits, the reductions of huge arguments among them.
TEST(Sine, SoftwareGivesTheX87sBits) {
  real_operands::OperandSource source{20261222};
  for (int count = 0; count < 200000; ++count) {
    const SoftReal any = source.Any();
    const SoftReal x =
        count % 64 == 0 ? any : RemainderOf(any, SoftReal::Scaled(1, 12));
    ASSERT_TRUE(SameBits(Sine(x), X(Sine(x87_agreement::Native(x)))))
        << RealText(x);
  }
}

// The turn's sine and cosine are a table in every build; they must be what
// the x87's library gives.
TEST(TurnFor, IsTheLibrarysSineAndCosine) {
  for (int symmetry = 3; symmetry <= 5; ++symmetry) {
    const long double angle = static_cast<long double>(FullTurn) / symmetry;
    EXPECT_EQ(static_cast<long double>(TurnFor(symmetry).sin), std::sin(angle))
        << symmetry;
    EXPECT_EQ(static_cast<long double>(TurnFor(symmetry).cos), std::cos(angle))
        << symmetry;
  }
}

// Compile-time arithmetic rounds as the run-time arithmetic does.
TEST(SoftReal, ConstantsFoldAsTheyRunAtRunTime) {
  constexpr SoftReal third = SoftReal(1) / 3;
  static_assert(third * 3 == 1, "a third times three rounds to one");
  EXPECT_EQ(x87_agreement::Native(third), 1.0L / 3);
  constexpr SoftReal scale = SoftReal::Scaled(0x999999999999999a, -66);
  EXPECT_EQ(x87_agreement::Native(scale), 0.15L);
}

} // namespace
