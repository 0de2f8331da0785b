// The screen of the model: slot 0 of the window table, sized by the tests.
#include "recording_driver.h"

namespace recording {

bool Open() { return true; }

void ScreenSize(int *width, int *height) {
  *width = Screen().width;
  *height = Screen().height;
}

// The screen is the one monitor, unless a test put the window on another.
bool MonitorOf(core::NativeWindow window, RECT *monitor) {
  const Window *target = LiveWindow(window);
  if (target == nullptr) {
    return false;
  }
  const RECT screen = {0, 0, Screen().width, Screen().height};
  const bool placed = target->monitor.right > target->monitor.left;
  *monitor = placed ? target->monitor : screen;
  return true;
}

} // namespace recording
