// The page's DOM events become the core's input: keys by the keysym the
// key gives without modifiers, buttons and the wheel in X's numbering, and
// motion in the canvas's device pixels. The frames the host's passes run
// in hold the Wayland driver's pace.
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "web_driver.h"

namespace web {

namespace {

// The Wayland driver's pace: at most 640 points to a slice of 4 ms, 160000
// a second, a pattern in 1.25 s; one point is earned every 6250 ns.
const long long PaceSliceNs = 4000000LL;
const long long PointsPerSlice = 640;
const long long PointNs = PaceSliceNs / PointsPerSlice;
// Points earned while the page drew no frame (a hidden tab, a slow
// machine) are not made up beyond this, so no frame draws a burst.
const long long MaxCredit = 20 * PointsPerSlice;
// A frame draws for at most three quarters of the time since the one
// before (a 60 Hz frame's 12.5 ms at most, a quarter of that at least), so
// the page leaves the browser its share of every frame however slow the
// machine, and never holds the main thread for a frame's length.
const long long MaxFrameWorkNs = 12500000LL;
const long long MinFrameWorkNs = MaxFrameWorkNs / 4;
// Passes between looks at the clock.
const long long ClockPeriod = 64;

struct NamedKey {
  const char *code; // KeyboardEvent.code
  std::uint32_t keysym;
};

// The keys whose name says what they are; the others give their character.
const NamedKey NamedKeys[] = {
    {"Enter", 0xFF0D},
    {"NumpadEnter", 0xFF8D},
    {"Tab", 0xFF09},
    {"Backspace", 0xFF08},
    {"Escape", 0xFF1B},
    {"Space", 0x0020},
    {"ShiftLeft", 0xFFE1},
    {"ShiftRight", 0xFFE2},
    {"ControlLeft", 0xFFE3},
    {"ControlRight", 0xFFE4},
    {"AltLeft", 0xFFE9},
    {"AltRight", 0xFFEA},
    {"MetaLeft", 0xFFEB},
    {"MetaRight", 0xFFEC},
    {"OSLeft", 0xFFEB},
    {"OSRight", 0xFFEC},
    {"ContextMenu", 0xFF67},
    {"CapsLock", 0xFFE5},
    {"NumLock", 0xFF7F},
    {"ScrollLock", 0xFF14},
    {"Pause", 0xFF13},
    {"PrintScreen", 0xFF61},
    {"Insert", 0xFF63},
    {"Delete", 0xFFFF},
    {"Home", 0xFF50},
    {"End", 0xFF57},
    {"PageUp", 0xFF55},
    {"PageDown", 0xFF56},
    {"ArrowLeft", 0xFF51},
    {"ArrowUp", 0xFF52},
    {"ArrowRight", 0xFF53},
    {"ArrowDown", 0xFF54},
    {"NumpadMultiply", 0xFFAA},
    {"NumpadAdd", 0xFFAB},
    {"NumpadSubtract", 0xFFAD},
    {"NumpadDecimal", 0xFFAE},
    {"NumpadDivide", 0xFFAF},
};

const std::uint32_t AltGraph = 0xFE03; // ISO_Level3_Shift
const std::uint32_t FirstFunctionKey = 0xFFBE;
const std::uint32_t FirstKeypadDigit = 0xFFB0;

bool IsAlt(std::uint32_t keysym) {
  return keysym == 0xFFE9 || keysym == 0xFFEA;
}

// "F1" to "F24" and "Numpad0" to "Numpad9" by their number.
std::uint32_t NumberedKeysym(const char *code) {
  if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    const int number = std::atoi(code + 1);
    return number >= 1 && number <= 24
               ? FirstFunctionKey + static_cast<std::uint32_t>(number - 1)
               : 0;
  }
  if (std::strncmp(code, "Numpad", 6) == 0 && code[6] >= '0' &&
      code[6] <= '9' && code[7] == '\0') {
    return FirstKeypadDigit + static_cast<std::uint32_t>(code[6] - '0');
  }
  return 0;
}

// A character's keysym: Latin-1 is its own, the rest of Unicode is offset.
std::uint32_t CharacterKeysym(std::uint32_t character) {
  if ((character >= 0x20 && character <= 0x7E) ||
      (character >= 0xA0 && character <= 0xFF)) {
    return character;
  }
  return character != 0 ? 0x01000000u | character : 0;
}

std::uint32_t KeysymOf(const char *code, std::uint32_t character,
                       bool altGraph) {
  if (altGraph) {
    return AltGraph;
  }
  for (const NamedKey &key : NamedKeys) {
    if (std::strcmp(key.code, code) == 0) {
      return key.keysym;
    }
  }
  const std::uint32_t numbered = NumberedKeysym(code);
  return numbered != 0 ? numbered : CharacterKeysym(character);
}

// X's numbering of the DOM's buttons: left, middle, right, back, forward.
int XButton(int domButton) {
  static const int Buttons[] = {1, 2, 3, 8, 9};
  return domButton >= 0 && domButton < 5 ? Buttons[domButton] : 0;
}

// Win32's mouse-key flags from the DOM's held buttons (left 1, right 2,
// middle 4) and modifiers.
WPARAM MouseKeys(int domButtons, int shift, int control) {
  WPARAM keys = 0;
  keys |= (domButtons & 1) != 0 ? core::MkLeft : 0;
  keys |= (domButtons & 2) != 0 ? core::MkRight : 0;
  keys |= (domButtons & 4) != 0 ? core::MkMiddle : 0;
  keys |= shift != 0 ? core::MkShift : 0;
  keys |= control != 0 ? core::MkControl : 0;
  return keys;
}

core::PointerEvent PointerAt(const PageEvent &event) {
  core::PointerEvent pointer = {};
  pointer.window = State.inputWindow;
  pointer.keys = event.keys;
  pointer.x = event.x;
  pointer.y = event.y;
  pointer.screen = {event.x, event.y};
  pointer.time = event.time;
  return pointer;
}

void QueueClose(core::NativeWindow window) {
  MSG msg = {};
  msg.hwnd = reinterpret_cast<HWND>(window);
  msg.message = WM_CLOSE;
  core::QueueInput(msg);
}

void ReadKey(const PageEvent &event) {
  core::KeyEvent key = {};
  key.window = State.inputWindow;
  key.keysym = event.keysym;
  key.pressed = event.pressed;
  key.altHeld = event.altHeld;
  key.time = event.time;
  key.pointer = {event.x, event.y};
  core::QueueKey(key);
}

// A page learns where the pointer is only when it moves, so its first
// report after the show is the window appearing under it, as the
// compositor's enter is on Wayland.
void ReadPointer(const PageEvent &event) {
  core::PointerEvent pointer = PointerAt(event);
  if (!State.pointerSeen) {
    State.pointerSeen = true;
    core::QueueAppearance(pointer);
  }
  if (event.kind == PageEvent::Motion) {
    core::QueueMotion(pointer);
    return;
  }
  pointer.button = event.button;
  pointer.pressed = event.pressed;
  core::QueueButton(pointer);
}

void ReadEvent(const PageEvent &event) {
  const core::NativeWindow window = State.inputWindow;
  if (window == 0 || !core::IsOwnWindow(window)) {
    return;
  }
  switch (event.kind) {
  case PageEvent::LeftFullScreen:
    QueueClose(window);
    break;
  case PageEvent::LostFocus:
    core::KeyboardFocus(window, false);
    break;
  case PageEvent::Key:
    ReadKey(event);
    break;
  default:
    ReadPointer(event);
    break;
  }
}

void Hand(const PageEvent &event) { State.events.push_back(event); }

} // namespace

