// MessageBoxA in a page: the page shows the text in its message line.
// Nothing in a page may wait for the user, so the box counts as dismissed
// once it is shown; the page stays as it is, the start over.
#include "web_driver.h"

namespace web {

int MessageBox(core::NativeWindow, const char *text, const char *caption,
               UINT) {
  PageMessageBox(text, caption);
  return IDOK;
}

} // namespace web
