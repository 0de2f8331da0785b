// The saver host: process entry (WinMain, declared by the platform), the
// window procedure that turns input into the end of a run, and the state the
// two share.
#pragma once

#include <cstdint>

#include "platform.h"

// Mouse moves still absorbed before the next one ends the run; the first
// moves arrive as the window appears, not from the user.
extern std::int32_t MouseMovesLeft;

extern WNDCLASSA SaverClass;
extern HWND SaverWindow;
// The saver window, or in preview the preview window it draws into.
extern HWND DrawingTarget;
extern std::int32_t ScreenWidth;
extern std::int32_t ScreenHeight;

// Ends the run: the loop meets WM_QUIT on its next pass.
void QuitSaver(HWND window);

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam,
                         LPARAM lParam);
