#include "real_text.h"

#include <cstdio>

std::string RealText(long double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%La", value);
  return text;
}

#if defined(__SIZEOF_INT128__)
// The leading hex digit takes the significand's top four bits, integer bit
// included; the other sixty follow without their trailing zeros. Subnormals
// keep the smallest normal exponent and a leading zero digit.
std::string RealText(SoftReal value) {
  const char *const digits = "0123456789abcdef";
  std::string text = value.IsNegative() ? "-" : "";
  if (value.IsNaN()) {
    return text + "nan";
  }
  if (value.IsInfinite()) {
    return text + "inf";
  }
  if (value.IsZero()) {
    return text + "0x0p+0";
  }
  const std::uint64_t significand = value.Significand();
  const int field = value.Head() & 0x7FFF;
  const int power = (field == 0 ? 1 : field) - soft_real::Bias - 3;
  text += "0x";
  text += digits[significand >> 60];
  std::uint64_t rest = significand << 4;
  if (rest != 0) {
    text += '.';
    while (rest != 0) {
      text += digits[rest >> 60];
      rest <<= 4;
    }
  }
  text += power < 0 ? "p-" : "p+";
  text += std::to_string(power < 0 ? -power : power);
  return text;
}
#endif
