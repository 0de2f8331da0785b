// The record of functions a window system fills for the Win32 core. The
// core defines every Win32 call of the subset once and calls these entries
// where the window system must act; a driver defines no Win32 call itself.
// Window handles are the driver's own native ids, cast to HWND: an X window
// id on X11, a slot number in the recording driver. Device contexts are the
// driver's too. Everything runs on the program's one thread.
#pragma once

#include <cstdint>

#include "win32.h"

namespace core {

// A window as the window system names it; also the HWND the program sees.
typedef std::uintptr_t NativeWindow;

// What CreateWindowExA asks of the window system.
struct WindowSpec {
  const char *className; // never null
  const char *title;     // never null
  NativeWindow parent;   // 0: a top-level window
  bool popup;            // WS_POPUP: borderless, placed by the program
  int x, y;          // top-left corner; the primary screen's for a top level
  int width, height; // as the program asked; a driver makes 0 at least 1
};

struct Driver {
  // Short and lower case, for messages: "x11", "wayland", "recording".
  const char *name;

  // ---- The display ----
  // Connects to the window system; false when it cannot. Prints nothing:
  // the program's entry says what failed.
  bool (*Open)();
  // The primary screen's size in device pixels (SM_CXSCREEN, SM_CYSCREEN).
  void (*ScreenSize)(int *width, int *height);
  // The monitor the window shows on most, or the nearest one, in screen
  // coordinates with the primary's top-left corner at (0, 0); false when
  // the window is gone.
  bool (*MonitorOf)(NativeWindow window, RECT *monitor);

  // ---- Windows ----
  // A new, hidden native window; 0 when the window system refuses. The core
  // has checked the class and that a parent exists.
  NativeWindow (*CreateWindow)(const WindowSpec &spec);
  // Removes the window and every window below it at once. The core has
  // already sent WM_DESTROY to those of the program.
  void (*DestroyWindow)(NativeWindow window);
  // Whether the id names a window now, the program's or another's. Win32
  // answers from the present: a window gone a moment ago is no window.
  bool (*WindowExists)(NativeWindow window);
  // Maps or unmaps the window and says whether it was mapped before; false
  // for a window that is gone. Any window may be asked, another program's
  // too, as Win32 allows. With `takeInput` (the program's full-screen
  // popup) the window takes the keyboard, the pointer and the focus. A
  // window of ours that appears under the pointer is sent a WM_MOUSEMOVE.
  // Showing a top-level window may wait for the window system to give it
  // its size, at most 2 s (Wayland's first configure); nothing else here
  // waits.
  bool (*ShowWindow)(NativeWindow window, bool show, bool takeInput);
  // Moves the window under `parent` (0: top level) at (0, 0). Gives the old
  // parent, never 0 on success (a top level's is the desktop's id); 0 when
  // either window is gone or the move would make a loop.
  NativeWindow (*SetParent)(NativeWindow child, NativeWindow parent);
  // A top-level window, shown or hidden, whose class (when not null) and
  // title (when not null) match, the title without regard to case; 0 if none.
  NativeWindow (*FindWindow)(const char *className, const char *title);
  // The client area's size; false when the window is gone.
  bool (*ClientSize)(NativeWindow window, int *width, int *height);

  // ---- Input ----
  // Reads what the window system has for the program and hands it to the
  // core (core::QueueInput, core::WindowGone). Called by PeekMessageA
  // whenever no posted message waits; sends what was drawn. The one place
  // in the loop a driver may wait, and only while it holds the pace of
  // drawing: Wayland waits for the rest of its 4 ms slice once the slice's
  // points are drawn, and input ends the wait at once. X11 and the
  // recording driver never wait here.
  void (*PumpEvents)();
  // Shows or hides the pointer over every window of the program, the ones
  // made later included (ShowCursor's counter crossing 0).
  void (*ShowPointer)(bool shown);

  // ---- Drawing ----
  // A device context drawing into the client area, or the screen for 0;
  // null for a window that is gone.
  HDC (*GetDC)(NativeWindow window);
  // Gives the context back; 0 when it is not the window's or was released.
  int (*ReleaseDC)(NativeWindow window, HDC dc);
  // One pixel, 0x00BBGGRR, clipped to the drawing area; returns the colour
  // set, or 0xFFFFFFFF for a null context or one that draws nowhere.
  COLORREF (*SetPixel)(HDC dc, int x, int y, COLORREF color);
  // Fills the rectangle with one colour; false for a context that draws
  // nowhere. Width and height are never negative: the core turns a
  // rectangle given the other way round.
  bool (*FillRect)(HDC dc, int x, int y, int width, int height, COLORREF color);

  // ---- Dialogs and the session ----
  // A modal box with the text, the caption and an OK button; returns IDOK
  // once the user dismisses it (Return, Escape, Space, OK, Alt+F4, closing).
  int (*MessageBox)(NativeWindow owner, const char *text, const char *caption,
                    UINT flags);
  // Takes the session-wide guard of this name, atomically; false when
  // another process holds it. Held until the process ends, however it ends.
  bool (*ClaimGuard)(const char *name);
  // Whether any process of the session holds the guard of this name.
  bool (*GuardHeld)(const char *name);
};

} // namespace core
