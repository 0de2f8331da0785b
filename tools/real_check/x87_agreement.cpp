/*
 * Runs one operation on the same operands through SoftReal and through the native long double, and
 * turns a difference into a line of text. Disagreement picks the operation and passes both results
 * to a comparison that gives an empty string when they match. CheckRandom draws operand pairs on
 * several threads, calls Disagreement for each pair and merges the counts. The workers share the
 * total and its mutex, while each has its own operand source and tally.
 */
#include "x87_agreement.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "real_text.h"

namespace x87_agreement {

const char *NameOf(Operation operation) {
  switch (operation) {
  case Operation::Add:
    return "add";
  case Operation::Subtract:
    return "subtract";
  case Operation::Multiply:
    return "multiply";
  case Operation::Divide:
    return "divide";
  case Operation::SquareRoot:
    return "sqrt";
  case Operation::Remainder:
    return "fmod";
  case Operation::Nearest:
    return "llrint";
  case Operation::Compare:
    return "compare";
  case Operation::FromInteger:
    return "from-integer";
  case Operation::Text:
    return "text";
  }
  return "?";
}

long double Native(SoftReal value) {
  return real_operands::LongDoubleOfBits(value);
}

SoftReal Soft(long double value) {
  std::uint64_t significand = 0;
  std::uint16_t head = 0;
  // Bytes 0 to 7 are the significand and bytes 8 and 9 the sign and exponent. The rest of a long
  // double is padding with no defined content, so it is left out.
  std::memcpy(&significand, &value, 8);
  std::memcpy(&head, reinterpret_cast<const unsigned char *>(&value) + 8, 2);
  return SoftReal::FromBits(head, significand);
}

namespace {

std::string Bits(SoftReal value) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", value.Head(),
                static_cast<unsigned long long>(value.Significand()));
  return text;
}

// Comparing bits instead of values tells +0 from -0, and lets a NaN match a NaN with the same
// bits, which == would not.
bool SameBits(SoftReal a, SoftReal b) {
  return a.Head() == b.Head() && a.Significand() == b.Significand();
}

std::string Operands(SoftReal a, SoftReal b) { return Bits(a) + " " + Bits(b); }

std::string CompareReal(const char *name, SoftReal a, SoftReal b, SoftReal soft,
                        long double native) {
  if (SameBits(soft, Soft(native))) {
    return "";
  }
  return std::string(name) + " " + Operands(a, b) + ": soft " + Bits(soft) +
         ", x87 " + Bits(Soft(native));
}

// Every relation both ways; one letter each, so a mismatch shows which.
std::string Relations(bool less, bool greater, bool lessEqual,
                      bool greaterEqual, bool equal, bool unequal) {
  std::string text;
  for (const bool relation :
       {less, greater, lessEqual, greaterEqual, equal, unequal}) {
    // Comparing 1 with 2 gives "101001"; a native comparison with a NaN gives "000001", as only !=
    // holds.
    text += relation ? '1' : '0';
  }
  return text;
}

std::string CompareRelations(SoftReal a, SoftReal b) {
  const long double x = Native(a);
  const long double y = Native(b);
  const std::string soft = Relations(a<b, a> b, a <= b, a >= b, a == b, a != b);
  const std::string native =
      Relations(x<y, x> y, x <= y, x >= y, x == y, x != y);
  return soft == native ? ""
                        : "compare " + Operands(a, b) + ": soft " + soft +
                              ", x87 " + native;
}

// The head is XORed into the top 16 bits, so sign and exponent vary the integer too: head 3fff
// with significand 8000000000000000 gives bfff000000000000, which is negative when signed. The
// int32 case takes the low half.
std::string CompareFromInteger(SoftReal a) {
  // The operand's bits as the integers the renderer converts.
  const std::uint64_t bits = a.Significand() ^ (std::uint64_t{a.Head()} << 48);
  const std::int64_t signedBits = static_cast<std::int64_t>(bits);
  const std::int32_t small = static_cast<std::int32_t>(bits);
  std::string result = CompareReal("from-uint64", a, a, SoftReal(bits),
                                   static_cast<long double>(bits));
  // A later conversion runs only while the earlier ones agree, so the text names the first that
  // differs.
  if (result.empty()) {
    result = CompareReal("from-int64", a, a, SoftReal(signedBits),
                         static_cast<long double>(signedBits));
  }
  if (result.empty()) {
    result = CompareReal("from-int32", a, a, SoftReal(small),
                         static_cast<long double>(small));
  }
  return result;
}

} // namespace

