// The page's entry: what the page's script calls to start a run and to
// run one frame of it. A run is one instance of the module, made afresh
// for each start, as a process is.
#include <string>

#include "core.h"
#include "saver.h"
#include "web.h"

namespace {

// The command line a start in this mode would be given: the page's canvas
// is the preview's window.
std::string CommandLineFor(char mode) {
  switch (mode) {
  case 'P':
    return "vorlantis.wasm /p " + std::to_string(web::PageWindow);
  case 'C':
    return "vorlantis.wasm /c";
  default:
    return "vorlantis.wasm /s";
  }
}

} // namespace

// True when a run began; false when the start ended at once (configure, a
// run already on).
extern "C" __attribute__((export_name("vorlantis_start"))) int
Start(int mode, int canvasWidth, int canvasHeight, int screenWidth,
      int screenHeight, double seed, double pointLimit) {
  web::PageSettings page;
  page.preview = mode == 'P';
  page.canvasWidth = canvasWidth;
  page.canvasHeight = canvasHeight;
  page.screenWidth = screenWidth;
  page.screenHeight = screenHeight;
  page.seed = static_cast<long long>(seed);
  page.pointLimit = static_cast<long long>(pointLimit);
  core::SetCommandLine(CommandLineFor(static_cast<char>(mode)));
  web::BindWithPage(page);
  int status = 0;
  return BeginSaver(GetModuleHandleA(NULL), SW_SHOWDEFAULT, &status) ? 1 : 0;
}

// One frame: the host's passes, as many as the driver's pace and the
// frame's time allow; true once the run has ended.
extern "C" __attribute__((export_name("vorlantis_frame"))) int Frame() {
  web::BeginFrame();
  while (web::PassWanted()) {
    if (RunPass()) {
      EndSaver();
      web::EndFrame();
      return 1;
    }
  }
  web::EndFrame();
  return 0;
}
