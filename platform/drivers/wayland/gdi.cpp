// Drawing over Wayland: each window's pixels live in a wl_shm buffer in a
// memory file. SetPixel only writes memory and widens the damaged box; the
// compositor hears of the change once per frame it can take (CommitFrames),
// never once per point.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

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

void Commit(Window &window) {
  ShownWindow &shown = *window.shown;
  Canvas &canvas = *window.canvas;
  wl_surface *surface = shown.role.surface;
  wl_surface_attach(surface, window.buffer.buffer, 0, 0);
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

bool MakeBuffer(Buffer &buffer, int width, int height) {
  const std::size_t size =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  const int fd = memfd_create("vorlantis", MFD_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    close(fd);
    return false;
  }
  void *data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    close(fd);
    return false;
  }
  buffer.fd = fd;
  buffer.data = static_cast<std::uint32_t *>(data);
  buffer.size = size;
  buffer.width = width;
  buffer.height = height;
  if (State.shm != nullptr) {
    wl_shm_pool *pool =
        wl_shm_create_pool(State.shm, fd, static_cast<std::int32_t>(size));
    buffer.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4,
                                              WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
  }
  return true;
}

void FreeBuffer(Buffer &buffer) {
  if (buffer.buffer != nullptr) {
    wl_buffer_destroy(buffer.buffer);
  }
  if (buffer.data != nullptr) {
    munmap(buffer.data, buffer.size);
  }
  if (buffer.fd >= 0) {
    close(buffer.fd);
  }
  buffer = Buffer();
}

void FitCanvas(Window &window) {
  Canvas &canvas = *window.canvas;
  canvas.pixels = window.buffer.data;
  canvas.stride = window.buffer.width;
  canvas.width = std::min(window.width, window.buffer.width);
  canvas.height = std::min(window.height, window.buffer.height);
}

void ResizeBuffer(Window &window, int width, int height) {
  if (width != window.buffer.width || height != window.buffer.height) {
    Buffer resized;
    if (!MakeBuffer(resized, width, height)) {
      return;
    }
    const int rows = std::min(height, window.buffer.height);
    const int columns = std::min(width, window.buffer.width);
    for (int y = 0; y < rows; ++y) {
      std::memcpy(resized.data + static_cast<std::size_t>(y) * width,
                  window.buffer.data +
                      static_cast<std::size_t>(y) * window.buffer.width,
                  static_cast<std::size_t>(columns) * 4);
    }
    FreeBuffer(window.buffer);
    window.buffer = resized;
    FitCanvas(window);
  }
  Canvas &canvas = *window.canvas;
  canvas.damageLeft = 0;
  canvas.damageTop = 0;
  canvas.damageRight = window.buffer.width;
  canvas.damageBottom = window.buffer.height;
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
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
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
