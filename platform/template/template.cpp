// The template backend: every function a backend must supply, each with the
// one thing the program relies on. It does nothing itself; a new backend
// starts as a copy of this file. The build links it into a program that is
// never run, so a function added to the seam without a line here fails the
// build instead of surfacing in some other backend later.
#include "platform.h"

ATOM WINAPI RegisterClassA(const WNDCLASSA *) {
  return 0; // remember the class name and its window procedure
}
HWND WINAPI CreateWindowExA(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int,
                            HWND, HMENU, HINSTANCE, LPVOID) {
  return NULL; // a hidden window of the class; NULL when it cannot be made
}
BOOL WINAPI DestroyWindow(HWND) {
  return FALSE; // WM_DESTROY to the window procedure, then the window is gone
}
BOOL WINAPI IsWindow(HWND) {
  return FALSE; // TRUE only for a window that exists now, ours or not
}
BOOL WINAPI ShowWindow(HWND, int) {
  return FALSE; // map our window; the full-screen one takes all input
}
int WINAPI ShowCursor(BOOL) {
  return -1; // a display counter: below 0 the cursor is invisible
}
HWND WINAPI SetParent(HWND, HWND) {
  return NULL; // move the window under the new parent, still hidden
}
HWND WINAPI FindWindowA(LPCSTR, LPCSTR) {
  return NULL; // a top-level window with this title, shown or hidden
}
int WINAPI MessageBoxA(HWND, LPCSTR, LPCSTR, UINT) {
  return IDOK; // a modal box with the text and an OK button
}
int WINAPI GetSystemMetrics(int) {
  return 0; // the primary screen's width and height
}
BOOL WINAPI GetClientRect(HWND, LPRECT) {
  return FALSE; // the client size; the rectangle untouched on failure
}
HICON WINAPI LoadIconA(HINSTANCE, LPCSTR) { return NULL; }
HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR) { return NULL; }
BOOL WINAPI PeekMessageA(LPMSG, HWND, UINT, UINT, UINT) {
  return FALSE; // posted messages, then input; never blocks
}
BOOL WINAPI TranslateMessage(const MSG *) { return FALSE; }
LRESULT WINAPI DispatchMessageA(const MSG *) {
  return 0; // the window procedure of the message's window
}
BOOL WINAPI PostMessageA(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
void WINAPI PostQuitMessage(int) {}
LRESULT WINAPI DefWindowProcA(HWND, UINT, WPARAM, LPARAM) {
  return 0; // Alt+F4 -> SC_CLOSE -> WM_CLOSE -> DestroyWindow
}
HDC WINAPI GetDC(HWND) {
  return NULL; // draws into the window's client area until released
}
int WINAPI ReleaseDC(HWND, HDC) { return 0; }
BOOL WINAPI PatBlt(HDC, int, int, int, int, DWORD) {
  return FALSE; // BLACKNESS fills the rectangle with black
}
COLORREF WINAPI SetPixel(HDC, int, int, COLORREF) {
  return 0; // one pixel in 0x00BBGGRR, clipped to the drawing area
}
HGDIOBJ WINAPI GetStockObject(int) { return NULL; }
void WINAPI GetSystemTime(LPSYSTEMTIME) {} // UTC, with milliseconds
LPSTR WINAPI GetCommandLineA(void) {
  static char empty[] = "";
  return empty; // the whole command line, program path first
}
HINSTANCE WINAPI GetModuleHandleA(LPCSTR) { return NULL; }
