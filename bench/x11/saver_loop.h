// The saver's own loop for the benchmark, kept apart from Xlib: the
// renderer's names and Xlib's (Depth) must not meet in one source.
#pragma once

#include "platform.h"

// Seconds on the monotonic clock.
double Now();

// Binds the renderer to the window for a full-screen set-up, and releases it.
void BindSaver(HWND window, int width, int height);
void UnbindSaver();

// The loop as the host runs it, counting its passes; true once it met
// WM_QUIT, false when the time is up.
bool RunSaverLoop(double until, long long &passes);
