// What the Win32 core offers its drivers and the programs' entries: binding
// a driver, the command line, and the calls through which a driver turns
// window-system input into Win32 messages. Renderer and host never include
// it; they see only platform.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver.h"

namespace core {

// ---- Start-up ----
// Binds the driver every later Win32 call goes to and forgets every
// class, window and message of an earlier one; the command line stays.
// Opens nothing.
void BindAndReset(const Driver &driver);
// Binds the driver and nothing else; safe while statics are being made.
void Bind(const Driver &driver);
// The driver bound now; null before the first Bind or BindAndReset.
const Driver *CurrentDriver();
// What GetCommandLineA returns: the arguments joined as Win32 would quote
// them, or the raw line.
void SetArguments(int argc, char **argv);
void SetCommandLine(const std::string &commandLine);

// ---- The call log ----
// Every Win32 call of the subset, one line each, goes to `write` while it
// is not null; `drawing` says whether SetPixel and PatBlt are written too.
typedef void (*CallLog)(const char *line);
void SetCallLog(CallLog write, bool drawing);
// Where GetSystemTime reads; null is the real clock.
typedef void (*Clock)(SYSTEMTIME *time);
void SetClock(Clock clock);
// What a clock that stands for a seed gives: a fixed day (Monday, 1
// January 2024) at this time of day, the only part the renderer reads.
SYSTEMTIME SeedTime(std::uint32_t millisecondsSinceMidnight);

// ---- Input, from a driver ----
// Queues a message made by the driver (a close request, a message of its
// own); it comes after every posted message.
void QueueInput(const MSG &msg);
// A key, by X keysym (X11 and xkbcommon share them), as Win32 gives it:
// WM_KEYDOWN or WM_SYSKEYDOWN with the virtual key, Alt's context flag and
// the scan code.
struct KeyEvent {
  NativeWindow window;
  std::uint32_t keysym; // unshifted, level 0
  bool pressed;
  bool altHeld;          // Alt (Mod1) was down as the event happened
  unsigned int scanCode; // the window system's key code, low byte kept
  DWORD time;            // milliseconds
  POINT pointer;         // screen coordinates, (0, 0) at the primary's corner
};
// Each Queue call says whether it queued a message.
bool QueueKey(const KeyEvent &key);
// Mouse buttons, by number as X and Wayland's evdev-to-X mapping give them:
// 1 left, 2 middle, 3 right, 4 and 5 the wheel.
struct PointerEvent {
  NativeWindow window;
  int button;   // 0 for motion
  bool pressed; // for buttons
  WPARAM keys;  // MK_* flags after the event
  int x, y;     // client coordinates
  POINT screen; // screen coordinates, as for keys
  DWORD time;
};
bool QueueButton(const PointerEvent &event);
// Motion becomes WM_MOUSEMOVE only when the pointer really moved: Win32
// drops a report of the spot it was last seen at.
bool QueueMotion(const PointerEvent &event);
// The move Win32 sends a window that appears under the pointer: always a
// message, and the spot is noted.
void QueueAppearance(const PointerEvent &event);
// Where the pointer is now, seen without a message (a grab, a button).
void NotePointer(POINT screen);
// The window is gone from the window system: if it is the program's, its
// procedure gets WM_DESTROY and the core forgets it.
void WindowGone(NativeWindow window);
// Whether the window system gives the program's shown full-screen window
// the keyboard. A window that has it is the active one; one that loses it,
// or that the window system will not give it to, stops being active and
// hears WM_ACTIVATE and WM_ACTIVATEAPP as Win32 sends them.
void KeyboardFocus(NativeWindow window, bool held);
// Whether the window is one the program made and has not destroyed.
bool IsOwnWindow(NativeWindow window);
// Every such window, in the order made.
std::vector<NativeWindow> OwnWindows();
// Whether the cursor is hidden now (ShowCursor's counter below 0).
bool CursorHidden();

// Win32's mouse-key flags in the wParam of mouse messages.
constexpr WPARAM MkLeft = 0x0001;
constexpr WPARAM MkRight = 0x0002;
constexpr WPARAM MkShift = 0x0004;
constexpr WPARAM MkControl = 0x0008;
constexpr WPARAM MkMiddle = 0x0010;

// The virtual key of an X keysym; 0xFF for a key Win32 has no name for,
// which still ends a run.
UINT VirtualKeyOf(std::uint32_t keysym);

} // namespace core
