// GDI in the model: a device context names a window's framebuffer (or the
// screen's), and drawing writes its pixels.
#include <algorithm>

#include "recording_layer.h"

using namespace recording::model;

namespace {

// The framebuffer a device context draws into, or nullptr when the context
// is unknown, released, or its window is gone.
Window *Target(HDC dc) {
  const std::uintptr_t index = reinterpret_cast<std::uintptr_t>(dc);
  if (index == 0 || index >= TheWorld.contexts.size()) {
    return nullptr;
  }
  const DeviceContext &context = TheWorld.contexts[index];
  if (context.released) {
    return nullptr;
  }
  if (context.window == 0) {
    return &Screen();
  }
  Window &window = TheWorld.windows[context.window];
  return window.alive ? &window : nullptr;
}

void Fill(Window &target, int x, int y, int width, int height, COLORREF color) {
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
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

HDC WINAPI GetDC(HWND window) {
  Record("GetDC %lu", Number(window));
  const std::size_t index = LiveIndex(window);
  if (window != NULL && index == 0) {
    return NULL;
  }
  TheWorld.contexts.push_back({index, false});
  return HandleOf<HDC>(TheWorld.contexts.size() - 1);
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
  Record("ReleaseDC %lu %lu", Number(window), Number(dc));
  const std::uintptr_t index = reinterpret_cast<std::uintptr_t>(dc);
  if (index == 0 || index >= TheWorld.contexts.size()) {
    return 0;
  }
  DeviceContext &context = TheWorld.contexts[index];
  if (context.released || context.window != LiveIndex(window)) {
    return 0;
  }
  context.released = true;
  return 1;
}

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  if (!Drawing) {
    return TRUE;
  }
  if (rop == BLACKNESS) {
    Record("PatBlt %d %d %d %d BLACKNESS", x, y, width, height);
  } else {
    Record("PatBlt %d %d %d %d 0x%08lX", x, y, width, height,
           static_cast<unsigned long>(rop));
  }
  Window *target = Target(dc);
  if (target == nullptr) {
    return FALSE;
  }
  if (rop == BLACKNESS) {
    Fill(*target, x, y, width, height, 0);
  }
  return TRUE;
}

COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color) {
  if (!Drawing) {
    return color;
  }
  Record("SetPixel %d %d 0x%06lX", x, y,
         static_cast<unsigned long>(color & 0xFFFFFF));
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

HGDIOBJ WINAPI GetStockObject(int object) {
  Record("GetStockObject %d", object);
  return HandleOf<HGDIOBJ>(0x20000 + static_cast<std::size_t>(object));
}
