// Drawing into a window's pixels, and handing the page what changed in the
// shown one, once a frame.
#include <algorithm>
#include <cstring>

#include "web_driver.h"

namespace web {

namespace {

Window *Target(HDC dc) {
  const std::uintptr_t slot = reinterpret_cast<std::uintptr_t>(dc);
  if (slot == 0 || slot >= State.contexts.size() ||
      State.contexts[slot].released) {
    return nullptr;
  }
  return LiveWindow(State.contexts[slot].window);
}

std::uint32_t CanvasPixel(COLORREF color) {
  const std::uint32_t rgb = color & 0xFFFFFFu;
  return rgb == 0 ? Black : Opaque | rgb;
}

void AddDamage(core::NativeWindow window, int left, int top, int right,
               int bottom) {
  if (window != State.shown || right <= left || bottom <= top) {
    return;
  }
  Damage &damage = State.damage;
  if (damage.right <= damage.left) {
    damage = {left, top, right, bottom};
    return;
  }
  damage.left = std::min(damage.left, left);
  damage.top = std::min(damage.top, top);
  damage.right = std::max(damage.right, right);
  damage.bottom = std::max(damage.bottom, bottom);
}

// A clear to black, the renderer's one fill, is a memset.
void FillSpan(std::uint32_t *pixels, std::size_t count, std::uint32_t pixel) {
  if (pixel == 0) {
    std::memset(pixels, 0, count * sizeof *pixels);
  } else {
    std::fill_n(pixels, count, pixel);
  }
}

core::NativeWindow IdOf(const Window &window) {
  return static_cast<core::NativeWindow>(&window - State.windows.data());
}

} // namespace

void DamageAll() {
  const Window *shown = LiveWindow(State.shown);
  if (shown != nullptr) {
    AddDamage(State.shown, 0, 0, shown->width, shown->height);
  }
}

bool Drawing() {
  return State.page.pointLimit < 0 || State.pointsDrawn < State.page.pointLimit;
}

// The screen (window 0) is the page's, which the program cannot draw on:
// its context draws nowhere.
HDC GetDC(core::NativeWindow window) {
  if (window != 0 && LiveWindow(window) == nullptr) {
    return NULL;
  }
  State.contexts.push_back({window, false});
  return reinterpret_cast<HDC>(
      static_cast<std::uintptr_t>(State.contexts.size() - 1));
}

int ReleaseDC(core::NativeWindow window, HDC dc) {
  const std::uintptr_t slot = reinterpret_cast<std::uintptr_t>(dc);
  if (slot == 0 || slot >= State.contexts.size()) {
    return 0;
  }
  DeviceContext &context = State.contexts[slot];
  if (context.released || context.window != window) {
    return 0;
  }
  context.released = true;
  return 1;
}

// Every point the renderer plots comes here, drawn, clipped or drawn
// nowhere, so the pace and the page's count of points are counted here.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  const bool drawing = Drawing();
  ++State.pointsDrawn;
  --State.credit;
  State.lastPassDrew = true;
  Window *target = Target(dc);
  if (target == nullptr) {
    return static_cast<COLORREF>(0xFFFFFFFF);
  }
  const COLORREF stored = color & 0xFFFFFF;
  if (!drawing || x < 0 || y < 0 || x >= target->width || y >= target->height) {
    return stored;
  }
  target->pixels[static_cast<std::size_t>(y) * target->width + x] =
      CanvasPixel(color);
  AddDamage(IdOf(*target), x, y, x + 1, y + 1);
  return stored;
}

bool FillRect(HDC dc, int x, int y, int width, int height, COLORREF color) {
  Window *target = Target(dc);
  if (target == nullptr) {
    return false;
  }
  if (!Drawing()) {
    return true;
  }
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  const int left = std::max(0, x);
  const int top = std::max(0, y);
  const int right = static_cast<int>(
      std::min<long long>(static_cast<long long>(x) + width, target->width));
  const int bottom = static_cast<int>(
      std::min<long long>(static_cast<long long>(y) + height, target->height));
  if (right > left) {
    for (int row = top; row < bottom; ++row) {
      FillSpan(
          &target->pixels[static_cast<std::size_t>(row) * target->width + left],
          static_cast<std::size_t>(right - left), CanvasPixel(color));
    }
  }
  AddDamage(IdOf(*target), left, top, right, bottom);
  return true;
}

// The shown window's size when it changed, and the rectangle that changed
// in it; nothing when nothing did.
void Present() {
  const Window *shown = LiveWindow(State.shown);
  const Damage damage = State.damage;
  const bool reshaped = State.reshaped;
  State.damage = {};
  State.reshaped = false;
  if (shown == nullptr) {
    if (reshaped) {
      PagePresent(nullptr, 0, 0, 0, 0, 0, 0);
    }
    return;
  }
  if (reshaped || damage.right > damage.left) {
    PagePresent(shown->pixels.data(), shown->width, shown->height, damage.left,
                damage.top, damage.right, damage.bottom);
  }
}

// The points the renderer has plotted in this run, for the page to tell
// when its count is drawn.
extern "C" __attribute__((export_name("vorlantis_points_drawn"))) double
PointsDrawn() {
  return static_cast<double>(State.pointsDrawn);
}

} // namespace web
