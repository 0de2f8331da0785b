// What tests and benchmarks may know of the X11 driver: binding it and
// opening the display, its connection, and how a handle names an X window.
// The driver's own header, x11_driver.h, is for its sources alone.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "driver.h"

namespace x11 {

// The driver's record of entries, for a program's entry to bind.
const core::Driver &Driver();

// Binds the core to this driver and opens $DISPLAY; false if it cannot.
bool BindAndOpen();

// The driver's connection, or null before the display was opened.
Display *Connection();

// A window handle is the X window id itself.
inline Window WindowOf(HWND window) {
  return static_cast<Window>(
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window)));
}
inline HWND HwndOf(Window window) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

} // namespace x11
