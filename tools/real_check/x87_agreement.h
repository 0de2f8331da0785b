// The software extended real against the x87 itself: one operation applied
// to the same operands both ways, the results compared bit for bit. Only
// where long double is the x87's format.
#pragma once

#include <cstdint>
#include <string>

#include "real_operands.h"
#include "soft_real.h"

namespace x87_agreement {

enum class Operation {
  Add,
  Subtract,
  Multiply,
  Divide,
  SquareRoot,
  Remainder,
  Nearest,
  Compare,
  FromInteger,
  Text,
};

constexpr Operation Operations[] = {
    Operation::Add,     Operation::Subtract,   Operation::Multiply,
    Operation::Divide,  Operation::SquareRoot, Operation::Remainder,
    Operation::Nearest, Operation::Compare,    Operation::FromInteger,
    Operation::Text};

const char *NameOf(Operation operation);

// The same 80 bits as the other type.
long double Native(SoftReal value);
SoftReal Soft(long double value);

// Empty when both ways agree; else what each gave.
std::string Disagreement(Operation operation, SoftReal a, SoftReal b);

using real_operands::OperandSource;

struct Tally {
  std::uint64_t checked = 0;
  std::uint64_t disagreements = 0;
  std::string first; // the first disagreement, if any
};

// `count` random operand pairs for the operation, split over `threads`.
Tally CheckRandom(Operation operation, std::uint64_t seed, std::uint64_t count,
                  unsigned threads);

} // namespace x87_agreement
