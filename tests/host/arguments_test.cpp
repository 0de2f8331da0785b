// The command-line splitter, the upper-casing, the integer reader and the
// mode letter: pure functions, tested by tables.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arguments.h"
#include "named_case.h"

namespace {

using Arguments = std::vector<std::string>;

// The first string of a row initialises the NamedCase base, so the command line and the arguments
// it must split into follow it.
struct SplitCase : support::NamedCase {
  std::string line;
  Arguments expected;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, SplitsTheWholeLine) {
  // Comparing whole vectors checks the number and order of arguments as well as their text, so a
  // stray or lost empty argument fails too.
  EXPECT_EQ(SplitArguments(GetParam().line.c_str()), GetParam().expected);
}

// Builds text around the 4096-character limit on one argument. The parentheses matter: braces
// would select the initializer-list constructor instead of the repeat count.
std::string Long(std::size_t count, char c = 'a') {
  return std::string(count, c);
}

// Bytes from 0x01 up to the space separate arguments; 0x7F and the high bytes do not. Literals are
// broken after a hex escape because it would otherwise swallow a following hex digit such as b or
// c. Empty quote pairs vanish, but a lone quote at the end yields an empty argument. Past 4096
// characters, unquoted text carries on as the next argument, while quoted text is dropped up to
// the closing quote: 4000 a's and 200 b's keep 96 b's and lose 104.
INSTANTIATE_TEST_SUITE_P(
    Rules, SplitTest,
    ::testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"OnlySeparators", " \t\r\n", {}},
        SplitCase{"ProgramOnly", "saver.scr", {"saver.scr"}},
        SplitCase{"ProgramAndMode", "saver.scr /s", {"saver.scr", "/s"}},
        SplitCase{"RunsOfSpaces", "  a   b  ", {"a", "b"}},
        SplitCase{"TabsAndControlCharacters",
                  "a\tb\x01"
                  "c\x1f"
                  "d\ne",
                  {"a", "b", "c", "d", "e"}},
        SplitCase{"HighBytesAreNotSeparators",
                  "a\xa0"
                  "b \xff",
                  {"a\xa0"
                   "b",
                   "\xff"}},
        SplitCase{"DeleteIsNotASeparator",
                  "a\x7f"
                  "b",
                  {"a\x7f"
                   "b"}},
        SplitCase{"QuotedSpaces",
                  "\"C:\\Program Files\\saver.scr\" /p 456",
                  {"C:\\Program Files\\saver.scr", "/p", "456"}},
        SplitCase{"QuoteInsideArgument", "a\"b c\"d e", {"ab cd", "e"}},
        SplitCase{"UnclosedQuoteRunsToTheEnd", "a \"b c", {"a", "b c"}},
        SplitCase{"EmptyPairAtStartIsSkipped", "a \"\" b", {"a", "b"}},
        SplitCase{"SeveralEmptyPairsAtStart", "\"\" \"\"\"\" a", {"a"}},
        SplitCase{"EmptyPairThenQuotedText", "\"\"\"x y\"", {"x y"}},
        SplitCase{"EmptyPairInsideArgumentIsDropped", "a\"\"b", {"ab"}},
        SplitCase{"LoneQuoteAtEndIsAnEmptyArgument", "a \"", {"a", ""}},
        SplitCase{"QuotedSeparatorOnly", "a \" \"", {"a", " "}},
        SplitCase{"LimitOutsideQuotesStartsNextArgument",
                  Long(4096) + "bc d",
                  {Long(4096), "bc", "d"}},
        SplitCase{
            "ExactLimitIsOneArgument", Long(4096) + " b", {Long(4096), "b"}},
        SplitCase{"LimitInsideQuotesDropsRestOfStretch",
                  "p \"" + Long(4000) + Long(200, 'b') + "\" next",
                  {"p", Long(4000) + Long(96, 'b'), "next"}},
        SplitCase{"LimitInsideUnclosedQuote", "\"" + Long(5000), {Long(4096)}},
        SplitCase{"TextAfterCutQuotedStretchStartsNextArgument",
                  "\"" + Long(5000) + "\"tail",
                  {Long(4096), "tail"}}),
    support::CaseName());

// An index past the end gives an empty string, even for an empty list, so a caller can ask for the
// mode or the handle without checking the count first.
TEST(ArgumentAtTest, MissingArgumentsReadAsEmpty) {
  const Arguments arguments = {"saver.scr", "/p"};
  EXPECT_EQ(ArgumentAt(arguments, 0), "saver.scr");
  EXPECT_EQ(ArgumentAt(arguments, 1), "/p");
  EXPECT_EQ(ArgumentAt(arguments, 2), "");
  EXPECT_EQ(ArgumentAt({}, 1), "");
}

// The backquote and the opening brace sit just outside a to z, so a range one too wide would alter
// them. High bytes must stay as they are, which rules out locale-dependent conversion.
TEST(UpperCaseTest, OnlyLettersAToZChange) {
  EXPECT_EQ(UpperCase("/s-p:az{}`@"), "/S-P:AZ{}`@");
  EXPECT_EQ(UpperCase("\xe9\xe0\xff"), "\xe9\xe0\xff");
  EXPECT_EQ(UpperCase(""), "");
}

