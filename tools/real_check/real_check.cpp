// vorlantis-real-check: compares the software extended real with the x87
// on random operands, a billion pairs per operation unless told otherwise,
// and prints one line per operation. Run by hand; it takes a while.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "x87_agreement.h"

int main(int argc, char **argv) {
  std::uint64_t count = 1000000000;
  unsigned threads = std::thread::hardware_concurrency();
  std::uint64_t seed = 1;
  std::string only;
  for (int index = 1; index + 1 < argc; index += 2) {
    const std::string option = argv[index];
    const std::uint64_t value = std::strtoull(argv[index + 1], nullptr, 10);
    if (option == "--operation") {
      only = argv[index + 1];
    } else if (option == "--count") {
      count = value;
    } else if (option == "--threads") {
      threads = static_cast<unsigned>(value);
    } else if (option == "--seed") {
      seed = value;
    } else {
      std::fprintf(stderr,
                   "usage: vorlantis-real-check [--operation NAME] [--count N] "
                   "[--threads N] [--seed N]\n");
      return 2;
    }
  }
  std::uint64_t disagreements = 0;
  for (const x87_agreement::Operation operation : x87_agreement::Operations) {
    if (!only.empty() && only != x87_agreement::NameOf(operation)) {
      continue;
    }
    const x87_agreement::Tally tally =
        x87_agreement::CheckRandom(operation, seed, count, threads);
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
