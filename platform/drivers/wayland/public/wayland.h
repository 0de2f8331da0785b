// What tests, benchmarks and the program's entry may know of the Wayland
// driver: binding it and connecting, and its connection. The driver's own
// header, wayland_driver.h, is for its sources alone.
#pragma once

#include "driver.h"

struct wl_display;

namespace wayland {

// The driver's record of entries, for a program's entry to bind.
const core::Driver &Driver();

// Binds the core to this driver and connects to the compositor that
// $WAYLAND_DISPLAY (or its default) names; false if no compositor answers
// within a second of each request.
bool BindAndConnect();

// After a failed BindAndConnect: the socket whose listener took no
// connection or gave no answer in time, or null when nothing was there.
const char *SilentSocket();

// The driver's connection, or null before one was made.
struct wl_display *Connection();

// What the compositor that answered lacks for a run, as the end of a
// sentence ("offers no wl_shm"); null when it has everything.
const char *Missing();

} // namespace wayland
