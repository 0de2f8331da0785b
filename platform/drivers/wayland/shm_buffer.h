// Shared-memory buffers, and the pool a window's frames go through. The
// compositor reads a committed buffer until it sends wl_buffer.release, so
// a window draws into a picture of its own and each frame is copied into a
// buffer the compositor has released. Only the Wayland driver's sources
// include it (and the test of the pool).
#pragma once

#include <wayland-client.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace wayland {

// A box of pixels; empty while right <= left or bottom <= top.
struct PixelBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

bool IsEmpty(const PixelBox &box);
// The least box holding both.
void Widen(PixelBox &box, const PixelBox &more);

// A wl_shm buffer in a memory file, mapped for us to write: XRGB8888 rows.
// It must not move once made: its release listener holds its address.
struct ShmBuffer {
  int fd = -1;                   // the memory file; -1: no buffer
  std::uint32_t *data = nullptr; // the mapping, `width` pixels a row
  std::size_t size = 0;          // bytes mapped
  int width = 0;                 // in device pixels
  int height = 0;
  wl_buffer *buffer = nullptr; // the compositor's name for it; null without
                               // wl_shm
  bool busy = false;           // committed and not yet released
  PixelBox stale;              // where it differs from its window's picture
};

// Makes `buffer` a black buffer of this size; false when memory fails.
bool MakeBuffer(ShmBuffer &buffer, int width, int height);
void FreeBuffer(ShmBuffer &buffer);
// The compositor has stopped reading the buffer (wl_buffer.release).
void ReleaseBuffer(ShmBuffer &buffer);

// What a window shows, as GDI draws it, in the program's own memory. The
// memory comes from calloc, so a large picture takes pages only as it is
// drawn, as a memory file's would.
struct FreeMemory {
  void operator()(std::uint32_t *pixels) const { std::free(pixels); }
};
struct Picture {
  std::unique_ptr<std::uint32_t, FreeMemory> pixels; // black when made
  int width = 0; // in device pixels, also the pixels in a row
  int height = 0;
};

// Gives the picture this size, keeping what was drawn where both overlap;
// false, with the picture as it was, when memory fails.
bool ResizePicture(Picture &picture, int width, int height);

// Two buffers, so that one can be drawn while the other is read.
constexpr std::size_t FramesInPool = 2;
struct FramePool {
  std::array<ShmBuffer, FramesInPool> buffers;
};

// The buffer the next frame goes into, marked busy: one the compositor has
// released, made at the picture's size where none fits, and brought up to
// date with the picture. `damage` is what the picture changed since the
// last frame. Null while every buffer is still with the compositor; the
// damage is then kept for the next frame by the caller.
ShmBuffer *NextFrame(FramePool &pool, const Picture &picture,
                     const PixelBox &damage);
void FreePool(FramePool &pool);

} // namespace wayland
