// Shared-memory buffers over wl_shm, and the pool of a window's frames.
#include "shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "wayland_driver.h"

namespace wayland {

namespace {

// The data is the address given to wl_buffer_add_listener, which is why a made buffer must not be
// moved or copied elsewhere.
void BufferReleased(void *data, wl_buffer *) {
  ReleaseBuffer(*static_cast<ShmBuffer *>(data));
}

const wl_buffer_listener ReleaseListener = {.release = BufferReleased};

// Copies the buffer's stale box from the picture: then it holds the
// picture whole.
void CatchUp(ShmBuffer &buffer, const Picture &picture) {
  // The stale box may date from a larger picture, so it is cut to both the buffer and the picture
  // before copying.
  const PixelBox &box = buffer.stale;
  const int right = std::min({box.right, buffer.width, picture.width});
  const int bottom = std::min({box.bottom, buffer.height, picture.height});
  const int left = std::max(0, box.left);
  // Without the left < right test, a box empty after clipping would turn a negative width into a
  // huge byte count.
  for (int y = std::max(0, box.top); y < bottom && left < right; ++y) {
    std::memcpy(buffer.data + static_cast<std::size_t>(y) * buffer.width + left,
                picture.pixels.get() +
                    static_cast<std::size_t>(y) * picture.width + left,
                static_cast<std::size_t>(right - left) * 4);
  }
  buffer.stale = PixelBox();
}

bool Fits(const ShmBuffer &buffer, const Picture &picture) {
  return buffer.data != nullptr && buffer.width == picture.width &&
         buffer.height == picture.height;
}

// A released buffer of the picture's size, or a released one remade at
// that size; null when every one is busy.
ShmBuffer *FreeBufferFor(FramePool &pool, const Picture &picture) {
  // Fitting buffers are tried first, so one is not remade while another of the right size is free.
  for (ShmBuffer &buffer : pool.buffers) {
    if (!buffer.busy && Fits(buffer, picture)) {
      return &buffer;
    }
  }
  for (ShmBuffer &buffer : pool.buffers) {
    if (!buffer.busy) {
      FreeBuffer(buffer);
      if (!MakeBuffer(buffer, picture.width, picture.height)) {
        return nullptr;
      }
      // A new buffer is black and holds nothing of the picture, so all of it is marked for
      // CatchUp.
      buffer.stale = {0, 0, picture.width, picture.height};
      return &buffer;
    }
  }
  return nullptr;
}

} // namespace

bool IsEmpty(const PixelBox &box) {
  return box.right <= box.left || box.bottom <= box.top;
}

void Widen(PixelBox &box, const PixelBox &more) {
  // An empty box must not take part in the union: its zeros would stretch {10, 10, 20, 20} to {0,
  // 0, 20, 20} and cause needless copying.
  if (IsEmpty(more)) {
    return;
  }
  if (IsEmpty(box)) {
    box = more;
    return;
  }
  box.left = std::min(box.left, more.left);
  box.top = std::min(box.top, more.top);
  box.right = std::max(box.right, more.right);
  box.bottom = std::max(box.bottom, more.bottom);
}

// Does not free what the buffer held, so a used one goes through FreeBuffer first. On failure the
// argument is left untouched.
bool MakeBuffer(ShmBuffer &buffer, int width, int height) {
  const std::size_t size =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  const int fd = memfd_create("vorlantis", MFD_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  // The file grows with zero bytes, which is what makes the new buffer black.
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    close(fd);
    return false;
  }
  void *data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    close(fd);
    return false;
  }
  buffer = ShmBuffer();
  buffer.fd = fd;
  buffer.data = static_cast<std::uint32_t *>(data);
  buffer.size = size;
  buffer.width = width;
  buffer.height = height;
  // Without wl_shm the memory is still usable and only the wl_buffer stays null.
  if (State.shm != nullptr) {
    wl_shm_pool *pool =
        wl_shm_create_pool(State.shm, fd, static_cast<std::int32_t>(size));
    buffer.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4,
                                              WL_SHM_FORMAT_XRGB8888);
    // The pool object can go at once; the wl_buffer made from it keeps the compositor's mapping
    // alive.
    wl_shm_pool_destroy(pool);
    wl_buffer_add_listener(buffer.buffer, &ReleaseListener, &buffer);
  }
  return true;
}

// A buffer the compositor still holds may be destroyed: its copy of the
// memory stays its own until it lets go.
void FreeBuffer(ShmBuffer &buffer) {
  if (buffer.buffer != nullptr) {
    wl_buffer_destroy(buffer.buffer);
  }
  if (buffer.data != nullptr) {
    munmap(buffer.data, buffer.size);
  }
  if (buffer.fd >= 0) {
    close(buffer.fd);
  }
  // Resetting the fields makes a second call harmless and lets the buffer be made again.
  buffer = ShmBuffer();
}

void ReleaseBuffer(ShmBuffer &buffer) { buffer.busy = false; }

bool ResizePicture(Picture &picture, int width, int height) {
  if (width == picture.width && height == picture.height) {
    return true;
  }
  // The new memory is filled on the side and swapped in at the end, so a failed allocation loses
  // nothing.
  std::unique_ptr<std::uint32_t, FreeMemory> pixels(
      static_cast<std::uint32_t *>(std::calloc(
          static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
          sizeof(std::uint32_t))));
  if (pixels == nullptr) {
    return false;
  }
  const int rows = std::min(height, picture.height);
  const int columns = std::min(width, picture.width);
  // Copied row by row, because the row length changes with the width.
  for (int y = 0; y < rows; ++y) {
    std::memcpy(pixels.get() + static_cast<std::size_t>(y) * width,
                picture.pixels.get() +
                    static_cast<std::size_t>(y) * picture.width,
                static_cast<std::size_t>(columns) * 4);
  }
  picture.pixels = std::move(pixels);
  picture.width = width;
  picture.height = height;
  return true;
}

ShmBuffer *NextFrame(FramePool &pool, const Picture &picture,
                     const PixelBox &damage) {
  // Each buffer misses this change, the busy ones too, so each has to remember it. With two
  // buffers in turn, one that sat out a frame catches up on that frame's damage and its own
  // together. Widening by the same damage again after a null result changes nothing.
  for (ShmBuffer &buffer : pool.buffers) {
    Widen(buffer.stale, damage);
  }
  ShmBuffer *buffer = FreeBufferFor(pool, picture);
  if (buffer != nullptr) {
    CatchUp(*buffer, picture);
    buffer->busy = true;
  }
  return buffer;
}

// Buffers that were never made are skipped by FreeBuffer's checks, and the pool can be used again
// afterwards.
void FreePool(FramePool &pool) {
  for (ShmBuffer &buffer : pool.buffers) {
    FreeBuffer(buffer);
  }
}

} // namespace wayland
