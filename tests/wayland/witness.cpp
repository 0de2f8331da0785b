// A plain Wayland window that stands for whatever the user had open beneath
// the saver: an xdg_toplevel that takes the focus and writes down, one line
// each, every input event the compositor gives it. A test reads the lines
// written while the saver ran, and there must be none.
//
//   vorlantis-wayland-witness [maximized]
//                    (prints "ready" once it is shown and focused; maximized
//                    where a desktop would place it away from the pointer)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bare_client_globals.h"

namespace {

// The one instance lives in main and its address is the user data given to the listeners, so it
// must not move and must outlive the dispatch loop. Null pointers mean "not made yet", and the
// handlers test for that before they create anything.
struct Witness {
  wl_display *display = nullptr;
  support::BareGlobals globals;
  wl_surface *surface = nullptr;
  xdg_surface *xdgSurface = nullptr;
  xdg_toplevel *toplevel = nullptr;
  wl_buffer *buffer = nullptr;
  wl_surface *cursor = nullptr;
  wl_pointer *pointer = nullptr;
  wl_keyboard *keyboard = nullptr;
  // The size used as long as the compositor names none.
  int width = 320;
  int height = 240;
  bool configured = false;
  // Set at the first focus and not cleared when the focus goes, since it only serves the one
  // "ready" line.
  bool focused = false;
  bool readySaid = false;
  bool closed = false;
};

void Say(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The flush after each line matters: stdout into a pipe or file is block-buffered, and a test
// reading the log during the run would otherwise see nothing yet.
void Say(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::putchar('\n');
  std::fflush(stdout);
}

// A mid-grey buffer of the configured size, so the window is plainly there.
wl_buffer *MakeBuffer(Witness &w) {
  // The fill 0x60 has to agree with WitnessGrey (0x606060) in wayland_test.h.
  return support::MakeShmBuffer(w.globals.shm, w.width, w.height, 0x60,
                                nullptr);
}

// Called from both SurfaceConfigure and KeyboardEnter, because either may come last; readySaid
// keeps the line from being repeated at later configures and focus changes.
void MaybeReady(Witness &w) {
  if (w.configured && w.focused && !w.readySaid) {
    w.readySaid = true;
    Say("ready");
  }
}

// A white square as the window's cursor, so that a cursor shows over it on
// every compositor: without one of its own, what shows is left to the
// compositor, and some show none.
void SetCursor(Witness &w, wl_pointer *pointer, uint32_t serial) {
  constexpr int Size = 16;
  const bool made = w.cursor != nullptr;
  if (!made) {
    w.cursor = wl_compositor_create_surface(w.globals.compositor);
  }
  // Needed at every enter, with that enter's serial, as the compositor does not carry the cursor
  // over from the last visit. The surface keeps its picture, so only the first call goes on to
  // attach one.
  wl_pointer_set_cursor(pointer, serial, w.cursor, 0, 0);
  if (made) {
    return;
  }
  wl_buffer *white =
      support::MakeShmBuffer(w.globals.shm, Size, Size, 0xFF, nullptr);
  if (white != nullptr) {
    wl_surface_attach(w.cursor, white, 0, 0);
    wl_surface_damage(w.cursor, 0, 0, Size, Size);
    wl_surface_commit(w.cursor);
  }
}

// ---- pointer

void PointerEnter(void *data, wl_pointer *pointer, uint32_t serial,
                  wl_surface *, wl_fixed_t x, wl_fixed_t y) {
  SetCursor(*static_cast<Witness *>(data), pointer, serial);
  // Positions are relative to the surface, in 24.8 fixed point, and lose their fraction here:
  // 12.75 is written as 12.
  Say("pointer enter %d %d", wl_fixed_to_int(x), wl_fixed_to_int(y));
}
void PointerLeave(void *, wl_pointer *, uint32_t, wl_surface *) {
  Say("pointer leave");
}
void PointerMotion(void *, wl_pointer *, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  Say("pointer motion %d %d", wl_fixed_to_int(x), wl_fixed_to_int(y));
}
void PointerButton(void *, wl_pointer *, uint32_t, uint32_t, uint32_t button,
                   uint32_t state) {
  Say("pointer button 0x%x %s", button,
      state == WL_POINTER_BUTTON_STATE_PRESSED ? "pressed" : "released");
}
void PointerAxis(void *, wl_pointer *, uint32_t, uint32_t axis,
                 wl_fixed_t value) {
  // A turn smaller than one unit is written as 0, but it still gives a line.
  Say("pointer axis %u %d", axis, wl_fixed_to_int(value));
}
void PointerFrame(void *, wl_pointer *) {}
void PointerAxisSource(void *, wl_pointer *, uint32_t) {}
void PointerAxisStop(void *, wl_pointer *, uint32_t, uint32_t) {}
void PointerAxisDiscrete(void *, wl_pointer *, uint32_t, int32_t) {}
void PointerAxisValue120(void *, wl_pointer *, uint32_t, int32_t) {}

// libwayland aborts when an event arrives for a null entry, so events that are not logged have
// empty handlers too. Binding the seat at a version with further pointer events means adding
// entries here.
const wl_pointer_listener PointerListener = {
    .enter = PointerEnter,
    .leave = PointerLeave,
    .motion = PointerMotion,
    .button = PointerButton,
    .axis = PointerAxis,
    .frame = PointerFrame,
    .axis_source = PointerAxisSource,
    .axis_stop = PointerAxisStop,
    .axis_discrete = PointerAxisDiscrete,
    .axis_value120 = PointerAxisValue120,
};

// ---- keyboard

void KeyboardKeymap(void *, wl_keyboard *, uint32_t, int32_t fd, uint32_t) {
  // The descriptor belongs to the client once delivered and would leak otherwise. The map itself
  // is not needed, as keys are logged by their raw codes.
  close(fd);
}
void KeyboardEnter(void *data, wl_keyboard *, uint32_t, wl_surface *,
                   wl_array *) {
  auto &w = *static_cast<Witness *>(data);
  // Written before MaybeReady, so that whoever waits for "ready" already has this line in the log.
  Say("keyboard enter");
  w.focused = true;
  MaybeReady(w);
}
void KeyboardLeave(void *, wl_keyboard *, uint32_t, wl_surface *) {
  Say("keyboard leave");
}
void KeyboardKey(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t key,
                 uint32_t state) {
  Say("keyboard key %u %s", key,
      state == WL_KEYBOARD_KEY_STATE_PRESSED ? "pressed" : "released");
}
void KeyboardModifiers(void *, wl_keyboard *, uint32_t, uint32_t depressed,
                       uint32_t latched, uint32_t locked, uint32_t) {
  // Modifiers announced with the focus are state, not input; any other
  // change comes from a key that reached this window.
  if (depressed != 0 || latched != 0) {
    Say("keyboard modifiers 0x%x 0x%x 0x%x", depressed, latched, locked);
  }
}
void KeyboardRepeat(void *, wl_keyboard *, int32_t, int32_t) {}

const wl_keyboard_listener KeyboardListener = {
    .keymap = KeyboardKeymap,
    .enter = KeyboardEnter,
    .leave = KeyboardLeave,
    .key = KeyboardKey,
    .modifiers = KeyboardModifiers,
    .repeat_info = KeyboardRepeat,
};

// ---- seat and shell

void SeatCapabilities(void *data, wl_seat *seat, uint32_t capabilities) {
  auto &w = *static_cast<Witness *>(data);
  // Capabilities are announced again whenever they change. If the pointer comes first and the
  // keyboard later, the second call adds only the keyboard; a second pointer object would log each
  // event twice.
  if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 &&
      w.pointer == nullptr) {
    w.pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(w.pointer, &PointerListener, &w);
  }
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 &&
      w.keyboard == nullptr) {
    w.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(w.keyboard, &KeyboardListener, &w);
  }
}
void SeatName(void *, wl_seat *, const char *) {}
const wl_seat_listener SeatListener = {
    .capabilities = SeatCapabilities,
    .name = SeatName,
};

