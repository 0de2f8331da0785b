// Process entry on Linux: keep the command line, choose the driver the core
// uses, then run the host's WinMain as Windows would.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core.h"
#include "wayland.h"
#include "x11.h"

namespace {

// The arguments as the host reads them from the command line the core
// builds: quotes dropped, and an argument left empty gone.
std::vector<std::string> Arguments(int argc, char **argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    std::string argument;
    for (const char *c = argv[i] != nullptr ? argv[i] : ""; *c != '\0'; ++c) {
      if (*c != '"') {
        argument.push_back(*c);
      }
    }
    if (!argument.empty()) {
      arguments.push_back(argument);
    }
  }
  return arguments;
}

// The host's rule for the mode: the character after the first one of
// argument 1, upper-cased.
char ModeLetter(int argc, char **argv) {
  const std::vector<std::string> arguments = Arguments(argc, argv);
  if (arguments.size() < 2 || arguments[1].size() < 2) {
    return '\0';
  }
  const char letter = arguments[1][1];
  return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A')
                                        : letter;
}

// A compositor that answers but cannot host a run ends the start; one that
// does not answer leaves the start to X.
void EndForMissingWayland(const char *missing) {
  std::fprintf(stderr, "vorlantis: the Wayland compositor %s\n", missing);
  std::exit(1);
}

// A compositor that is there and silent, with no X display to go to, is
// named, since it is what the user must look at.
void EndForSilentWayland(const char *socket) {
  std::fprintf(stderr,
               "vorlantis: the Wayland compositor at %s does not answer\n",
               socket);
  std::exit(1);
}

// The one place that decides which window system a start uses. A preview's
// handle is an X window id, so a preview is always an X11 one.
bool StartDriver(int argc, char **argv) {
  if (ModeLetter(argc, argv) == 'P') {
    return x11::BindAndOpen();
  }
  if (wayland::BindAndConnect()) {
    const char *missing = wayland::Missing();
    if (missing != nullptr) {
      EndForMissingWayland(missing);
    }
    return true;
  }
  if (x11::BindAndOpen()) {
    return true;
  }
  const char *silent = wayland::SilentSocket();
  if (silent != nullptr) {
    EndForSilentWayland(silent);
  }
  return false;
}

void SayDisplayFailed() {
  const char *name = std::getenv("DISPLAY");
  if (name == nullptr) {
    std::fprintf(stderr,
                 "vorlantis: cannot open display (DISPLAY is not set)\n");
  } else {
    std::fprintf(stderr, "vorlantis: cannot open display \"%s\"\n", name);
  }
}

} // namespace

int main(int argc, char **argv) {
  core::SetArguments(argc, argv);
  if (!StartDriver(argc, argv)) {
    SayDisplayFailed();
    return 1;
  }
  return WinMain(GetModuleHandleA(NULL), NULL, GetCommandLineA(),
                 SW_SHOWDEFAULT);
}
