// The bare wl_shm client the Wayland benchmark measures the driver against.
#include "bare_client.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "bench_loop.h"
#include "wayland_bench.h"

namespace bench {

namespace {

// A frame callback fires once and is then spent. Clearing the pointer is what lets RunBareLoop
// commit again.
void FrameDone(void *data, wl_callback *callback, std::uint32_t) {
  auto &floor = *static_cast<BareClient *>(data);
  wl_callback_destroy(callback);
  floor.frame = nullptr;
}
const wl_callback_listener FrameListener = {.done = FrameDone};

void CommitBare(BareClient &floor) {
  wl_surface_attach(floor.surface, floor.buffer, 0, 0);
  wl_surface_damage_buffer(floor.surface, 0, 0, floor.width, floor.height);
  // The frame request is part of the surface's pending state, so it has to come before the commit
  // that it is to report on.
  floor.frame = wl_surface_frame(floor.surface);
  wl_callback_add_listener(floor.frame, &FrameListener, &floor);
  wl_surface_commit(floor.surface);
  floor.damaged = false;
}

// The size is recorded even when the buffer could not be made; CloseBareClient looks at the buffer
// before it uses the size to unmap the pixels.
bool MakeBareBuffer(BareClient &floor, int width, int height) {
  floor.buffer = support::MakeShmBuffer(floor.globals.shm, width, height, 0,
                                        &floor.pixels);
  floor.width = width;
  floor.height = height;
  return floor.buffer != nullptr;
}

void KeyMap(void *, wl_keyboard *, uint32_t, int32_t fd, uint32_t) {
  // The descriptor belongs to the receiver, so each keymap event would leak one if it were not
  // closed here.
  close(fd);
}
void KeyEnter(void *data, wl_keyboard *, uint32_t, wl_surface *, wl_array *) {
  static_cast<BareClient *>(data)->focused = true;
}
void KeyLeave(void *data, wl_keyboard *, uint32_t, wl_surface *) {
  static_cast<BareClient *>(data)->focused = false;
}
void Key(void *data, wl_keyboard *, uint32_t, uint32_t, uint32_t,
         uint32_t state) {
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
    static_cast<BareClient *>(data)->keyPressed = true;
  }
}
// The empty handlers must stay: libwayland aborts the program when an event arrives whose listener
// entry is null.
void KeyModifiers(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t,
                  uint32_t) {}
void KeyRepeat(void *, wl_keyboard *, int32_t, int32_t) {}
const wl_keyboard_listener KeyboardListener = {
    .keymap = KeyMap,
    .enter = KeyEnter,
    .leave = KeyLeave,
    .key = Key,
    .modifiers = KeyModifiers,
    .repeat_info = KeyRepeat,
};

void SeatCapabilities(void *data, wl_seat *seat, uint32_t capabilities) {
  auto &floor = *static_cast<BareClient *>(data);
  // A seat may announce its capabilities more than once; the null test keeps a second announcement
  // from making a second keyboard.
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 &&
      floor.keyboard == nullptr) {
    floor.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(floor.keyboard, &KeyboardListener, &floor);
  }
}
void SeatName(void *, wl_seat *, const char *) {}
const wl_seat_listener SeatListener = {
    .capabilities = SeatCapabilities,
    .name = SeatName,
};

void SurfaceConfigure(void *data, xdg_surface *surface, uint32_t serial) {
  auto &floor = *static_cast<BareClient *>(data);
  xdg_surface_ack_configure(surface, serial);
  // The buffer is made at the first configure and reused by later ones, since a surface may not
  // have a buffer attached before that event is acknowledged. If it cannot be made, configured
  // stays false and OpenBareClient gives up after its five seconds.
  if (floor.buffer == nullptr &&
      !MakeBareBuffer(floor, ScreenWidth, ScreenHeight)) {
    return;
  }
  floor.configured = true;
  CommitBare(floor);
}
const xdg_surface_listener SurfaceListener = {.configure = SurfaceConfigure};

// The size the compositor proposes is ignored; the buffer keeps ScreenWidth by ScreenHeight.
void ToplevelConfigure(void *, xdg_toplevel *, int32_t, int32_t, wl_array *) {}
void ToplevelClose(void *, xdg_toplevel *) {}
void ToplevelBounds(void *, xdg_toplevel *, int32_t, int32_t) {}
void ToplevelCapabilities(void *, xdg_toplevel *, wl_array *) {}
const xdg_toplevel_listener ToplevelListener = {
    .configure = ToplevelConfigure,
    .close = ToplevelClose,
    .configure_bounds = ToplevelBounds,
    .wm_capabilities = ToplevelCapabilities,
};

} // namespace