void SurfaceConfigure(void *data, xdg_surface *surface, uint32_t serial) {
  auto &w = *static_cast<Witness *>(data);
  // The acknowledgement must precede the commit below, which is what applies the configured state.
  // ToplevelConfigure has run by then, so width and height are already the new ones.
  xdg_surface_ack_configure(surface, serial);
  if (w.buffer != nullptr) {
    wl_buffer_destroy(w.buffer);
  }
  w.buffer = MakeBuffer(w);
  if (w.buffer == nullptr) {
    std::fprintf(stderr, "witness: no shared-memory buffer\n");
    std::exit(1);
  }
  wl_surface_attach(w.surface, w.buffer, 0, 0);
  wl_surface_damage(w.surface, 0, 0, w.width, w.height);
  wl_surface_commit(w.surface);
  w.configured = true;
  MaybeReady(w);
}
const xdg_surface_listener SurfaceListener = {.configure = SurfaceConfigure};

void ToplevelConfigure(void *data, xdg_toplevel *, int32_t width,
                       int32_t height, wl_array *) {
  auto &w = *static_cast<Witness *>(data);
  // Zero leaves the choice to the client: 0 by 0 keeps 320 by 240, while 1024 by 768 replaces it.
  // The size is only stored here; SurfaceConfigure draws it.
  if (width > 0 && height > 0) {
    w.width = width;
    w.height = height;
  }
}
void ToplevelClose(void *data, xdg_toplevel *) {
  // Only a flag, so that main's loop ends normally and disconnects.
  static_cast<Witness *>(data)->closed = true;
}
void ToplevelBounds(void *, xdg_toplevel *, int32_t, int32_t) {}
void ToplevelCapabilities(void *, xdg_toplevel *, wl_array *) {}
const xdg_toplevel_listener ToplevelListener = {
    .configure = ToplevelConfigure,
    .close = ToplevelClose,
    .configure_bounds = ToplevelBounds,
    .wm_capabilities = ToplevelCapabilities,
};

