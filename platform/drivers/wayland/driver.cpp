// The Wayland driver's record of entries and its state.
#include "wayland_driver.h"

namespace wayland {

WaylandState State;

namespace {

constinit const core::Driver Record = DriverRecord("wayland");

} // namespace

const core::Driver &Driver() { return Record; }

bool BindAndConnect() {
  core::BindAndReset(Record);
  return Open();
}

wl_display *Connection() { return State.display; }

} // namespace wayland
