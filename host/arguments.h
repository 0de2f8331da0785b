// The pure pieces of start-up: splitting the process's command line into
// arguments, upper-casing and reading an integer argument, and turning the
// first argument into the mode letter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform.h"

// No argument holds more characters than this.
constexpr std::size_t MaxArgumentLength = 4096;

// Every argument of the command line, the program's own path (argument 0)
// included, in order.
std::vector<std::string> SplitArguments(const char *commandLine);

// Argument `index` of a split command line; a missing one reads as empty.
std::string ArgumentAt(const std::vector<std::string> &arguments,
                       std::size_t index);

// Only the letters a to z change; every other byte stays as it is.
std::string UpperCase(const std::string &text);

// A signed decimal in 32-bit range, or a hexadecimal 32-bit pattern after
// "$", "x", "X", "0x" or "0X"; leading spaces allowed, nothing after the
// digits. Anything else reads as 0.
std::int32_t ReadInteger(const std::string &text);

// The one-letter mode from the first argument: upper-cased, its first
// character dropped, then only the next character kept (possibly none).
std::string ModeFromArgument(const std::string &argument);

// A window handle read as a signed 32-bit number names the window with that
// 32-bit pattern, so negative numbers stay below 2^32 on 64-bit builds too.
HWND HandleFromInteger(std::int32_t value);
