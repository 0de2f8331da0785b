// The saver host: process entry (WinMain, declared by the platform), the
// window procedure that turns input into the end of a run, and the state the
// two share.
#pragma once

#include <cstdint>

#include "platform.h"

// Every piece of the host's state, in one record beside the renderer's.
struct HostState {
  // Mouse moves still absorbed before the next one ends the run; the first
  // moves arrive as the window appears, not from the user.
  std::int32_t MouseMovesLeft = 0;
  WNDCLASSA SaverClass = {};     // the class the saver window is made of
  HWND SaverWindow = NULL;       // the saver's own window
  HWND DrawingTarget = NULL;     // the saver window, or the preview window
  std::int32_t ScreenWidth = 0;  // the primary screen's width in pixels
  std::int32_t ScreenHeight = 0; // the primary screen's height in pixels
  MSG Message = {};              // the loop's latest message
  // Idle passes left before a preview next asks whether its window is
  // still there.
  std::int32_t PassesToWindowCheck = 0;
  // When it last asked, in milliseconds since midnight.
  std::uint64_t LastWindowCheck = 0;
};

extern HostState Host;

// WinMain is these three in order; a program whose loop runs by frames
// (a browser's) calls them itself.
//
// Start-up up to the loop: single-instance test, class, window, mode, the
// target shown and the renderer bound. True when a run has begun; false
// when the start ends here, with the exit status in `status`.
bool BeginSaver(HINSTANCE instance, int showCommand, int *status);
// One pass of the loop: the next message, or one point when none waits.
// True once WM_QUIT has been met; the run's loop calls it until then.
bool RunPass();
// After the pass that met WM_QUIT: the renderer gives its context back.
void EndSaver();

// Ends the run: the loop meets WM_QUIT on its next pass.
void QuitSaver(HWND window);

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam,
                         LPARAM lParam);
