// The globals and buffers of the tests' bare Wayland clients.
#include "bare_client_globals.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace support {

namespace {

void Ping(void *, xdg_wm_base *base, uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener WmBaseListener = {.ping = Ping};

// Called for every global the compositor advertises; interfaces that match no branch are skipped,
// so their fields stay null.
void Global(void *data, wl_registry *registry, uint32_t name,
            const char *interface, uint32_t) {
  auto &globals = *static_cast<BareGlobals *>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    globals.compositor = static_cast<wl_compositor *>(
        wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    globals.shm = static_cast<wl_shm *>(
        wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 &&
             globals.seat == nullptr) {
    // Only the first seat advertised is bound, since the null check above turns later ones away.
    globals.seat = static_cast<wl_seat *>(
        wl_registry_bind(registry, name, &wl_seat_interface, 5));
    // Attached in the same callback as the bind, before any event for the new seat can be
    // dispatched, so its first capabilities event is not lost.
    if (globals.seatListener != nullptr) {
      wl_seat_add_listener(globals.seat, globals.seatListener,
                           globals.seatData);
    }
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    globals.wmBase = static_cast<xdg_wm_base *>(
        wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(globals.wmBase, &WmBaseListener, nullptr);
  }
}
void GlobalRemove(void *, wl_registry *, uint32_t) {}
const wl_registry_listener RegistryListener = {
    .global = Global,
    .global_remove = GlobalRemove,
};

} // namespace

// The registry keeps the address of `globals`, so the struct must stay in place until
// DestroyBareGlobals. Set `seatListener` and `seatData` beforehand, as they are read during the
// round trip. On false, whatever was bound remains for DestroyBareGlobals to release.
bool BindBareGlobals(wl_display *display, BareGlobals &globals) {
  globals.registry = wl_display_get_registry(display);
  wl_registry_add_listener(globals.registry, &RegistryListener, &globals);
  wl_display_roundtrip(display);
  return globals.compositor != nullptr && globals.shm != nullptr &&
         globals.seat != nullptr && globals.wmBase != nullptr;
}

void DestroyBareGlobals(BareGlobals &globals) {
  if (globals.seat != nullptr) {
    wl_seat_destroy(globals.seat);
  }
  if (globals.wmBase != nullptr) {
    xdg_wm_base_destroy(globals.wmBase);
  }
  if (globals.shm != nullptr) {
    wl_shm_destroy(globals.shm);
  }
  if (globals.compositor != nullptr) {
    wl_compositor_destroy(globals.compositor);
  }
  if (globals.registry != nullptr) {
    wl_registry_destroy(globals.registry);
  }
  // Clears the listener fields too, so they must be set again before another bind; a second
  // destroy finds only nulls.
  globals = BareGlobals();
}

wl_buffer *MakeShmBuffer(wl_shm *shm, int width, int height, std::uint8_t fill,
                         std::uint32_t **pixels) {
  // Four bytes per pixel with no row padding: 100 by 50 gives a stride of 400 and a size of 20000.
  const int stride = width * 4;
  const std::size_t size = static_cast<std::size_t>(stride) * height;
  const int fd = memfd_create("vorlantis-test-client", MFD_CLOEXEC);
  // A new memory file is empty, and writing to mapped pages past its end would raise SIGBUS.
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
    if (fd >= 0) {
      close(fd);
    }
    return nullptr;
  }
  void *memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  std::memset(memory, fill, size);
  // The caller then owns the mapping and must unmap width * height * 4 bytes.
  if (pixels != nullptr) {
    *pixels = static_cast<std::uint32_t *>(memory);
  } else {
    munmap(memory, size);
  }
  wl_shm_pool *pool = wl_shm_create_pool(shm, fd, static_cast<int>(size));
  wl_buffer *buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride,
                                                WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when the
  // request was queued, so both can go now.
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

} // namespace support
