// What the bare Wayland clients of the tests and the benchmark share: the
// globals they bind, at the versions the driver binds, and a wl_shm buffer
// of their own. The witness beneath the saver and the benchmark's floor are
// such clients.
#pragma once

#include <wayland-client.h>

#include <cstdint>

#include "xdg-shell-client-protocol.h"

namespace support {

struct BareGlobals {
  wl_registry *registry = nullptr;
  wl_compositor *compositor = nullptr;
  wl_shm *shm = nullptr;
  wl_seat *seat = nullptr;
  xdg_wm_base *wmBase = nullptr; // answers the compositor's pings itself
  // Given the seat as it is bound, with `seatData`.
  const wl_seat_listener *seatListener = nullptr;
  void *seatData = nullptr;
};

// Binds the globals with one round trip; false when any is missing.
bool BindBareGlobals(wl_display *display, BareGlobals &globals);
void DestroyBareGlobals(BareGlobals &globals);

// An XRGB8888 buffer of this size in a memory file, every byte `fill`; its
// rows stay mapped at *pixels when that is not null. Null when memory
// fails.
wl_buffer *MakeShmBuffer(wl_shm *shm, int width, int height, std::uint8_t fill,
                         std::uint32_t **pixels);

} // namespace support