bool ReadBareEvents(BareClient &floor) {
  // prepare_read fails while events are still queued, so the queue is dispatched until it is
  // empty. Only then can the poll below tell whether the socket holds something new.
  while (wl_display_prepare_read(floor.display) != 0) {
    if (wl_display_dispatch_pending(floor.display) < 0) {
      return false;
    }
  }
  // Requests are only buffered on the client side until a flush; without it a commit might never
  // reach the compositor, and its frame callback would never come.
  wl_display_flush(floor.display);
  pollfd fd = {wl_display_get_fd(floor.display), POLLIN, 0};
  // The zero timeout makes this a look, not a wait. A broken connection also counts as ready, and
  // the read then reports the failure.
  if (poll(&fd, 1, 0) > 0) {
    if (wl_display_read_events(floor.display) != 0) {
      return false;
    }
  } else {
    // Every successful prepare_read must be ended by a read or a cancel.
    wl_display_cancel_read(floor.display);
  }
  // Reading only queues the events; the handlers that set frame, focused and keyPressed run here.
  return wl_display_dispatch_pending(floor.display) >= 0;
}

// The listeners keep the address of floor, so it must not move or be copied elsewhere while the
// client is open. After a failure some members may already be set.
bool OpenBareClient(BareClient &floor, const std::string &socket) {
  floor.display = wl_display_connect(socket.c_str());
  if (floor.display == nullptr) {
    return false;
  }
  floor.globals.seatListener = &SeatListener;
  floor.globals.seatData = &floor;
  if (!support::BindBareGlobals(floor.display, floor.globals)) {
    return false;
  }
  floor.surface = wl_compositor_create_surface(floor.globals.compositor);
  floor.xdgSurface =
      xdg_wm_base_get_xdg_surface(floor.globals.wmBase, floor.surface);
  xdg_surface_add_listener(floor.xdgSurface, &SurfaceListener, &floor);
  floor.toplevel = xdg_surface_get_toplevel(floor.xdgSurface);
  xdg_toplevel_add_listener(floor.toplevel, &ToplevelListener, &floor);
  xdg_toplevel_set_title(floor.toplevel, "Vorlantis bench floor");
  // A commit without a buffer asks for the first configure event. SurfaceConfigure answers it
  // during a roundtrip below and sets configured.
  wl_surface_commit(floor.surface);
  const double until = Now() + 5;
  while (!floor.configured && Now() < until) {
    wl_display_roundtrip(floor.display);
  }
  return floor.configured;
}

void CloseBareClient(BareClient &floor) {
  if (floor.frame != nullptr) {
    wl_callback_destroy(floor.frame);
  }
  if (floor.buffer != nullptr) {
    wl_buffer_destroy(floor.buffer);
    munmap(floor.pixels, static_cast<size_t>(floor.width) * floor.height * 4);
  }
  if (floor.toplevel != nullptr) {
    // The protocol demands this order: the role object first, then its xdg_surface, then the
    // wl_surface beneath.
    xdg_toplevel_destroy(floor.toplevel);
    xdg_surface_destroy(floor.xdgSurface);
    wl_surface_destroy(floor.surface);
  }
  if (floor.keyboard != nullptr) {
    wl_keyboard_destroy(floor.keyboard);
  }
  DestroyBareGlobals(floor.globals);
  if (floor.display != nullptr) {
    wl_display_disconnect(floor.display);
  }
  floor = BareClient();
}

bool RunBareLoop(BareClient &floor, double until, long long &passes) {
  passes = 0;
  // A key pressed before this run must not end it.
  floor.keyPressed = false;
  for (;;) {
    if (!ReadBareEvents(floor)) {
      return false;
    }
    if (floor.keyPressed) {
      return true;
    }
    // Pixels lie row by row with no padding. Starting from 0,0 the writes go to 0,0, then 7,3,
    // then 14,6, wrapping at the edges; the position carries over from one run to the next.
    floor.pixels[floor.y * floor.width + floor.x] = 0xC0C0C0;
    floor.x = (floor.x + 7) % floor.width;
    floor.y = (floor.y + 3) % floor.height;
    floor.damaged = true;
    // While a frame is outstanding, passes only write pixels; the next commit damages the whole
    // surface and so covers them all.
    if (floor.frame == nullptr) {
      CommitBare(floor);
    }
    if ((++passes & 1023) == 0 && Now() >= until) {
      return false;
    }
  }
}

} // namespace bench
