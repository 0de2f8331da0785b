// Checks the integer reader two ways: arbitrary text against an independent
// reading built on the C library, and every written form of a value read
// back as that value.
#include <cerrno>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arguments.h"

namespace {

void Require(bool condition, const char *what, const std::string &text) {
  if (!condition) {
    std::fprintf(stderr, "read_integer: %s for \"%s\"\n", what, text.c_str());
    std::abort();
  }
}

bool AllOf(const std::string &text, const char *allowed) {
  return !text.empty() && text.find_first_not_of(allowed) == std::string::npos;
}

const char *const DecimalDigits = "0123456789";
const char *const HexDigits = "0123456789abcdefABCDEF";

bool IsHexDigit(char c) {
  return c != '\0' && std::strchr(HexDigits, c) != nullptr;
}

// strtoll and strtoull accept more than the saver does (inner spaces, signs
// on hexadecimal numbers, other bases), so the text is vetted first and the
// C library only computes the value.
std::int32_t ReferenceRead(const std::string &text) {
  const std::size_t start = text.find_first_not_of(' ');
  const std::string rest = start == std::string::npos ? "" : text.substr(start);
  std::string hex;
  if (rest.rfind("0x", 0) == 0 || rest.rfind("0X", 0) == 0) {
    hex = rest.substr(2);
  } else if (!rest.empty() &&
             (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
    hex = rest.substr(1);
  } else {
    const bool signedForm = !rest.empty() && (rest[0] == '+' || rest[0] == '-');
    if (!AllOf(signedForm ? rest.substr(1) : rest, DecimalDigits)) {
      return 0;
    }
    errno = 0;
    const long long value = std::strtoll(rest.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
      return 0;
    }
    return static_cast<std::int32_t>(value);
  }
  if (!AllOf(hex, HexDigits)) {
    return 0;
  }
  errno = 0;
  const unsigned long long value = std::strtoull(hex.c_str(), nullptr, 16);
  if (errno == ERANGE || value > 0xFFFFFFFFull) {
    return 0;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Writes the value in one of the forms the reader takes, chosen by `form`.
std::string Written(std::int32_t value, std::uint8_t form) {
  const std::string spaces(form & 3u, ' ');
  const std::string zeros((form >> 2) & 3u, '0');
  const std::uint32_t pattern = static_cast<std::uint32_t>(value);
  char digits[32] = {};
  switch ((form >> 4) % 7u) {
  case 0:
    std::snprintf(digits, sizeof digits, "%" PRId32, value);
    return spaces + digits;
  case 1:
    std::snprintf(digits, sizeof digits, "%" PRIu32, pattern & 0x7FFFFFFFu);
    return spaces + "+" + zeros + digits;
  case 2:
    std::snprintf(digits, sizeof digits, "%" PRIX32, pattern);
    return spaces + "$" + zeros + digits;
  case 3:
    std::snprintf(digits, sizeof digits, "%" PRIx32, pattern);
    return spaces + "x" + zeros + digits;
  case 4:
    std::snprintf(digits, sizeof digits, "%" PRIX32, pattern);
    return spaces + "X" + zeros + digits;
  case 5:
    std::snprintf(digits, sizeof digits, "%" PRIx32, pattern);
    return spaces + "0x" + zeros + digits;
  default:
    std::snprintf(digits, sizeof digits, "%" PRIX32, pattern);
    return spaces + "0X" + zeros + digits;
  }
}

std::int32_t ExpectedFromWritten(std::int32_t value, std::uint8_t form) {
  // The "+" form writes the value without its sign bit.
  return (form >> 4) % 7u == 1
             ? static_cast<std::int32_t>(static_cast<std::uint32_t>(value) &
                                         0x7FFFFFFFu)
             : value;
}

void CheckAgainstReference(const std::string &text) {
  Require(ReadInteger(text) == ReferenceRead(text), "differs from reference",
          text);
}

void CheckRoundTrip(const std::uint8_t *data, std::size_t size) {
  if (size < 5) {
    return;
  }
  std::uint32_t pattern = 0;
  std::memcpy(&pattern, data, sizeof pattern);
  const std::int32_t value = static_cast<std::int32_t>(pattern);
  const std::uint8_t form = data[4];
  const std::string text = Written(value, form);
  Require(ReadInteger(text) == ExpectedFromWritten(value, form),
          "written value not read back", text);
  // Whatever follows the digits, other than another digit, spoils the number.
  const char after = size > 5 ? static_cast<char>(data[5]) : ' ';
  if (!IsHexDigit(after)) {
    Require(ReadInteger(text + after) == 0, "text after the digits accepted",
            text);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data,
                                      std::size_t size) {
  CheckAgainstReference(
      std::string(reinterpret_cast<const char *>(data), size));
  CheckRoundTrip(data, size);
  return 0;
}
