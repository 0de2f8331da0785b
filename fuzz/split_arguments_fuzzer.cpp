// Feeds arbitrary command lines to the splitter and checks what must hold of
// every split, not only that it does not crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "arguments.h"

namespace {

void Require(bool condition, const char *what) {
  if (!condition) {
    std::fprintf(stderr, "split_arguments: %s\n", what);
    std::abort();
  }
}

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The line without its separators: what the arguments must add up to when
// the line holds no quote.
std::string WithoutSeparators(const std::string &line) {
  std::string kept;
  for (char c : line) {
    if (!IsSeparator(c)) {
      kept += c;
    }
  }
  return kept;
}

// Every argument quoted, so that none of its characters can separate it.
std::string Quoted(const std::vector<std::string> &arguments) {
  std::string line;
  for (const std::string &argument : arguments) {
    line += " \"" + argument + "\"";
  }
  return line;
}

void CheckEachArgument(const std::vector<std::string> &arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    Require(arguments[i].size() <= MaxArgumentLength, "argument too long");
    Require(arguments[i].find('"') == std::string::npos, "a quote was kept");
    Require(arguments[i].find('\0') == std::string::npos, "a NUL was kept");
    // Only a lone quote at the very end of the line makes an empty argument.
    Require(!arguments[i].empty() || i + 1 == arguments.size(),
            "an empty argument before the last");
  }
}

// Without quotes nothing but separators is ever dropped, and every argument
// stands as written.
void CheckUnquoted(const std::string &line,
                   const std::vector<std::string> &arguments) {
  if (line.find('"') != std::string::npos) {
    return;
  }
  std::string joined;
  for (const std::string &argument : arguments) {
    Require(!argument.empty(), "an empty argument from an unquoted line");
    joined += argument;
  }
  Require(joined == WithoutSeparators(line), "characters lost or invented");
}

// Quoting every non-empty argument again gives back the same split.
void CheckRequoted(const std::vector<std::string> &arguments) {
  std::vector<std::string> nonEmpty;
  for (const std::string &argument : arguments) {
    if (!argument.empty()) {
      nonEmpty.push_back(argument);
    }
  }
  Require(SplitArguments(Quoted(nonEmpty).c_str()) == nonEmpty,
          "quoted arguments split differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data,
                                      std::size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  // The command line is a C string: it ends at its first NUL.
  const std::string line(bytes.c_str());
  const std::vector<std::string> arguments = SplitArguments(line.c_str());
  CheckEachArgument(arguments);
  CheckUnquoted(line, arguments);
  CheckRequoted(arguments);
  return 0;
}
