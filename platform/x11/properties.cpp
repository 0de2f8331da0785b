// Window properties that our windows and the message box both set: atoms
// by name, and the title in both the old and the UTF-8 property.
#include <X11/Xlib.h>

#include <cstring>

#include "x11_layer.h"

namespace x11 {

Atom InternAtom(const char *name) {
  return XInternAtom(Connection(), name, False);
}

void SetTitle(Window window, const char *title) {
  Display *display = Connection();
  const char *text = title != nullptr ? title : "";
  XStoreName(display, window, text);
  XChangeProperty(display, window, InternAtom("_NET_WM_NAME"),
                  InternAtom("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(text),
                  static_cast<int>(std::strlen(text)));
}

} // namespace x11
