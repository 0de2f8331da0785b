// What the X11 backend's parts share: the one display connection, the
// primary monitor, and the table of windows this process created. Only the
// backend's own sources include it.
#pragma once

#include <X11/Xlib.h>

#include "platform.h"

// The process's connection, or null before X11OpenDisplay succeeded.
Display *X11Display();

namespace x11 {

// Where the primary monitor sits on the X screen; Windows' (0, 0) is its
// top-left corner.
struct Monitor {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Opens $DISPLAY once and installs the error handlers; false if it cannot.
bool OpenDisplay();

Window Root();
int Screen();
const Monitor &PrimaryMonitor();

// X errors seen so far; the handler counts them instead of aborting.
unsigned long ErrorCount();

// Keeps the arguments for GetCommandLineA.
void SetArguments(int argc, char **argv);

// A window handle is the X window id itself.
inline Window WindowOf(HWND window) {
  return static_cast<Window>(
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window)));
}
inline HWND HandleOf(Window window) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

// One window made by CreateWindowExA.
struct OwnWindow {
  Window id = None;
  WNDPROC proc = nullptr;
  bool fullScreen = false; // a top-level popup: shown with grabs
};

// Null when the window is not one of ours.
OwnWindow *FindOwnWindow(Window id);

// Calls the window's procedure, as SendMessage would; 0 if it is not ours.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The window is gone on the server: its procedure gets WM_DESTROY and the
// table forgets it.
void WindowDestroyed(Window id);

// The blank cursor is applied to a window when the cursor is hidden.
void ApplyCursor(Window id);

// Where the pointer was last seen, in root coordinates, so that only real
// motion becomes WM_MOUSEMOVE.
void NotePointer(int rootX, int rootY);
bool PointerMoved(int rootX, int rootY);

} // namespace x11
