// Process entry on X11: open the display, then run the host's WinMain as
// Windows would, with the module instance and the default show command.
#include <cstdio>
#include <cstdlib>

#include "platform.h"
#include "x11_layer.h"

int main(int argc, char **argv) {
  x11::SetArguments(argc, argv);
  if (!x11::OpenDisplay()) {
    const char *name = std::getenv("DISPLAY");
    if (name == nullptr) {
      std::fprintf(stderr,
                   "vorlantis: cannot open display (DISPLAY is not set)\n");
    } else {
      std::fprintf(stderr, "vorlantis: cannot open display \"%s\"\n", name);
    }
    return 1;
  }
  return WinMain(GetModuleHandleA(NULL), NULL, GetCommandLineA(),
                 SW_SHOWDEFAULT);
}
