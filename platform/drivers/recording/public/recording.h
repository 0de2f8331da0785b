// Control surface of the recording driver: a headless window system beneath
// the Win32 core that logs every call as one text line, keeps a framebuffer
// per window so drawing really happens, and lets a test script the world the
// program sees (window sizes, time of day, command line, input messages).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform.h"

namespace recording {

// Forget every window, class, message, log line and setting; back to a
// 640x480 screen, time of day 0, empty command line, logging and drawing on.
void Reset();

// What GetSystemTime reports, as milliseconds since midnight (UTC).
void SetTimeOfDay(std::uint32_t millisecondsSinceMidnight);

// What GetSystemMetrics(SM_CXSCREEN / SM_CYSCREEN) report.
void SetScreenSize(int width, int height);

// What GetCommandLineA returns.
void SetCommandLine(const std::string &commandLine);

// A window owned by "another program": top level, shown, with a client
// area of the given size and its own framebuffer. Returns its handle.
HWND AddForeignWindow(int width, int height, const std::string &title = "");

// Put a window on a monitor of this size other than the primary screen,
// as MonitorFromWindow and GetMonitorInfoA then report.
void SetMonitorOf(HWND window, int width, int height);

// Resize a window's client area (its framebuffer is cleared to black).
void SetClientSize(HWND window, int width, int height);

// Destroy a window as its owner would: it and its descendants get
// WM_DESTROY (through their window procedures) and stop being windows.
void DestroyFromOutside(HWND window);

// Another process of the session holds the guard of this name, as a
// full-screen run elsewhere would.
void HoldGuard(const std::string &name);

// Make the next CreateWindowExA calls fail (return NULL).
void SetCreateWindowFails(bool fails);

// Off: SetPixel and PatBlt neither log nor draw (for benchmarks).
void SetDrawing(bool enabled);

// Off: nothing is appended to the log (callers still see the sink).
void SetLogging(bool enabled);

// Called with every log line as it is made, logging on or off.
typedef void (*Sink)(const std::string &line, void *context);
void SetSink(Sink sink, void *context);

// Every call made since Reset, one line each, e.g. "SetPixel 3 4 0x0000FF".
const std::vector<std::string> &Log();

// Lines of the log whose first word is `name`.
std::vector<std::string> LogOf(const std::string &name);

// How many lines of the log have `name` as their first word.
std::size_t CountOf(const std::string &name);

// Framebuffer queries below take NULL for the screen, which GetDC(NULL)
// draws into and SetScreenSize resizes.

// A pixel of a window's framebuffer as 0x00BBGGRR; 0 outside it.
COLORREF Pixel(HWND window, int x, int y);

// Count of pixels in a window's framebuffer that are not black.
std::int64_t LitPixels(HWND window);

// Client size of a window's framebuffer.
int FramebufferWidth(HWND window);
int FramebufferHeight(HWND window);

// Scripted input: after PeekMessageA has found the queue empty `afterIdle`
// more times (counted from the previous scripted message), it returns this
// message, as if the user had produced it. A null window means "the window
// most recently created by CreateWindowExA".
void ScriptMessage(int afterIdle, HWND window, UINT message, WPARAM wParam,
                   LPARAM lParam);

// Scripted like a message: the window system gives the keyboard to another
// program, as the driver of a real one reports it to the core.
void ScriptKeyboardLoss(int afterIdle, HWND window);

// Times PeekMessageA found nothing to return.
std::int64_t IdlePasses();

// Safety net for tests of loops: once PeekMessageA has found the queue empty
// this many times with no script left, it returns WM_QUIT and
// BudgetExhausted() becomes true. Default 10000000.
void SetIdleBudget(std::int64_t idlePasses);
bool BudgetExhausted();

// Whether the cursor is currently shown (ShowCursor's counter >= 0).
bool CursorShown();

// The text and caption of every MessageBoxA shown.
struct ShownMessageBox {
  std::string text;
  std::string caption;
  UINT flags;
};
const std::vector<ShownMessageBox> &MessageBoxes();

// Window lookup for assertions.
HWND ParentOf(HWND window);
bool IsShown(HWND window);
std::string TitleOf(HWND window);

} // namespace recording
