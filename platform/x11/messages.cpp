// The message queue: messages posted by the program come first, in order,
// then X input translated one event at a time into Win32 messages.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "platform.h"
#include "x11_layer.h"

namespace {

const int QueueSize = 64;
const unsigned int AltMask = Mod1Mask;
const WORD WheelStep = 120;

// Win32 mouse-key flags in wParam of mouse messages.
const WPARAM MkLeft = 0x0001;
const WPARAM MkRight = 0x0002;
const WPARAM MkShift = 0x0004;
const WPARAM MkControl = 0x0008;
const WPARAM MkMiddle = 0x0010;

MSG Queue[QueueSize] = {};
int QueueHead = 0;
int QueueLength = 0;
Atom DeleteWindowAtom = None;

bool Push(const MSG &message) {
  if (QueueLength == QueueSize) {
    return false;
  }
  Queue[(QueueHead + QueueLength) % QueueSize] = message;
  ++QueueLength;
  return true;
}

MSG Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg = {};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  return msg;
}

struct KeyRange {
  KeySym first;
  KeySym last;
  UINT firstKey;
};

// Keysyms that map onto a run of consecutive virtual keys.
const KeyRange KeyRanges[] = {
    {XK_a, XK_z, 'A'},     {XK_A, XK_Z, 'A'},        {XK_0, XK_9, '0'},
    {XK_F1, XK_F24, 0x70}, {XK_KP_0, XK_KP_9, 0x60},
};

struct KeyName {
  KeySym keysym;
  UINT key;
};

const KeyName KeyNames[] = {
    {XK_BackSpace, 0x08},
    {XK_Tab, 0x09},
    {XK_ISO_Left_Tab, 0x09},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    // AltGr is an ordinary key, VK_OEM_8, as Wine reports it; Windows
    // reports Ctrl and then the right Alt, which end a run just the same.
    {XK_ISO_Level3_Shift, 0xDF},
    {XK_Pause, 0x13},
    {XK_Caps_Lock, 0x14},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_Prior, 0x21},
    {XK_Next, 0x22},
    {XK_End, 0x23},
    {XK_Home, 0x24},
    {XK_Left, 0x25},
    {XK_Up, 0x26},
    {XK_Right, 0x27},
    {XK_Down, 0x28},
    {XK_Print, 0x2C},
    {XK_Insert, 0x2D},
    {XK_Delete, 0x2E},
    {XK_Super_L, 0x5B},
    {XK_Super_R, 0x5C},
    {XK_Menu, 0x5D},
    {XK_KP_Multiply, 0x6A},
    {XK_KP_Add, 0x6B},
    {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E},
    {XK_KP_Divide, 0x6F},
    {XK_Num_Lock, 0x90},
    {XK_Scroll_Lock, 0x91},
    {XK_semicolon, 0xBA},
    {XK_equal, 0xBB},
    {XK_comma, 0xBC},
    {XK_minus, 0xBD},
    {XK_period, 0xBE},
    {XK_slash, 0xBF},
    {XK_grave, 0xC0},
    {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC},
    {XK_bracketright, 0xDD},
    {XK_apostrophe, 0xDE},
};

// Keys without a Win32 counterpart still end a run, so they get a key code.
const UINT UnknownKey = 0xFF;

UINT VirtualKey(KeySym keysym) {
  for (const KeyRange &range : KeyRanges) {
    if (keysym >= range.first && keysym <= range.last) {
      return range.firstKey + static_cast<UINT>(keysym - range.first);
    }
  }
  for (const KeyName &name : KeyNames) {
    if (name.keysym == keysym) {
      return name.key;
    }
  }
  return UnknownKey;
}

LPARAM MakeLParam(int low, int high) {
  return static_cast<LPARAM>(
      static_cast<DWORD>(static_cast<WORD>(low) |
                         (static_cast<DWORD>(static_cast<WORD>(high)) << 16)));
}

// Stamps the message with the event's time and the pointer in Windows'
// screen coordinates, as GetMessageTime and GetMessagePos would see them.
void StampTimeAndPoint(MSG &msg, Time time, int rootX, int rootY) {
  const x11::Monitor &monitor = x11::PrimaryMonitor();
  msg.time = static_cast<DWORD>(time);
  msg.pt.x = rootX - monitor.x;
  msg.pt.y = rootY - monitor.y;
}

