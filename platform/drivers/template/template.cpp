// The driver template: every entry a driver fills, each with the one thing
// the core relies on. It does nothing itself; a new driver starts as a copy
// of this file, split over the same files as the others. The entries are
// declared, and the record filled by name, in driver_entries.h, so an entry
// added there without a definition here fails the link.
#include "core.h"

namespace template_driver {

#include "driver_entries.h"

bool Open() { return false; }              // connect; say nothing on failure
void ScreenSize(int *width, int *height) { // the primary screen, in pixels
  *width = 0;
  *height = 0;
}
bool MonitorOf(core::NativeWindow, RECT *) {
  return false; // the monitor the window is most on, primary at (0, 0)
}
core::NativeWindow CreateWindow(const core::WindowSpec &) {
  return 0; // a hidden native window; its id becomes the HWND
}
void DestroyWindow(core::NativeWindow) {} // it and its children, at once
bool WindowExists(core::NativeWindow) {
  return false; // true only for a window that exists now, ours or not
}
bool ShowWindow(core::NativeWindow, bool, bool) {
  return false; // map or unmap; take all input for the full-screen one
}
core::NativeWindow SetParent(core::NativeWindow, core::NativeWindow) {
  return 0; // move under the new parent; the old parent, 0 on failure
}
core::NativeWindow FindWindow(const char *, const char *) {
  return 0; // a top-level window with this class and title, any case
}
bool ClientSize(core::NativeWindow, int *, int *) {
  return false; // the client area's size; false when gone
}
void PumpEvents() {}      // input into core::Queue*; waits only to hold a pace
void ShowPointer(bool) {} // over every window of ours, later ones too
HDC GetDC(core::NativeWindow) {
  return NULL; // draws into the client area (the screen for 0)
}
int ReleaseDC(core::NativeWindow, HDC) { return 0; } // 1 when given back
COLORREF SetPixel(HDC, int, int, COLORREF) {
  return 0xFFFFFFFF; // one pixel, clipped; the colour set
}
bool FillRect(HDC, int, int, int, int, COLORREF) {
  return false; // the rectangle in one colour
}
int MessageBox(core::NativeWindow, const char *, const char *, UINT) {
  return IDOK; // modal, with an OK button; IDOK once dismissed
}
bool ClaimGuard(const char *) {
  return true; // atomic, session-wide, gone with the process
}
bool GuardHeld(const char *) { return false; } // another holds it

extern const core::Driver Record;
constinit const core::Driver Record = DriverRecord("template");

} // namespace template_driver