// A type that a signal handler may safely write while the loop reads it.
volatile sig_atomic_t Stop = 0;
void OnSignal(int) { Stop = 1; }

} // namespace

int main(int argc, char **argv) {
  signal(SIGTERM, OnSignal);
  signal(SIGINT, OnSignal);
  Witness w;
  w.display = wl_display_connect(nullptr);
  if (w.display == nullptr) {
    std::fprintf(stderr, "witness: no Wayland compositor\n");
    return 1;
  }
  // Filled in before the globals are bound, because a seat announces its capabilities right after
  // binding and the handler must be there by then.
  w.globals.seatListener = &SeatListener;
  w.globals.seatData = &w;
  if (!support::BindBareGlobals(w.display, w.globals)) {
    std::fprintf(stderr, "witness: the compositor lacks a needed global\n");
    return 1;
  }
  w.surface = wl_compositor_create_surface(w.globals.compositor);
  w.xdgSurface = xdg_wm_base_get_xdg_surface(w.globals.wmBase, w.surface);
  xdg_surface_add_listener(w.xdgSurface, &SurfaceListener, &w);
  w.toplevel = xdg_surface_get_toplevel(w.xdgSurface);
  xdg_toplevel_add_listener(w.toplevel, &ToplevelListener, &w);
  xdg_toplevel_set_title(w.toplevel, "Vorlantis witness");
  xdg_toplevel_set_app_id(w.toplevel, "vorlantis-witness");
  if (argc > 1 && std::strcmp(argv[1], "maximized") == 0) {
    xdg_toplevel_set_maximized(w.toplevel);
  }
  // This first commit has no buffer on purpose: xdg-shell wants one to ask for the first
  // configure, and a buffer may be attached only after that. Title and maximizing are requested
  // earlier so that they count for it.
  wl_surface_commit(w.surface);
  // Polled with a timeout so that a signal ends the loop promptly.
  while (!Stop && !w.closed) {
    // Preparing to read fails while events are still queued, so those are dispatched first.
    while (wl_display_prepare_read(w.display) != 0) {
      wl_display_dispatch_pending(w.display);
    }
    // Sends what the handlers requested before the wait; otherwise a commit could sit in the
    // client's buffer while the compositor waits for it.
    wl_display_flush(w.display);
    pollfd fd = {wl_display_get_fd(w.display), POLLIN, 0};
    // A signal during the wait makes poll return -1, and one that lands just before it is noticed
    // within 100 ms.
    if (poll(&fd, 1, 100) > 0) {
      if (wl_display_read_events(w.display) != 0) {
        std::fprintf(stderr, "witness: lost the compositor\n");
        return 1;
      }
    } else {
      // Each successful prepare must be matched by a read or a cancel, so a timeout or an
      // interrupted poll cancels.
      wl_display_cancel_read(w.display);
    }
    // Reading only queues the events; the handlers run here.
    if (wl_display_dispatch_pending(w.display) < 0) {
      return 1;
    }
  }
  wl_display_disconnect(w.display);
  return 0;
}