// Whether a key went down while Alt was held since Alt itself went down.
bool AltCombined = false;

// On Windows, Alt itself and every key pressed while it is held, and F10,
// are system keys; the "Alt held" context flag rides in lParam. Alt going up
// is no longer held, and is a system key only when it went up alone.
bool KeyMessage(const XKeyEvent &event, MSG &msg) {
  const UINT key =
      VirtualKey(XLookupKeysym(const_cast<XKeyEvent *>(&event), 0));
  const bool pressed = event.type == KeyPress;
  const bool held = (event.state & AltMask) != 0;
  if (pressed) {
    AltCombined = key == VK_MENU ? false : AltCombined || held;
  }
  const bool alt = pressed ? held || key == VK_MENU : held && key != VK_MENU;
  const bool altAlone = key == VK_MENU && !AltCombined;
  const bool system = alt || altAlone || key == VK_F10;
  DWORD flags = 1 | (static_cast<DWORD>(event.keycode & 0xFF) << 16);
  if (alt) {
    flags |= static_cast<DWORD>(KF_ALTDOWN) << 16;
  }
  if (!pressed) {
    flags |= 0xC0000000u; // previous state down, transition up
  }
  UINT message = pressed ? WM_KEYDOWN : WM_KEYUP;
  if (system) {
    message = pressed ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  }
  msg = Message(x11::HandleOf(event.window), message, key,
                static_cast<LPARAM>(flags));
  StampTimeAndPoint(msg, event.time, event.x_root, event.y_root);
  return true;
}

WPARAM MouseKeys(unsigned int state) {
  WPARAM keys = 0;
  keys |= (state & Button1Mask) != 0 ? MkLeft : 0;
  keys |= (state & Button2Mask) != 0 ? MkMiddle : 0;
  keys |= (state & Button3Mask) != 0 ? MkRight : 0;
  keys |= (state & ShiftMask) != 0 ? MkShift : 0;
  keys |= (state & ControlMask) != 0 ? MkControl : 0;
  return keys;
}

bool ButtonMessage(const XButtonEvent &event, MSG &msg) {
  x11::NotePointer(event.x_root, event.y_root);
  const bool pressed = event.type == ButtonPress;
  const HWND window = x11::HandleOf(event.window);
  const LPARAM where = MakeLParam(event.x, event.y);
  // The state is the one before this event; the message reports after it.
  static const unsigned int ButtonMasks[] = {0, Button1Mask, Button2Mask,
                                             Button3Mask};
  unsigned int state = event.state;
  if (event.button >= 1 && event.button <= 3) {
    state = pressed ? state | ButtonMasks[event.button]
                    : state & ~ButtonMasks[event.button];
  }
  const WPARAM keys = MouseKeys(state);
  switch (event.button) {
  case Button1:
    msg = Message(window, pressed ? WM_LBUTTONDOWN : WM_LBUTTONUP, keys, where);
    break;
  case Button2:
    msg = Message(window, pressed ? WM_MBUTTONDOWN : WM_MBUTTONUP, keys, where);
    break;
  case Button3:
    msg = Message(window, pressed ? WM_RBUTTONDOWN : WM_RBUTTONUP, keys, where);
    break;
  case Button4:
  case Button5: {
    if (!pressed) {
      return false;
    }
    const WORD delta = event.button == Button4
                           ? WheelStep
                           : static_cast<WORD>(-static_cast<int>(WheelStep));
    msg = Message(
        window, WM_MOUSEWHEEL,
        static_cast<WPARAM>(keys | (static_cast<WPARAM>(delta) << 16)), where);
    break;
  }
  default:
    return false;
  }
  StampTimeAndPoint(msg, event.time, event.x_root, event.y_root);
  return true;
}

bool MotionMessage(const XMotionEvent &event, MSG &msg) {
  if (!x11::PointerMoved(event.x_root, event.y_root)) {
    return false;
  }
  msg = Message(x11::HandleOf(event.window), WM_MOUSEMOVE,
                MouseKeys(event.state), MakeLParam(event.x, event.y));
  StampTimeAndPoint(msg, event.time, event.x_root, event.y_root);
  return true;
}

