// Looking at an X screen and driving it the way a user would: windows found
// by title, pixels read back from the server, and input faked through XTest
// so that it reaches clients exactly like real keyboard and mouse events.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct Box {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Polls with short sleeps; true as soon as the condition holds.
bool WaitUntil(const std::function<bool()> &condition,
               std::chrono::milliseconds limit);

std::string WindowName(Display *display, Window window);
std::vector<Window> ChildrenOf(Display *display, Window window);
// A direct child of the root with that title, mapped or not, or None.
Window FindTopLevel(Display *display, const std::string &title);
bool IsShown(Display *display, Window window);
bool IsWindow(Display *display, Window window);
// Position relative to the root, and size.
Box Geometry(Display *display, Window window);

// Pixels that are not black, in the window's own contents; pixels inside
// `except` (window coordinates) are not counted.
long CountLitPixels(Display *display, Window window, const Box &except = {});

Window CreateForeignWindow(Display *display, const Box &place);

void PressKey(Display *display, const char *keysymName);
void ReleaseKey(Display *display, const char *keysymName);
void TapKey(Display *display, const char *keysymName);
// The key pressed and released while the left Alt is held.
void TapWithAlt(Display *display, const char *keysymName);
// The same with the left Shift held too.
void TapWithAltAndShift(Display *display, const char *keysymName);
void ClickButton(Display *display, unsigned button);
void MovePointer(Display *display, int x, int y);
void SendCloseRequest(Display *display, Window window);

// True when no X client holds the pointer cursor visible: every pixel of the
// current cursor image is fully transparent.
bool CursorIsInvisible(Display *display);

} // namespace e2e