long long MonotonicNs() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void PumpEvents() {
  while (!State.events.empty()) {
    const PageEvent event = State.events.front();
    State.events.pop_front();
    ReadEvent(event);
  }
}

void BeginFrame() {
  const long long now = MonotonicNs();
  if (State.earnedAt == 0) {
    State.earnedAt = now;
    State.credit = PointsPerSlice;
  }
  const long long earned = (now - State.earnedAt) / PointNs;
  State.earnedAt += earned * PointNs;
  State.credit += earned;
  if (State.credit > MaxCredit) {
    State.credit = MaxCredit;
    State.earnedAt = now;
  }
  const long long interval =
      State.frameStart != 0 ? now - State.frameStart : MaxFrameWorkNs;
  State.frameStart = now;
  State.frameEnd =
      now + std::clamp(interval * 3 / 4, MinFrameWorkNs, MaxFrameWorkNs);
  State.lastPassDrew = false;
  State.framePasses = 0;
}

// A pass that drew nothing took a message, and more may wait; a pass that
// drew is followed by another while points are allowed. Either way the
// frame ends once its time is spent, whatever is left.
bool PassWanted() {
  const bool drew = State.lastPassDrew;
  State.lastPassDrew = false;
  ++State.framePasses;
  if (drew && (!Drawing() || State.credit <= 0)) {
    return false;
  }
  return State.framePasses % ClockPeriod != 0 || MonotonicNs() < State.frameEnd;
}

