// The floor of the Wayland benchmark: a bare wl_shm client that does what
// the saver's loop must and nothing more. Each pass reads what waits without
// blocking, writes one pixel, and commits once the compositor takes a frame.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <string>

#include "bare_client_globals.h"

namespace bench {

struct BareClient {
  wl_display *display = nullptr;
  support::BareGlobals globals;
  wl_keyboard *keyboard = nullptr;
  wl_surface *surface = nullptr;
  xdg_surface *xdgSurface = nullptr;
  xdg_toplevel *toplevel = nullptr;
  wl_buffer *buffer = nullptr;
  wl_callback *frame = nullptr;
  std::uint32_t *pixels = nullptr;
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  bool configured = false;
  bool damaged = false;
  bool focused = false;
  bool keyPressed = false;
};

// Connects to the compositor at `socket` and shows a configured toplevel of
// the benchmark's screen size; false when it cannot.
bool OpenBareClient(BareClient &floor, const std::string &socket);
void CloseBareClient(BareClient &floor);
// Reads whatever waits on the connection without blocking.
bool ReadBareEvents(BareClient &floor);
// The bare loop, counting its passes; true once a key was pressed, false
// when the time is up or the connection failed.
bool RunBareLoop(BareClient &floor, double until, long long &passes);

} // namespace bench
