// Process entry for the template backend: what every backend's entry does.
#include "platform.h"

int main() {
  return WinMain(GetModuleHandleA(NULL), NULL, GetCommandLineA(),
                 SW_SHOWDEFAULT);
}
