// Wayland events become the core's input: keys by keysym through the
// compositor's keymap, buttons, the wheel, motion, and the pointer's enter
// as the move Win32 sends a window that appears under it. PumpEvents also
// waits out the pace (pace.cpp).
#include <errno.h>
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "wayland_driver.h"

namespace wayland {

namespace {

POINT ScreenPointer() {
  POINT point = {State.pointerX, State.pointerY};
  return point;
}

// In device pixels from the corner of the window's own surface; the box
// counts in surface units. True on the window's own surface.
bool ReadPointerSpot(wl_surface *surface, wl_fixed_t x, wl_fixed_t y) {
  int scale = 1;
  int offsetX = 0;
  int offsetY = 0;
  const bool own = !IsMessageBoxSurface(surface) &&
                   SurfacePlace(surface, &scale, &offsetX, &offsetY);
  State.pointerX =
      static_cast<int>(std::floor(wl_fixed_to_double(x) * scale)) + offsetX;
  State.pointerY =
      static_cast<int>(std::floor(wl_fixed_to_double(y) * scale)) + offsetY;
  return own;
}

core::PointerEvent PointerAt(const Window &window, std::uint32_t time) {
  core::PointerEvent pointer = {};
  pointer.window = window.id;
  pointer.keys = MouseKeys();
  pointer.x = State.pointerX;
  pointer.y = State.pointerY;
  pointer.screen = ScreenPointer();
  pointer.time = time;
  return pointer;
}

// ---- The keyboard ----

void KeyboardKeymap(void *, wl_keyboard *, std::uint32_t format, int fd,
                    std::uint32_t size) {
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    LoadKeymap(fd, size);
  }
  close(fd);
}

void KeyboardEnter(void *, wl_keyboard *, std::uint32_t, wl_surface *surface,
                   wl_array *) {
  State.keyboardFocus = surface;
  NoteKeyboardEnter(surface);
}

void KeyboardLeave(void *, wl_keyboard *, std::uint32_t, wl_surface *surface) {
  if (State.keyboardFocus == surface || surface == nullptr) {
    State.keyboardFocus = nullptr;
  }
}

// The keysym ignores the modifiers, as the X11 driver's does; whether Alt
// is held is the modifier state from before this key, as X reports it.
void KeyboardKey(void *, wl_keyboard *, std::uint32_t, std::uint32_t time,
                 std::uint32_t key, std::uint32_t state) {
  const std::uint32_t keycode = key + 8;
  const bool pressed = state == WL_KEYBOARD_KEY_STATE_PRESSED;
  if (IsMessageBoxSurface(State.keyboardFocus)) {
    MessageBoxKey(PlainKeysym(keycode), pressed);
    return;
  }
  const Window *window = WindowOfSurface(State.keyboardFocus);
  if (window == nullptr || !core::IsOwnWindow(window->id)) {
    return;
  }
  core::KeyEvent event = {};
  event.window = window->id;
  event.keysym = PlainKeysym(keycode);
  event.pressed = pressed;
  event.altHeld = ModifierActive(XKB_MOD_NAME_ALT);
  event.scanCode = keycode;
  event.time = time;
  event.pointer = ScreenPointer();
  core::QueueKey(event);
}

void KeyboardModifiers(void *, wl_keyboard *, std::uint32_t,
                       std::uint32_t depressed, std::uint32_t latched,
                       std::uint32_t locked, std::uint32_t group) {
  if (State.keyState != nullptr) {
    xkb_state_update_mask(State.keyState, depressed, latched, locked, 0, 0,
                          group);
  }
}

void KeyboardRepeat(void *, wl_keyboard *, std::int32_t, std::int32_t) {}

// ---- The pointer ----

// The first enter after a show is the window appearing under the pointer,
// or, on another output's cover, where the pointer was when it appeared; a
// later one is the pointer coming back, a move like any other.
void PointerEnter(void *, wl_pointer *, std::uint32_t serial,
                  wl_surface *surface, wl_fixed_t x, wl_fixed_t y) {
  State.pointerFocus = surface;
  State.pointerSerial = serial;
  ApplyCursor();
  ReadPointerSpot(surface, x, y);
  if (IsMessageBoxSurface(surface)) {
    return;
  }
  Window *window = WindowOfSurface(surface);
  if (window == nullptr || window->shown == nullptr ||
      !core::IsOwnWindow(window->id)) {
    return;
  }
  const core::PointerEvent event = PointerAt(*window, 0);
  // The covers of the other outputs are the run's too: the pointer found on
  // one as the run appears is its first move, as on the run's own surface.
  if (!window->shown->pointerSeen) {
    window->shown->pointerSeen = true;
    core::QueueAppearance(event);
  } else {
    core::QueueMotion(event);
  }
}

void PointerLeave(void *, wl_pointer *, std::uint32_t, wl_surface *surface) {
  if (State.pointerFocus == surface || surface == nullptr) {
    State.pointerFocus = nullptr;
  }
}

void PointerMotion(void *, wl_pointer *, std::uint32_t time, wl_fixed_t x,
                   wl_fixed_t y) {
  ReadPointerSpot(State.pointerFocus, x, y);
  const Window *window = WindowOfSurface(State.pointerFocus);
  if (window != nullptr && core::IsOwnWindow(window->id)) {
    core::QueueMotion(PointerAt(*window, time));
  }
}

// Linux's button codes in X's numbering, as the X11 driver sees them.
int XButton(std::uint32_t button) {
  switch (button) {
  case BTN_LEFT:
    return 1;
  case BTN_MIDDLE:
    return 2;
  case BTN_RIGHT:
    return 3;
  case BTN_SIDE:
    return 8;
  case BTN_EXTRA:
    return 9;
  default:
    return 0;
  }
}

void PointerButton(void *, wl_pointer *, std::uint32_t, std::uint32_t time,
                   std::uint32_t code, std::uint32_t state) {
  const int button = XButton(code);
  const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
  if (button != 0 && button < 32) {
    const unsigned bit = 1u << button;
    State.buttons = pressed ? State.buttons | bit : State.buttons & ~bit;
  }
  if (IsMessageBoxSurface(State.pointerFocus)) {
    MessageBoxButton(button, pressed);
    return;
  }
  const Window *window = WindowOfSurface(State.pointerFocus);
  if (window == nullptr || button == 0 || !core::IsOwnWindow(window->id)) {
    return;
  }
  core::PointerEvent event = PointerAt(*window, time);
  event.button = button;
  event.pressed = pressed;
  core::QueueButton(event);
}

// X reports each notch of the wheel as a press of button 4 (up) or 5.
void PointerAxis(void *, wl_pointer *, std::uint32_t time, std::uint32_t axis,
                 wl_fixed_t value) {
  const int steps = State.wheelSteps != 0 ? std::abs(State.wheelSteps) : 1;
  State.wheelSteps = 0;
  const Window *window = WindowOfSurface(State.pointerFocus);
  if (axis != WL_POINTER_AXIS_VERTICAL_SCROLL || value == 0 ||
      window == nullptr || !core::IsOwnWindow(window->id)) {
    return;
  }
  core::PointerEvent event = PointerAt(*window, time);
  event.button = value < 0 ? 4 : 5;
  event.pressed = true;
  for (int i = 0; i < steps; ++i) {
    core::QueueButton(event);
  }
}

void PointerFrame(void *, wl_pointer *) {}
void PointerAxisSource(void *, wl_pointer *, std::uint32_t) {}
void PointerAxisStop(void *, wl_pointer *, std::uint32_t, std::uint32_t) {}

void PointerAxisDiscrete(void *, wl_pointer *, std::uint32_t axis,
                         std::int32_t discrete) {
  if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) {
    State.wheelSteps = discrete;
  }
}

} // namespace

const wl_keyboard_listener KeyboardListener = {
    .keymap = KeyboardKeymap,
    .enter = KeyboardEnter,
    .leave = KeyboardLeave,
    .key = KeyboardKey,
    .modifiers = KeyboardModifiers,
    .repeat_info = KeyboardRepeat,
};

// High-resolution wheel steps come from version 8; the seat is bound at 5.
const wl_pointer_listener PointerListener = {
    .enter = PointerEnter,
    .leave = PointerLeave,
    .motion = PointerMotion,
    .button = PointerButton,
    .axis = PointerAxis,
    .frame = PointerFrame,
    .axis_source = PointerAxisSource,
    .axis_stop = PointerAxisStop,
    .axis_discrete = PointerAxisDiscrete,
    .axis_value120 = nullptr,
};

// Sends what was drawn once the compositor can take a frame, and reads
// what waits, without blocking while points are left in the pace's slice.
void PumpEvents() {
  if (State.display == nullptr) {
    return;
  }
  Wait(PaceWait());
  CheckFocus();
  CommitFrames();
  if (wl_display_flush(State.display) < 0 && errno != EAGAIN) {
    Lost();
  }
}

} // namespace wayland
