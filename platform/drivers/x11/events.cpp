// X events become the core's input: keys by keysym, buttons, motion, the
// close button, and windows the server has destroyed. One event at a time,
// so that input is dispatched in the order the user made it.
#include <X11/Xlib.h>

#include "x11_driver.h"

namespace x11 {

namespace {

const unsigned int AltMask = Mod1Mask;

bool QueueKey(const XKeyEvent &event) {
  core::KeyEvent key = {};
  key.window = event.window;
  key.keysym = static_cast<std::uint32_t>(
      XLookupKeysym(const_cast<XKeyEvent *>(&event), 0));
  key.pressed = event.type == KeyPress;
  key.altHeld = (event.state & AltMask) != 0;
  key.scanCode = event.keycode;
  key.time = static_cast<DWORD>(event.time);
  key.pointer = ScreenPoint(event.x_root, event.y_root);
  return core::QueueKey(key);
}

// The state is the one before this event; the message reports after it.
unsigned int StateAfter(const XButtonEvent &event) {
  static const unsigned int ButtonMasks[] = {0, Button1Mask, Button2Mask,
                                             Button3Mask};
  unsigned int state = event.state;
  if (event.button >= 1 && event.button <= 3) {
    state = event.type == ButtonPress ? state | ButtonMasks[event.button]
                                      : state & ~ButtonMasks[event.button];
  }
  return state;
}

bool QueueButton(const XButtonEvent &event) {
  core::PointerEvent pointer = {};
  pointer.window = event.window;
  pointer.button = static_cast<int>(event.button);
  pointer.pressed = event.type == ButtonPress;
  pointer.keys = MouseKeys(StateAfter(event));
  pointer.x = event.x;
  pointer.y = event.y;
  pointer.screen = ScreenPoint(event.x_root, event.y_root);
  pointer.time = static_cast<DWORD>(event.time);
  return core::QueueButton(pointer);
}

bool QueueMotion(const XMotionEvent &event) {
  core::PointerEvent pointer = {};
  pointer.window = event.window;
  pointer.keys = MouseKeys(event.state);
  pointer.x = event.x;
  pointer.y = event.y;
  pointer.screen = ScreenPoint(event.x_root, event.y_root);
  pointer.time = static_cast<DWORD>(event.time);
  return core::QueueMotion(pointer);
}

bool QueueClose(const XClientMessageEvent &event) {
  if (event.format != 32 ||
      static_cast<Atom>(event.data.l[0]) != State.deleteWindow) {
    return false;
  }
  MSG msg = {};
  msg.hwnd = HwndOf(event.window);
  msg.message = WM_CLOSE;
  core::QueueInput(msg);
  return true;
}

// The focus leaving our window for another client's, or for none, hands
// the keyboard elsewhere. While our grab holds, X brings every key to us
// wherever the focus is, so a focus moved then is no loss (XWayland's window
// managers move it back from an unmanaged window at once); nor are a grab's
// own focus events, a move within our window or the pointer's wandering.
// True when reported, so that what the procedure made of it comes first.
bool ReportFocusLoss(const XFocusChangeEvent &event) {
  if (event.mode != NotifyNormal || event.detail == NotifyInferior ||
      event.detail == NotifyPointer) {
    return false;
  }
  core::KeyboardFocus(event.window, false);
  return true;
}

// Input only counts for our own windows; a destroyed one is reported to
// the core here and now. True when the event queued a message.
bool Translate(const XEvent &event) {
  RaiseIfCovered(event);
  if (!core::IsOwnWindow(event.xany.window)) {
    return false;
  }
  switch (event.type) {
  case KeyPress:
  case KeyRelease:
    return QueueKey(event.xkey);
  case ButtonPress:
  case ButtonRelease:
    return QueueButton(event.xbutton);
  case MotionNotify:
    return QueueMotion(event.xmotion);
  case ClientMessage:
    return QueueClose(event.xclient);
  case FocusOut:
    return ReportFocusLoss(event.xfocus);
  case DestroyNotify:
    core::WindowGone(event.xdestroywindow.window);
    return false;
  default:
    return false;
  }
}

} // namespace

// Sends what was drawn and learns whether input waits, on every pass; then
// takes events already read until one of them may be a message. No further
// I/O: the one XPending of the pass has done the reading.
void PumpEvents() {
  Display *display = State.display;
  if (display == nullptr) {
    return;
  }
  XPending(display);
  ReportRefusedKeyboard();
  bool queued = false;
  while (!queued && XQLength(display) > 0) {
    XEvent event = {};
    XNextEvent(display, &event);
    queued = Translate(event);
  }
}

} // namespace x11
