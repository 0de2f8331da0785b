// The web driver's record of entries and its state.
#include "web_driver.h"

namespace web {

WebState State;

namespace {

constinit const core::Driver Record = DriverRecord("web");

// A seed from the page stands for the time of day the renderer reads.
void ReadPageClock(SYSTEMTIME *time) {
  *time = core::SeedTime(static_cast<std::uint32_t>(State.page.seed));
}

} // namespace

const core::Driver &Driver() { return Record; }

void BindWithPage(const PageSettings &page) {
  core::BindAndReset(Record);
  State = WebState();
  State.page = page;
  // Only a preview draws in the canvas itself; a full-screen run draws in
  // its own window, which the canvas shows.
  if (page.preview) {
    Window &canvas = State.windows[PageWindow];
    canvas.alive = true;
    canvas.page = true;
    canvas.className = "canvas";
    ResizePixels(canvas, page.canvasWidth, page.canvasHeight);
  }
  if (page.seed >= 0) {
    core::SetClock(ReadPageClock);
  }
}

} // namespace web