void EndFrame() { Present(); }

// ---- What the page hands over (vorlantis.js) ----

// Where the page writes a key's KeyboardEvent.code, NUL-terminated.
extern "C" __attribute__((export_name("vorlantis_key_text"))) char *KeyText() {
  return State.text;
}

// `character` is the key's own character, lower-cased, or 0 for a named
// key; `alt` is the DOM's altKey, which already counts an Alt being pressed.
extern "C" __attribute__((export_name("vorlantis_key"))) void
Key(int pressed, std::uint32_t character, int alt, int altGraph, int x, int y,
    double time) {
  State.text[sizeof State.text - 1] = '\0';
  PageEvent event;
  event.kind = PageEvent::Key;
  event.keysym = KeysymOf(State.text, character, altGraph != 0);
  event.pressed = pressed != 0;
  // X reports the modifiers from before the key: an Alt going down is not
  // yet held, one going up still is.
  event.altHeld = IsAlt(event.keysym) ? pressed == 0 : alt != 0;
  event.x = x;
  event.y = y;
  event.time = static_cast<DWORD>(time);
  Hand(event);
}

// `kind`: 0 motion, 1 a press, 2 a release, 3 a wheel notch up, 4 down.
extern "C" __attribute__((export_name("vorlantis_pointer"))) void
Pointer(int kind, int domButton, int x, int y, int domButtons, int shift,
        int control, double time) {
  PageEvent event;
  event.kind = kind == 0   ? PageEvent::Motion
               : kind <= 2 ? PageEvent::Button
                           : PageEvent::Wheel;
  event.button = kind == 3 ? 4 : kind == 4 ? 5 : XButton(domButton);
  event.pressed = kind != 2;
  event.x = x;
  event.y = y;
  event.keys = MouseKeys(domButtons, shift, control);
  event.time = static_cast<DWORD>(time);
  if (event.kind == PageEvent::Motion || event.button != 0) {
    Hand(event);
  }
}

// The page left full screen under the run (Escape, the browser's own
// controls): the run's window is closed, as a compositor's close is.
extern "C" __attribute__((export_name("vorlantis_left_full_screen"))) void
LeftFullScreen() {
  PageEvent event;
  event.kind = PageEvent::LeftFullScreen;
  Hand(event);
}

// The page lost the keyboard under the run (another window or tab took
// it): the run's window is no longer the active one.
extern "C" __attribute__((export_name("vorlantis_lost_focus"))) void
LostFocus() {
  PageEvent event;
  event.kind = PageEvent::LostFocus;
  Hand(event);
}

} // namespace web
