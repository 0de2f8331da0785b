// The web driver's record of entries and its state.
#include "web_driver.h"

namespace web {

WebState State;

namespace {

core::Driver Entries() {
  core::Driver driver = {};
  driver.name = "web";
  driver.Open = Open;
  driver.ScreenSize = ScreenSize;
  driver.MonitorOf = MonitorOf;
  driver.CreateWindow = CreateWindow;
  driver.DestroyWindow = DestroyWindow;
  driver.WindowExists = WindowExists;
  driver.ShowWindow = ShowWindow;
  driver.SetParent = SetParent;
  driver.FindWindow = FindWindow;
  driver.ClientSize = ClientSize;
  driver.PumpEvents = PumpEvents;
  driver.ShowPointer = ShowPointer;
  driver.GetDC = GetDC;
  driver.ReleaseDC = ReleaseDC;
  driver.SetPixel = SetPixel;
  driver.FillRect = FillRect;
  driver.MessageBox = MessageBox;
  driver.ClaimGuard = ClaimGuard;
  driver.GuardHeld = GuardHeld;
  return driver;
}

const core::Driver TheDriver = Entries();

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

const core::Driver &Driver() { return TheDriver; }

void Start(const PageSettings &page) {
  core::Start(TheDriver);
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
