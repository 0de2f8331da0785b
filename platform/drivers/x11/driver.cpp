// The X11 driver's record of entries and its state.
#include "x11_driver.h"

namespace x11 {

X11State State;

namespace {

constinit const core::Driver Record = DriverRecord("x11");

} // namespace

const core::Driver &Driver() { return Record; }

bool BindAndOpen() {
  core::BindAndReset(Record);
  return Open();
}

Display *Connection() { return State.display; }

} // namespace x11