// Rejected text also reads as 0, so the result alone cannot tell a bad number from a real zero.
struct IntegerCase {
  std::string text;
  std::int32_t expected;
};

class ReadIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ReadIntegerTest, ReadsExactlyTheListedForms) {
  // These suites have no name generator, so the quoted text identifies a failing row and makes its
  // spaces visible.
  EXPECT_EQ(ReadInteger(GetParam().text), GetParam().expected)
      << "text: \"" << GetParam().text << "\"";
}

// Decimal text is a signed value, but hex text is a 32-bit pattern: $80000000 gives INT32_MIN and
// $FFFFFFFF gives -1. Leading zeros do not count towards the width. $1C8 is 256 + 192 + 8 = 456.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ReadIntegerTest,
    ::testing::Values(
        IntegerCase{"456", 456}, IntegerCase{"+456", 456},
        IntegerCase{"-456", -456}, IntegerCase{"0", 0}, IntegerCase{"-0", 0},
        IntegerCase{"000456", 456}, IntegerCase{"   456", 456},
        IntegerCase{"2147483647", 2147483647},
        IntegerCase{"-2147483648", INT32_MIN}, IntegerCase{"$1C8", 456},
        IntegerCase{"$1c8", 456}, IntegerCase{"x1C8", 456},
        IntegerCase{"X1c8", 456}, IntegerCase{"0x1c8", 456},
        IntegerCase{"0X1C8", 456}, IntegerCase{"  0x1c8", 456},
        IntegerCase{"0x00000000001c8", 456},
        IntegerCase{"$7FFFFFFF", 2147483647},
        IntegerCase{"$80000000", INT32_MIN}, IntegerCase{"$FFFFFFFF", -1},
        IntegerCase{"0xffffffff", -1}, IntegerCase{"0x1a00007", 0x1a00007},
        IntegerCase{"$aBcDeF", 0xabcdef}));

// Leading spaces are allowed, but a leading tab, trailing text or a sign before a hex prefix makes
// the whole text 0. Values one beyond either decimal limit, and $100000000, which needs 33 bits,
// give 0 instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Rejected, ReadIntegerTest,
    ::testing::Values(
        IntegerCase{"", 0}, IntegerCase{"   ", 0}, IntegerCase{"+", 0},
        IntegerCase{"-", 0}, IntegerCase{"$", 0}, IntegerCase{"x", 0},
        IntegerCase{"0x", 0}, IntegerCase{"456x", 0}, IntegerCase{"456 ", 0},
        IntegerCase{"\t456", 0}, IntegerCase{"4 56", 0},
        IntegerCase{"2147483648", 0}, IntegerCase{"-2147483649", 0},
        IntegerCase{"99999999999999999999999", 0}, IntegerCase{"-0x1c8", 0},
        IntegerCase{"+0x1c8", 0}, IntegerCase{"-$1C8", 0},
        IntegerCase{"+$1C8", 0}, IntegerCase{"$100000000", 0},
        IntegerCase{"0x1g", 0}, IntegerCase{"$1C8 ", 0},
        IntegerCase{"00x1c8", 0}, IntegerCase{"0b101", 0},
        IntegerCase{"1e3", 0}, IntegerCase{"++1", 0}, IntegerCase{"- 1", 0},
        IntegerCase{"1C8", 0}, IntegerCase{"/p", 0}));

struct ModeCase {
  std::string argument;
  std::string mode;
};

class ModeTest : public ::testing::TestWithParam<ModeCase> {};

// The first character is skipped whatever it is, so "xs" selects S just as "/s" does.
TEST_P(ModeTest, KeepsTheUpperCasedSecondCharacter) {
  EXPECT_EQ(ModeFromArgument(GetParam().argument), GetParam().mode)
      << "argument: \"" << GetParam().argument << "\"";
}

// Text after the second character is ignored, so "/p:456" yields only P and its number is lost.
// Fewer than two characters give an empty mode.
INSTANTIATE_TEST_SUITE_P(
    Table, ModeTest,
    ::testing::Values(ModeCase{"/s", "S"}, ModeCase{"/S", "S"},
                      ModeCase{"-s", "S"}, ModeCase{"xs", "S"},
                      ModeCase{"/a", "A"}, ModeCase{"/p", "P"},
                      ModeCase{"-P", "P"}, ModeCase{"/p:456", "P"},
                      ModeCase{"/c", "C"}, ModeCase{"/c:567", "C"},
                      ModeCase{"/", ""}, ModeCase{"s", ""}, ModeCase{"", ""},
                      ModeCase{"//", "/"}, ModeCase{"/\xe9", "\xe9"}));

// Where UINT_PTR has 64 bits, a negative integer must be widened without its sign: -1 becomes
// 0xFFFFFFFF, not sixty-four set bits.
TEST(HandleFromIntegerTest, KeepsTheThirtyTwoBitPattern) {
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(HandleFromInteger(456)), 456u);
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(HandleFromInteger(0)), 0u);
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(HandleFromInteger(-1)), 0xFFFFFFFFu);
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(HandleFromInteger(INT32_MIN)),
            0x80000000u);
}

} // namespace
