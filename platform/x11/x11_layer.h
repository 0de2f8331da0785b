// What the X11 backend's parts share: the one display connection, the
// primary monitor, the table of windows this process created, and input.
// Only the backend's own sources include it.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "platform.h"

namespace x11 {

// The process's connection, or null before OpenDisplay succeeded.
Display *Connection();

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
  bool shown = false;      // what ShowWindow last made of it
};

// Null when the window is not one of ours.
OwnWindow *FindOwnWindow(Window id);

// Calls the window's procedure, as SendMessage would; 0 if it is not ours.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The window is gone on the server: its procedure gets WM_DESTROY and the
// table forgets it.
void WindowDestroyed(Window id);

// Calls `visit` with the id of every window in the table.
void ForEachOwnWindow(void (*visit)(Window id));

// A window's parent and children as the server has them now.
struct Family {
  Window parent = None;
  std::vector<Window> children;
};

// False when the window is gone or the id names none.
bool ReadFamily(Window window, Family &family);

// The atom of a name, made if the server has none yet.
Atom InternAtom(const char *name);

// The title a window manager shows: WM_NAME and _NET_WM_NAME; null is "".
void SetTitle(Window window, const char *title);

// The cursor our windows wear now: the blank one while the cursor is hidden.
Cursor CurrentCursor();

// The full-screen window takes the keyboard, the pointer and the focus.
void TakeInput(Window window);

// Win32 sends a window that appears under the pointer a WM_MOUSEMOVE.
void PostMoveUnderPointer(Window window);

// Where the pointer is, on the root and in a window, with the buttons and
// modifiers held.
struct PointerSpot {
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
};

// Asks the server; false when the pointer is on another screen or the
// window is gone.
bool QueryPointer(Window window, PointerSpot &spot);

// Where the pointer was last seen, in root coordinates, so that only real
// motion becomes WM_MOUSEMOVE.
void NotePointer(int rootX, int rootY);
bool PointerMoved(int rootX, int rootY);

} // namespace x11
