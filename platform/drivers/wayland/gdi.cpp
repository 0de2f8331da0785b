// Drawing over Wayland: each window's pixels live in a picture of its own
// (shm_buffer.h). SetPixel only writes memory and widens the damaged box;
// the compositor hears of the change once per frame it can take
// (CommitFrames), never once per point, in a buffer it has released.
#include <algorithm>

#include "wayland_driver.h"

namespace wayland {

namespace {

// GDI's device context: where it draws, shared with its window. The X11
// driver, linked beside this one, defines the HDC's own struct, so ours is
// another type behind the same handle.
struct DeviceContext {
  std::shared_ptr<Canvas> canvas;
};

HDC HdcOf(DeviceContext *dc) { return reinterpret_cast<HDC>(dc); }

DeviceContext *ContextOf(HDC dc) {
  return reinterpret_cast<DeviceContext *>(dc);
}

// 0x00BBGGRR to XRGB8888.
inline std::uint32_t ToPixel(COLORREF color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

inline void Damage(Canvas &canvas, int left, int top, int right, int bottom) {
  if (canvas.damageRight <= canvas.damageLeft) {
    canvas.damageLeft = left;
    canvas.damageTop = top;
    canvas.damageRight = right;
    canvas.damageBottom = bottom;
    return;
  }
  canvas.damageLeft = std::min(canvas.damageLeft, left);
  canvas.damageTop = std::min(canvas.damageTop, top);
  canvas.damageRight = std::max(canvas.damageRight, right);
  canvas.damageBottom = std::max(canvas.damageBottom, bottom);
}

void FrameDone(void *data, wl_callback *callback, std::uint32_t) {
  ShownWindow &shown = *static_cast<ShownWindow *>(data);
  wl_callback_destroy(callback);
  shown.frame = nullptr;
}

const wl_callback_listener FrameListener = {.done = FrameDone};

bool Damaged(const Canvas &canvas) {
  return canvas.damageRight > canvas.damageLeft &&
         canvas.damageBottom > canvas.damageTop;
}

// A frame goes into a buffer the compositor has released; while both are
// still with it, the damage waits for the next pass.
void Commit(Window &window) {
  ShownWindow &shown = *window.shown;
  Canvas &canvas = *window.canvas;
  const PixelBox damage = {canvas.damageLeft, canvas.damageTop,
                           canvas.damageRight, canvas.damageBottom};
  const ShmBuffer *frame = NextFrame(window.frames, window.picture, damage);
  if (frame == nullptr) {
    return;
  }
  wl_surface *surface = shown.role.surface;
  wl_surface_attach(surface, frame->buffer, 0, 0);
  const int left = canvas.damageLeft;
  const int top = canvas.damageTop;
  const int width = canvas.damageRight - canvas.damageLeft;
  const int height = canvas.damageBottom - canvas.damageTop;
  if (State.compositorVersion >= 4) {
    wl_surface_damage_buffer(surface, left, top, width, height);
  } else {
    const int scale = shown.scale;
    wl_surface_damage(surface, left / scale, top / scale,
                      (width + 2 * scale - 1) / scale,
                      (height + 2 * scale - 1) / scale);
  }
  shown.frame = wl_surface_frame(surface);
  wl_callback_add_listener(shown.frame, &FrameListener, &shown);
  wl_surface_commit(surface);
  shown.mapped = true;
  canvas.damageRight = canvas.damageLeft;
}

} // namespace

void FitCanvas(Window &window) {
  Canvas &canvas = *window.canvas;
  canvas.pixels = window.picture.pixels.get();
  canvas.stride = window.picture.width;
  canvas.width = std::min(window.width, window.picture.width);
  canvas.height = std::min(window.height, window.picture.height);
}

void FitPicture(Window &window, int width, int height) {
  if (!ResizePicture(window.picture, width, height)) {
    return;
  }
  FitCanvas(window);
  Canvas &canvas = *window.canvas;
  canvas.damageLeft = 0;
  canvas.damageTop = 0;
  canvas.damageRight = width;
  canvas.damageBottom = height;
}

void CommitFrames() {
  for (const std::unique_ptr<Window> &window : State.windows) {
    const ShownWindow *shown = window->shown.get();
    if (shown != nullptr && shown->configured && shown->frame == nullptr &&
        Damaged(*window->canvas)) {
      Commit(*window);
    }
  }
}

// The screen of another program cannot be drawn on under Wayland: its
// context draws nowhere.
HDC GetDC(core::NativeWindow id) {
  if (id == 0 || id == DesktopId) {
    DeviceContext *dc = new DeviceContext;
    dc->canvas = std::make_shared<Canvas>();
    return HdcOf(dc);
  }
  const Window *window = FindWindowRecord(id);
  if (window == nullptr) {
    return NULL;
  }
  DeviceContext *dc = new DeviceContext;
  dc->canvas = window->canvas;
  return HdcOf(dc);
}

int ReleaseDC(core::NativeWindow, HDC dc) {
  if (dc == NULL) {
    return 0;
  }
  delete ContextOf(dc);
  return 1;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  if (dc == NULL || ContextOf(dc)->canvas->pixels == nullptr) {
    return static_cast<COLORREF>(0xFFFFFFFF);
  }
  Canvas &canvas = *ContextOf(dc)->canvas;
  CountPacedPoint();
  if (x >= 0 && y >= 0 && x < canvas.width && y < canvas.height) {
    canvas.pixels[static_cast<std::size_t>(y) * canvas.stride + x] =
        ToPixel(color);
    Damage(canvas, x, y, x + 1, y + 1);
  }
  return color;
}

bool FillRect(HDC dc, int x, int y, int width, int height, COLORREF color) {
  if (dc == NULL || ContextOf(dc)->canvas->pixels == nullptr) {
    return false;
  }
  Canvas &canvas = *ContextOf(dc)->canvas;
  const long long left = std::max<long long>(0, x);
  const long long top = std::max<long long>(0, y);
  const long long right = std::min<long long>(canvas.width, 0LL + x + width);
  const long long bottom = std::min<long long>(canvas.height, 0LL + y + height);
  if (right <= left || bottom <= top) {
    return true;
  }
  const std::uint32_t pixel = ToPixel(color);
  for (long long row = top; row < bottom; ++row) {
    std::uint32_t *line = canvas.pixels + row * canvas.stride;
    std::fill(line + left, line + right, pixel);
  }
  Damage(canvas, static_cast<int>(left), static_cast<int>(top),
         static_cast<int>(right), static_cast<int>(bottom));
  return true;
}

} // namespace wayland