std::string Disagreement(Operation operation, SoftReal a, SoftReal b) {
  const long double x = Native(a);
  const long double y = Native(b);
  switch (operation) {
  case Operation::Add:
    return CompareReal("add", a, b, a + b, x + y);
  case Operation::Subtract:
    return CompareReal("subtract", a, b, a - b, x - y);
  case Operation::Multiply:
    return CompareReal("multiply", a, b, a * b, x * y);
  case Operation::Divide:
    return CompareReal("divide", a, b, a / b, x / y);
  case Operation::SquareRoot:
    // The root has one operand, so a stands in both places of the message and b is ignored.
    return CompareReal("sqrt", a, a, a.SquareRoot(), std::sqrt(x));
  case Operation::Remainder:
    return CompareReal("fmod", a, b, a.Remainder(b), std::fmod(x, y));
  case Operation::Nearest: {
    const std::int64_t soft = a.Nearest();
    const std::int64_t native = std::llrint(x);
    return soft == native
               ? ""
               : "llrint " + Bits(a) + ": soft " + std::to_string(soft) +
                     ", x87 " + std::to_string(native);
  }
  case Operation::Compare:
    return CompareRelations(a, b);
  case Operation::FromInteger:
    return CompareFromInteger(a);
  case Operation::Text: {
    const std::string soft = RealText(a);
    const std::string native = RealText(x);
    return soft == native
               ? ""
               : "text " + Bits(a) + ": soft " + soft + ", x87 " + native;
  }
  }
  // Reached only by a value outside the enum. The text is not empty, so CheckRandom counts it as a
  // disagreement.
  return "unknown operation";
}

Tally CheckRandom(Operation operation, std::uint64_t seed, std::uint64_t count,
                  unsigned threads) {
  Tally total;
  std::mutex lock;
  std::vector<std::thread> workers;
  // With zero threads no worker would start and nothing would be checked.
  threads = threads == 0 ? 1 : threads;
  for (unsigned worker = 0; worker < threads; ++worker) {
    // The worker number is captured by value because the loop changes it while threads run; the
    // rest is shared by reference.
    workers.emplace_back([&, worker] {
      // Unsigned arithmetic wraps modulo 2^64, and the worker and operation terms give the workers
      // of one run different starting values.
      OperandSource source{seed * 1000003 + worker * 0x51ED270B27A5A1C3ULL +
                           static_cast<std::uint64_t>(operation)};
      Tally mine;
      // The first count % threads workers take one pair more: 10 pairs over 4 threads are shared
      // as 3, 3, 2 and 2.
      const std::uint64_t share =
          count / threads + (worker < count % threads ? 1 : 0);
      for (std::uint64_t index = 0; index < share; ++index) {
        const SoftReal a = source.Any();
        const SoftReal b = source.Near(a);
        const std::string problem = Disagreement(operation, a, b);
        ++mine.checked;
        if (!problem.empty()) {
          if (mine.disagreements == 0) {
            mine.first = problem;
          }
          ++mine.disagreements;
        }
      }
      // Taken once per worker, after its loop, so the checks run without waiting for each other.
      // The text kept in total.first comes from whichever worker with a disagreement merges first,
      // so it can differ between runs.
      const std::lock_guard<std::mutex> guard(lock);
      total.checked += mine.checked;
      total.disagreements += mine.disagreements;
      if (total.first.empty()) {
        total.first = mine.first;
      }
    });
  }
  // The workers hold references to total and lock, so all must end before this function returns;
  // destroying a joinable thread would also end the process.
  for (std::thread &worker : workers) {
    worker.join();
  }
  return total;
}

} // namespace x87_agreement
