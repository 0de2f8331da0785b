// Drawing in the model: a device context names a window's framebuffer (or
// the screen's), and drawing writes its pixels.
#include <algorithm>

#include "recording_driver.h"

namespace recording {

namespace {

// The framebuffer a device context draws into, or nullptr when the context
// is unknown, released, or its window is gone.
Window *Target(HDC dc) {
  const std::uintptr_t slot = reinterpret_cast<std::uintptr_t>(dc);
  if (slot == 0 || slot >= State.contexts.size()) {
    return nullptr;
  }
  const DeviceContext &context = State.contexts[slot];
  if (context.released) {
    return nullptr;
  }
  if (context.window == 0) {
    return &Screen();
  }
  Window &window = State.windows[context.window];
  return window.alive ? &window : nullptr;
}

void Fill(Window &target, int x, int y, int width, int height, COLORREF color) {
  const std::int64_t left = x < 0 ? 0 : x;
  const std::int64_t top = y < 0 ? 0 : y;
  const std::int64_t right = std::min<std::int64_t>(
      static_cast<std::int64_t>(x) + width, target.width);
  const std::int64_t bottom = std::min<std::int64_t>(
      static_cast<std::int64_t>(y) + height, target.height);
  for (std::int64_t row = top; row < bottom; ++row) {
    for (std::int64_t column = left; column < right; ++column) {
      target.pixels[static_cast<std::size_t>(row * target.width + column)] =
          color;
    }
  }
}

} // namespace

HDC GetDC(core::NativeWindow window) {
  const std::size_t slot = LiveSlot(window);
  if (window != 0 && slot == 0) {
    return NULL;
  }
  State.contexts.push_back({slot, false});
  return HdcOfIndex(State.contexts.size() - 1);
}

int ReleaseDC(core::NativeWindow window, HDC dc) {
  const std::uintptr_t slot = reinterpret_cast<std::uintptr_t>(dc);
  if (slot == 0 || slot >= State.contexts.size()) {
    return 0;
  }
  DeviceContext &context = State.contexts[slot];
  if (context.released || context.window != LiveSlot(window)) {
    return 0;
  }
  context.released = true;
  return 1;
}

// With drawing off, a pixel costs one well-predicted branch.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  if (!State.drawing) {
    return color;
  }
  Window *target = Target(dc);
  if (target == nullptr) {
    return static_cast<COLORREF>(0xFFFFFFFF);
  }
  const COLORREF stored = color & 0xFFFFFF;
  // Clipped away, yet answered with the colour, as Win32 under Wine does.
  if (x < 0 || y < 0 || x >= target->width || y >= target->height) {
    return stored;
  }
  target->pixels[static_cast<std::size_t>(y) *
                     static_cast<std::size_t>(target->width) +
                 static_cast<std::size_t>(x)] = stored;
  return stored;
}

bool FillRect(HDC dc, int x, int y, int width, int height, COLORREF color) {
  if (!State.drawing) {
    return true;
  }
  Window *target = Target(dc);
  if (target == nullptr) {
    return false;
  }
  Fill(*target, x, y, width, height, color);
  return true;
}

} // namespace recording
