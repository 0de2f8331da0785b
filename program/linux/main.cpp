// Process entry on Linux: keep the command line, choose the driver the core
// uses, then run the host's WinMain as Windows would.
#include <cstdio>
#include <cstdlib>

#include "core.h"
#include "x11.h"

namespace {

// The one place that decides which window system a start uses.
bool StartDriver() { return x11::Start(); }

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
  if (!StartDriver()) {
    SayDisplayFailed();
    return 1;
  }
  return WinMain(GetModuleHandleA(NULL), NULL, GetCommandLineA(),
                 SW_SHOWDEFAULT);
}
