// MessageBoxA in the model: noted for the tests and dismissed at once.
#include "recording_driver.h"

namespace recording {

int MessageBox(core::NativeWindow, const char *text, const char *caption,
               UINT flags) {
  State.messageBoxes.push_back({text, caption, flags});
  return IDOK;
}

} // namespace recording
