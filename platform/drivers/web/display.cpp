// The page as a display: its screen is what the page measured, and it has
// one monitor.
#include "web_driver.h"

namespace web {

bool Open() { return true; }

void ScreenSize(int *width, int *height) {
  *width = State.page.screenWidth;
  *height = State.page.screenHeight;
}

bool MonitorOf(core::NativeWindow window, RECT *monitor) {
  if (LiveWindow(window) == nullptr) {
    return false;
  }
  *monitor = {0, 0, State.page.screenWidth, State.page.screenHeight};
  return true;
}

} // namespace web
