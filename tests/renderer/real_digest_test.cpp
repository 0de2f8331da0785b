// Every operation of Real on the same random operands, digested: the
// figures below are the x87's, so a build whose Real is the software type,
// on any processor, must give the very same results.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "real_operands.h"
#include "real_text.h"
#include "sine.h"

namespace {

// The operand's 80 bits as a Real, NaN payloads included.
[[maybe_unused]] SoftReal AsReal(SoftReal value, SoftReal *) { return value; }

[[maybe_unused]] long double AsReal(SoftReal value, long double *) {
  return real_operands::LongDoubleOfBits(value);
}

Real AsReal(SoftReal value) {
  return AsReal(value, static_cast<Real *>(nullptr));
}

// FNV-1a over the results' text, which is the same in every build.
struct Digest {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  void Add(const std::string &text) {
    for (const char letter : text + ";") {
      hash = (hash ^ static_cast<unsigned char>(letter)) * 0x100000001b3ULL;
    }
  }
};

enum class Kind {
  Add,
  Subtract,
  Multiply,
  Divide,
  Root,
  Remainder,
  Round,
  Order,
  Sine
};

std::string ResultOf(Kind kind, Real a, Real b) {
  switch (kind) {
  case Kind::Add:
    return RealText(a + b);
  case Kind::Subtract:
    return RealText(a - b);
  case Kind::Multiply:
    return RealText(a * b);
  case Kind::Divide:
    return RealText(a / b);
  case Kind::Root:
    return RealText(SquareRoot(a));
  case Kind::Remainder:
    return RealText(RemainderOf(a, b));
  case Kind::Round:
    return std::to_string(NearestInteger(a));
  case Kind::Order:
    return std::string(a < b ? "<" : "") + (a == b ? "=" : "") +
           (a > b ? ">" : "") + (a <= b ? "l" : "") + (a >= b ? "g" : "");
  case Kind::Sine:
    // Arguments an orbit makes, and a few beyond.
    return RealText(Sine(RemainderOf(a, ExactReal(1, 31))));
  }
  return "";
}

std::uint64_t DigestOf(Kind kind) {
  real_operands::OperandSource source{static_cast<std::uint64_t>(kind) + 77};
  Digest digest;
  for (int pair = 0; pair < 100000; ++pair) {
    const SoftReal a = source.Any();
    const SoftReal b = source.Near(a);
    digest.Add(ResultOf(kind, AsReal(a), AsReal(b)));
  }
  return digest.hash;
}

struct DigestCase {
  const char *name;
  Kind kind;
  std::uint64_t x87;
};

const DigestCase Cases[] = {
    {"add", Kind::Add, 0xb6577f40612a2580},
    {"subtract", Kind::Subtract, 0x0d54309598b03eaf},
    {"multiply", Kind::Multiply, 0x195824ff237d02af},
    {"divide", Kind::Divide, 0x7a453ac143c5e1b9},
    {"root", Kind::Root, 0xcd3b9a737765620c},
    {"remainder", Kind::Remainder, 0x738f87c1a3d1b3e2},
    {"round", Kind::Round, 0x1c493acf70ffdbd9},
    {"order", Kind::Order, 0xaa0e5fb605698890},
    {"sine", Kind::Sine, 0x20a69b61e5fc4b1e},
};

TEST(Real, EveryOperationGivesTheX87sResults) {
  for (const DigestCase &c : Cases) {
    EXPECT_EQ(DigestOf(c.kind), c.x87)
        << c.name << ": 0x" << std::hex << DigestOf(c.kind);
  }
}

} // namespace
