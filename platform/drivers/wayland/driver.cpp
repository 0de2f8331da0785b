// The Wayland driver's record of entries and its state.
#include "wayland_driver.h"

namespace wayland {

WaylandState State;

namespace {

core::Driver Entries() {
  core::Driver driver = {};
  driver.name = "wayland";
  driver.Open = Open;
  driver.ScreenSize = ScreenSize;
  driver.MonitorOf = MonitorOf;
  driver.CreateWindow = CreateWindow;
  driver.DestroyWindow = DestroyWindow;
  driver.WindowExists = WindowExists;
  driver.ShowWindow = ShowWindow;
  driver.SetParent = SetParent;
  driver.FindWindow = FindWindow;
  driver.ClientSize = ClientSize;
  driver.PumpEvents = PumpEvents;
  driver.ShowPointer = ShowPointer;
  driver.GetDC = GetDC;
  driver.ReleaseDC = ReleaseDC;
  driver.SetPixel = SetPixel;
  driver.FillRect = FillRect;
  driver.MessageBox = MessageBox;
  driver.ClaimGuard = ClaimGuard;
  driver.GuardHeld = GuardHeld;
  return driver;
}

const core::Driver TheDriver = Entries();

} // namespace

const core::Driver &Driver() { return TheDriver; }

bool Start() {
  core::Start(TheDriver);
  return Open();
}

wl_display *Connection() { return State.display; }

} // namespace wayland
