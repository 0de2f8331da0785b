// The core's state, in one record, and what the core's files share. Only
// the core's own sources include it.
#pragma once

#include <cstdarg>
#include <deque>
#include <string>
#include <vector>

#include "core.h"

namespace core {

// A class RegisterClassA accepted.
struct WindowClass {
  std::string name;
  WNDPROC procedure = nullptr;
};

// A window CreateWindowExA made and DestroyWindow has not yet destroyed.
struct OwnWindow {
  NativeWindow id = 0;
  WNDPROC procedure = nullptr;
  NativeWindow parent = 0; // 0: top level
  bool fullScreen = false; // a top-level popup: shown with every input taken
  bool shown = false;      // what ShowWindow last made of it (WS_VISIBLE)
  bool destroying = false; // hearing WM_DESTROY; still a window till then
};

// Read on every call, so kept apart and constant-initialised: a driver may
// bind itself before the rest of the program's statics are made.
struct PerCallState {
  const Driver *driver = nullptr; // where the window system's work goes
  CallLog log = nullptr;          // hears every call, or nobody
  bool logDrawing = false;        // SetPixel and PatBlt are logged too
  Clock clock = nullptr;          // GetSystemTime's source; null: real time
  // The driver's SetPixel, kept here so that a point costs one load less.
  COLORREF (*setPixel)(HDC dc, int x, int y, COLORREF color) = nullptr;
};
extern PerCallState PerCall;

struct CoreState {
  std::vector<WindowClass> classes; // in the order registered
  std::vector<OwnWindow> windows;   // in the order created
  std::deque<MSG> posted;           // PostMessageA's, oldest first
  std::deque<MSG> input;            // the driver's, after every posted one
  int cursorCount = 0;              // ShowCursor's counter: hidden below 0
  // The full-screen window Win32 calls active: shown, and not yet told the
  // keyboard went elsewhere; 0 for none.
  NativeWindow activeWindow = 0;
  bool altCombined = false;   // a key went down with Alt since Alt went down
  bool pointerKnown = false;  // whether `pointer` holds a real spot yet
  POINT pointer = {0, 0};     // where the pointer was last seen, on screen
  std::vector<RECT> monitors; // each HMONITOR handed out is its index + 1
  std::string commandLine;    // what GetCommandLineA returns
  DWORD lastError = 0;        // what GetLastError returns
};
extern CoreState Core;

inline const Driver &BoundDriver() { return *PerCall.driver; }

// One line in the call log, printf-formatted, when someone listens.
void Log(const char *format, ...) __attribute__((format(printf, 1, 2)));
// A string as the log writes it: quoted, or NULL.
std::string LogText(const char *text);
// A resource name: "#n" for a small integer in disguise, else quoted.
std::string LogResourceName(const char *name);
inline unsigned long Number(const void *handle) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle));
}

inline NativeWindow NativeWindowOf(HWND window) {
  return reinterpret_cast<NativeWindow>(window);
}
inline HWND HwndOf(NativeWindow window) {
  return reinterpret_cast<HWND>(window);
}

OwnWindow *FindOwn(NativeWindow id);
// Calls the window's procedure, as SendMessage would; 0 if it is not ours.
LRESULT Send(NativeWindow window, UINT message, WPARAM wParam, LPARAM lParam);
// The window and our windows below it hear WM_DESTROY, parents first, and
// are forgotten; false for a window not ours or already being destroyed.
bool DestroyOwnFamily(NativeWindow window, bool native);

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ShowWindow changed what the window shows: a full-screen window shown
// becomes active, an active one hidden stops being it.
void NoteShown(const OwnWindow &window);
// The window is about to hear WM_DESTROY: an active one first hears that
// it is active no more, as Win32 tells a window it destroys.
void NoteDestroying(NativeWindow window);

} // namespace core
