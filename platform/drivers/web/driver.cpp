// The web driver's record of entries and its state.
#include "web_driver.h"

namespace web {

WebState State;

namespace {

constinit const core::Driver Record = DriverRecord("web");

// A seed from the page stands for the time of day the renderer reads; the
// date does not take part.
void ReadPageClock(SYSTEMTIME *time) {
  const long long ms = State.page.seed;
  time->wYear = 2024;
  time->wMonth = 1;
  time->wDayOfWeek = 1;
  time->wDay = 1;
  time->wHour = static_cast<WORD>(ms / 3600000);
  time->wMinute = static_cast<WORD>(ms / 60000 % 60);
  time->wSecond = static_cast<WORD>(ms / 1000 % 60);
  time->wMilliseconds = static_cast<WORD>(ms % 1000);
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
