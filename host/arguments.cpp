#include "arguments.h"

namespace {

constexpr char Quote = '"';

// Codes up to and including the space separate arguments; bytes from 0x80 up
// are ordinary characters, so compare them unsigned.
bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Skips separators and every pair of double quotes that would begin an
// argument, so that an empty pair never forms one. Returns the first
// character of the next argument, or the terminating NUL.
const char *SkipToArgument(const char *p) {
  for (;;) {
    while (*p != '\0' && IsSeparator(*p)) {
      ++p;
    }
    if (p[0] == Quote && p[1] == Quote) {
      p += 2;
    } else {
      return p;
    }
  }
}

// Copies a quoted stretch, p just past its opening quote; returns the
// position after its closing quote (or at the end of the line). A stretch
// that would take the argument past the limit is cut there and the rest of
// it, up to its closing quote, is dropped: the user meant the whole stretch
// as one argument, so letting its tail start a new one would shift every
// argument after it.
const char *CopyQuoted(const char *p, std::string &argument) {
  while (*p != '\0' && *p != Quote) {
    if (argument.size() < MaxArgumentLength) {
      argument += *p;
    }
    ++p;
  }
  return *p == Quote ? p + 1 : p;
}

// Reads one argument starting at p; returns where reading stopped. Outside
// quotes, reaching the limit ends the argument and what follows begins the
// next one.
const char *ReadArgument(const char *p, std::string &argument) {
  while (!IsSeparator(*p) && argument.size() < MaxArgumentLength) {
    if (*p == Quote) {
      p = CopyQuoted(p + 1, argument);
    } else {
      argument += *p;
      ++p;
    }
  }
  return p;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the hexadecimal prefix at the start of text, 0 if there is none.
std::size_t HexPrefixLength(const std::string &text, std::size_t at) {
  const char first = at < text.size() ? text[at] : '\0';
  const char second = at + 1 < text.size() ? text[at + 1] : '\0';
  if (first == '$' || first == 'x' || first == 'X') {
    return 1;
  }
  if (first == '0' && (second == 'x' || second == 'X')) {
    return 2;
  }
  return 0;
}

// Hexadecimal digits from `at` to the end, at least one, value up to
// FFFFFFFF, read as that 32-bit pattern; 0 for anything else.
std::int32_t ReadHex(const std::string &text, std::size_t at) {
  if (at >= text.size()) {
    return 0;
  }
  std::uint64_t value = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    const int digit = HexDigitValue(text[i]);
    if (digit < 0) {
      return 0;
    }
    value = value * 16 + static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFu) {
      return 0;
    }
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// An optional sign and decimal digits from `at` to the end, at least one,
// within the signed 32-bit range; 0 for anything else.
std::int32_t ReadDecimal(const std::string &text, std::size_t at) {
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  if (at >= text.size()) {
    return 0;
  }
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t magnitude = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    if (!IsDecimalDigit(text[i])) {
      return 0;
    }
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > limit) {
      return 0;
    }
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

std::vector<std::string> SplitArguments(const char *commandLine) {
  std::vector<std::string> arguments;
  const char *p = SkipToArgument(commandLine);
  while (*p != '\0') {
    std::string argument;
    p = ReadArgument(p, argument);
    arguments.push_back(argument);
    p = SkipToArgument(p);
  }
  return arguments;
}

std::string ArgumentAt(const std::vector<std::string> &arguments,
                       std::size_t index) {
  return index < arguments.size() ? arguments[index] : std::string();
}

std::string UpperCase(const std::string &text) {
  std::string upper = text;
  for (char &c : upper) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return upper;
}

std::int32_t ReadInteger(const std::string &text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') {
    ++at;
  }
  const std::size_t prefix = HexPrefixLength(text, at);
  if (prefix > 0) {
    return ReadHex(text, at + prefix);
  }
  return ReadDecimal(text, at);
}

std::string ModeFromArgument(const std::string &argument) {
  const std::string upper = UpperCase(argument);
  return upper.size() > 1 ? upper.substr(1, 1) : std::string();
}

HWND HandleFromInteger(std::int32_t value) {
  return reinterpret_cast<HWND>(
      static_cast<UINT_PTR>(static_cast<DWORD>(value)));
}
