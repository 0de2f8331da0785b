// Process services: the command line, the time of day and the instance.
#include <time.h>

#include <string>

#include "platform.h"
#include "x11_layer.h"

namespace {

std::string CommandLine;
char InstanceMarker = 0;

// A blank (anything up to the space) would split the argument, and an empty
// one would vanish, so both are quoted. Quotes inside are dropped: the
// splitter would drop them anyway.
bool NeedsQuotes(const std::string &argument) {
  if (argument.empty()) {
    return true;
  }
  for (const char c : argument) {
    if (static_cast<unsigned char>(c) <= ' ') {
      return true;
    }
  }
  return false;
}

std::string CommandLineArgument(const char *argument) {
  std::string text;
  for (const char *c = argument; *c != '\0'; ++c) {
    if (*c != '"') {
      text.push_back(*c);
    }
  }
  return NeedsQuotes(text) ? "\"" + text + "\"" : text;
}

} // namespace

namespace x11 {

void SetArguments(int argc, char **argv) {
  CommandLine.clear();
  for (int i = 0; i < argc; ++i) {
    if (i > 0) {
      CommandLine.push_back(' ');
    }
    CommandLine += CommandLineArgument(argv[i] != nullptr ? argv[i] : "");
  }
}

} // namespace x11

LPSTR WINAPI GetCommandLineA(void) { return &CommandLine[0]; }

HINSTANCE WINAPI GetModuleHandleA(LPCSTR) {
  return reinterpret_cast<HINSTANCE>(&InstanceMarker);
}

void WINAPI GetSystemTime(LPSYSTEMTIME time) {
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  tm parts = {};
  gmtime_r(&now.tv_sec, &parts);
  time->wYear = static_cast<WORD>(parts.tm_year + 1900);
  time->wMonth = static_cast<WORD>(parts.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  time->wDay = static_cast<WORD>(parts.tm_mday);
  time->wHour = static_cast<WORD>(parts.tm_hour);
  time->wMinute = static_cast<WORD>(parts.tm_min);
  time->wSecond = static_cast<WORD>(parts.tm_sec);
  time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}
