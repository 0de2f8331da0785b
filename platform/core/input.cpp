// Input as Win32 gives it, written once: X keysyms (which xkbcommon shares)
// to virtual keys, Alt's system-key forms, mouse messages, motion that
// really moved, and ShowCursor's counter.
#include "state.h"

namespace core {

namespace {

const WORD WheelStep = 120;

struct KeyRange {
  std::uint32_t first;
  std::uint32_t last;
  UINT firstKey;
};

// Keysyms that map onto a run of consecutive virtual keys: a-z, A-Z, 0-9,
// F1-F24 and the keypad's digits.
const KeyRange KeyRanges[] = {
    {0x0061, 0x007A, 'A'},  {0x0041, 0x005A, 'A'},  {0x0030, 0x0039, '0'},
    {0xFFBE, 0xFFD5, 0x70}, {0xFFB0, 0xFFB9, 0x60},
};

struct KeyName {
  std::uint32_t keysym;
  UINT key;
};

const KeyName KeyNames[] = {
    {0xFF08, 0x08},       // BackSpace
    {0xFF09, 0x09},       // Tab
    {0xFE20, 0x09},       // ISO_Left_Tab
    {0xFF0D, VK_RETURN},  // Return
    {0xFF8D, VK_RETURN},  // KP_Enter
    {0xFFE1, VK_SHIFT},   // Shift_L
    {0xFFE2, VK_SHIFT},   // Shift_R
    {0xFFE3, VK_CONTROL}, // Control_L
    {0xFFE4, VK_CONTROL}, // Control_R
    {0xFFE9, VK_MENU},    // Alt_L
    {0xFFEA, VK_MENU},    // Alt_R
    {0xFFE7, VK_MENU},    // Meta_L
    {0xFFE8, VK_MENU},    // Meta_R
    // AltGr is an ordinary key, VK_OEM_8, as Wine reports it; Windows
    // reports Ctrl and then the right Alt, which end a run just the same.
    {0xFE03, 0xDF},      // ISO_Level3_Shift
    {0xFF13, 0x13},      // Pause
    {0xFFE5, 0x14},      // Caps_Lock
    {0xFF1B, VK_ESCAPE}, // Escape
    {0x0020, VK_SPACE},  // space
    {0xFF55, 0x21},      // Prior
    {0xFF56, 0x22},      // Next
    {0xFF57, 0x23},      // End
    {0xFF50, 0x24},      // Home
    {0xFF51, 0x25},      // Left
    {0xFF52, 0x26},      // Up
    {0xFF53, 0x27},      // Right
    {0xFF54, 0x28},      // Down
    {0xFF61, 0x2C},      // Print
    {0xFF63, 0x2D},      // Insert
    {0xFFFF, 0x2E},      // Delete
    {0xFFEB, 0x5B},      // Super_L
    {0xFFEC, 0x5C},      // Super_R
    {0xFF67, 0x5D},      // Menu
    {0xFFAA, 0x6A},      // KP_Multiply
    {0xFFAB, 0x6B},      // KP_Add
    {0xFFAD, 0x6D},      // KP_Subtract
    {0xFFAE, 0x6E},      // KP_Decimal
    {0xFFAF, 0x6F},      // KP_Divide
    {0xFF7F, 0x90},      // Num_Lock
    {0xFF14, 0x91},      // Scroll_Lock
    {0x003B, 0xBA},      // semicolon
    {0x003D, 0xBB},      // equal
    {0x002C, 0xBC},      // comma
    {0x002D, 0xBD},      // minus
    {0x002E, 0xBE},      // period
    {0x002F, 0xBF},      // slash
    {0x0060, 0xC0},      // grave
    {0x005B, 0xDB},      // bracketleft
    {0x005C, 0xDC},      // backslash
    {0x005D, 0xDD},      // bracketright
    {0x0027, 0xDE},      // apostrophe
};

// Keys without a Win32 counterpart still end a run, so they get a key code.
const UINT UnknownKey = 0xFF;

LPARAM MakeLParam(int low, int high) {
  return static_cast<LPARAM>(
      static_cast<DWORD>(static_cast<WORD>(low) |
                         (static_cast<DWORD>(static_cast<WORD>(high)) << 16)));
}

UINT ButtonMessage(int button, bool pressed) {
  switch (button) {
  case 1:
    return pressed ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  case 2:
    return pressed ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  case 3:
    return pressed ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  default:
    return 0;
  }
}

bool Moved(POINT screen) {
  const bool moved = !Core.pointerKnown || screen.x != Core.pointer.x ||
                     screen.y != Core.pointer.y;
  NotePointer(screen);
  return moved;
}

void QueuePointerMessage(const PointerEvent &event, UINT message,
                         WPARAM wParam) {
  MSG msg = MakeMessage(HwndOf(event.window), message, wParam,
                        MakeLParam(event.x, event.y));
  msg.time = event.time;
  msg.pt = event.screen;
  QueueInput(msg);
}

} // namespace

UINT VirtualKeyOf(std::uint32_t keysym) {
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

// On Windows, Alt itself and every key pressed while it is held, and F10,
// are system keys; the "Alt held" context flag rides in lParam. Alt going up
// is no longer held, and is a system key only when it went up alone.
bool QueueKey(const KeyEvent &event) {
  const UINT key = VirtualKeyOf(event.keysym);
  const bool pressed = event.pressed;
  const bool held = event.altHeld;
  if (pressed) {
    Core.altCombined = key == VK_MENU ? false : Core.altCombined || held;
  }
  const bool alt = pressed ? held || key == VK_MENU : held && key != VK_MENU;
  const bool altAlone = key == VK_MENU && !Core.altCombined;
  const bool system = alt || altAlone || key == VK_F10;
  DWORD flags = 1 | (static_cast<DWORD>(event.scanCode & 0xFF) << 16);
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
  MSG msg = MakeMessage(HwndOf(event.window), message, key,
                        static_cast<LPARAM>(flags));
  msg.time = event.time;
  msg.pt = event.pointer;
  QueueInput(msg);
  return true;
}

// The wheel reports a press per notch and nothing on release.
bool QueueButton(const PointerEvent &event) {
  NotePointer(event.screen);
  if (event.button == 4 || event.button == 5) {
    if (!event.pressed) {
      return false;
    }
    const WORD delta = event.button == 4
                           ? WheelStep
                           : static_cast<WORD>(-static_cast<int>(WheelStep));
    QueuePointerMessage(
        event, WM_MOUSEWHEEL,
        static_cast<WPARAM>(event.keys | (static_cast<WPARAM>(delta) << 16)));
    return true;
  }
  const UINT message = ButtonMessage(event.button, event.pressed);
  if (message == 0) {
    return false;
  }
  QueuePointerMessage(event, message, event.keys);
  return true;
}

bool QueueMotion(const PointerEvent &event) {
  if (!Moved(event.screen)) {
    return false;
  }
  QueuePointerMessage(event, WM_MOUSEMOVE, event.keys);
  return true;
}

void QueueAppearance(const PointerEvent &event) {
  NotePointer(event.screen);
  QueuePointerMessage(event, WM_MOUSEMOVE, event.keys);
}

void NotePointer(POINT screen) {
  Core.pointer = screen;
  Core.pointerKnown = true;
}

bool CursorHidden() { return Core.cursorCount < 0; }

} // namespace core

using namespace core;

int WINAPI ShowCursor(BOOL show) {
  Log("ShowCursor %d", show ? 1 : 0);
  const bool wasHidden = CursorHidden();
  Core.cursorCount += show ? 1 : -1;
  if (wasHidden != CursorHidden()) {
    BoundDriver().ShowPointer(!CursorHidden());
  }
  return Core.cursorCount;
}
