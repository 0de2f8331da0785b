// The screen of the model: slot 0 of the window table, sized by the tests.
#include "recording_driver.h"

namespace recording {

bool Open() { return true; }

void ScreenSize(int *width, int *height) {
  *width = Screen().width;
  *height = Screen().height;
}

} // namespace recording
