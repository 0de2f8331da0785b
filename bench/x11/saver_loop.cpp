#include "saver_loop.h"

#include <time.h>

#include "renderer.h"

double Now() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

void BindSaver(HWND window, int width, int height) {
  SaverMode = "S";
  StartSaver(window, width, height);
}

void UnbindSaver() { StopSaver(); }

bool RunSaverLoop(double until, long long &passes) {
  MSG message = {};
  passes = 0;
  for (;;) {
    if (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
      if (message.message == WM_QUIT) {
        return true;
      }
    } else {
      PlotNextPoint();
    }
    // The clock is read rarely so that it weighs nothing in the pass.
    if ((++passes & 1023) == 0 && Now() >= until) {
      return false;
    }
  }
}