bool CloseMessage(const XClientMessageEvent &event, MSG &msg) {
  if (DeleteWindowAtom == None) {
    DeleteWindowAtom = x11::InternAtom("WM_DELETE_WINDOW");
  }
  if (event.format != 32 ||
      static_cast<Atom>(event.data.l[0]) != DeleteWindowAtom) {
    return false;
  }
  msg = Message(x11::HandleOf(event.window), WM_CLOSE, 0, 0);
  return true;
}

// Input only counts for our own windows; a destroyed one is reported to its
// procedure here and now.
bool MessageOfEvent(const XEvent &event, MSG &msg) {
  if (x11::FindOwnWindow(event.xany.window) == nullptr) {
    return false;
  }
  switch (event.type) {
  case KeyPress:
  case KeyRelease:
    return KeyMessage(event.xkey, msg);
  case ButtonPress:
  case ButtonRelease:
    return ButtonMessage(event.xbutton, msg);
  case MotionNotify:
    return MotionMessage(event.xmotion, msg);
  case ClientMessage:
    return CloseMessage(event.xclient, msg);
  case DestroyNotify:
    x11::WindowDestroyed(event.xdestroywindow.window);
    return false;
  default:
    return false;
  }
}

// Takes events already read until one of them becomes a message. No further
// I/O: the one XPending of the pass has done the reading.
void TranslateQueuedEvents(Display *display) {
  while (QueueLength == 0 && XQLength(display) > 0) {
    XEvent event = {};
    XNextEvent(display, &event);
    MSG msg = {};
    if (MessageOfEvent(event, msg)) {
      Push(msg);
    }
  }
}

} // namespace

namespace x11 {

void PostMoveUnderPointer(Window window) {
  XWindowAttributes attributes = {};
  PointerSpot spot;
  if (!XGetWindowAttributes(Connection(), window, &attributes) ||
      attributes.map_state != IsViewable || !QueryPointer(window, spot) ||
      spot.x < 0 || spot.y < 0 || spot.x >= attributes.width ||
      spot.y >= attributes.height) {
    return;
  }
  NotePointer(spot.rootX, spot.rootY);
  MSG msg = Message(HandleOf(window), WM_MOUSEMOVE, MouseKeys(spot.mask),
                    MakeLParam(spot.x, spot.y));
  StampTimeAndPoint(msg, CurrentTime, spot.rootX, spot.rootY);
  Push(msg);
}

} // namespace x11

BOOL WINAPI PeekMessageA(LPMSG msg, HWND, UINT, UINT, UINT removeFlags) {
  Display *display = x11::Connection();
  if (display != nullptr) {
    // Sends what was drawn and learns whether input waits, every time.
    XPending(display);
    TranslateQueuedEvents(display);
  }
  if (QueueLength == 0) {
    return FALSE;
  }
  *msg = Queue[QueueHead];
  if ((removeFlags & PM_REMOVE) != 0) {
    QueueHead = (QueueHead + 1) % QueueSize;
    --QueueLength;
  }
  return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG *) { return FALSE; }

LRESULT WINAPI DispatchMessageA(const MSG *msg) {
  if (msg == nullptr || msg->hwnd == NULL) {
    return 0;
  }
  return x11::Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  // Win32 refuses a window that is gone; no window means this thread. Our
  // own windows are known without a round trip, which would slow the end
  // of a run by a key.
  if (window != NULL && x11::FindOwnWindow(x11::WindowOf(window)) == nullptr &&
      !IsWindow(window)) {
    return FALSE;
  }
  return Push(Message(window, message, wParam, lParam)) ? TRUE : FALSE;
}

void WINAPI PostQuitMessage(int exitCode) {
  Push(Message(NULL, WM_QUIT, static_cast<WPARAM>(exitCode), 0));
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam,
                              LPARAM lParam) {
  const LPARAM altHeld = static_cast<LPARAM>(KF_ALTDOWN) << 16;
  switch (message) {
  case WM_SYSKEYDOWN:
    if (wParam == VK_F4 && (lParam & altHeld) != 0) {
      x11::Send(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    return 0;
  case WM_SYSCOMMAND:
    if ((wParam & 0xFFF0) == SC_CLOSE) {
      x11::Send(window, WM_CLOSE, 0, 0);
    }
    return 0;
  case WM_CLOSE:
    DestroyWindow(window);
    return 0;
  default:
    return 0;
  }
}
