// Process entry on the template driver: what every Linux entry does.
#include "core.h"

namespace template_driver {
extern const core::Driver Record;
}

int main(int argc, char **argv) {
  core::SetArguments(argc, argv);
  core::BindAndReset(template_driver::Record);
  return WinMain(GetModuleHandleA(NULL), NULL, GetCommandLineA(),
                 SW_SHOWDEFAULT);
}
