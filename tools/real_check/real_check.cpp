// vorlantis-real-check: compares the software extended real with the x87
// on random operands, a billion pairs per operation unless told otherwise,
// and prints one line per operation. Run by hand; it takes a while.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "x87_agreement.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vorlantis-real-check [--operation NAME] "
                       "[--count N] [--threads N] [--seed N]\n"
                       "operations:");
  for (const x87_agreement::Operation operation : x87_agreement::Operations) {
    std::fprintf(stderr, " %s", x87_agreement::NameOf(operation));
  }
  std::fprintf(stderr, "\n");
  return 2;
}

// A whole decimal number and nothing else: a typo must not become a count
// of 0 that checks nothing and reports success.
bool ReadNumber(const char *text, std::uint64_t &value) {
  char *end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return *text >= '0' && *text <= '9' && *end == '\0' && errno == 0;
}

bool IsOperation(const std::string &name) {
  for (const x87_agreement::Operation operation : x87_agreement::Operations) {
    if (name == x87_agreement::NameOf(operation)) {
      return true;
    }
  }
  return false;
}

} // namespace

int main(int argc, char **argv) {
  std::uint64_t count = 1000000000;
  std::uint64_t threads = std::max(1U, std::thread::hardware_concurrency());
  std::uint64_t seed = 1;
  std::string only;
  // Every option takes a value; anything else, --help included, only shows
  // the usage rather than starting the long default check.
  for (int index = 1; index < argc; index += 2) {
    const std::string option = argv[index];
    if (index + 1 == argc) {
      return Usage();
    }
    const char *value = argv[index + 1];
    bool good = true;
    if (option == "--operation") {
      only = value;
      good = IsOperation(only);
    } else if (option == "--count") {
      good = ReadNumber(value, count);
    } else if (option == "--threads") {
      good = ReadNumber(value, threads) && threads > 0 && threads <= 1024;
    } else if (option == "--seed") {
      good = ReadNumber(value, seed);
    } else {
      good = false;
    }
    if (!good) {
      return Usage();
    }
  }
  std::uint64_t disagreements = 0;
  for (const x87_agreement::Operation operation : x87_agreement::Operations) {
    if (!only.empty() && only != x87_agreement::NameOf(operation)) {
      continue;
    }
    const x87_agreement::Tally tally = x87_agreement::CheckRandom(
        operation, seed, count, static_cast<unsigned>(threads));
    std::printf("%-12s %llu checked, %llu disagree%s%s\n",
                x87_agreement::NameOf(operation),
                static_cast<unsigned long long>(tally.checked),
                static_cast<unsigned long long>(tally.disagreements),
                tally.first.empty() ? "" : "; first: ", tally.first.c_str());
    std::fflush(stdout);
    disagreements += tally.disagreements;
  }
  return disagreements == 0 ? 0 : 1;
}
