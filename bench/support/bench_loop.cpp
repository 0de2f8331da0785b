// The drivers' benchmarks' clock, and the host's loop on whichever driver
// is bound.
#include "bench_loop.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "renderer.h"
#include "saver.h"

namespace bench {

namespace {

// Any key press becomes a posted WM_QUIT, which the next RunPass meets, so RunSaverLoop returns
// true. The key message still goes on to DefWindowProcA.
LRESULT CALLBACK BenchProc(HWND window, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  if (message == WM_KEYDOWN) {
    PostMessageA(window, WM_QUIT, 0, 0);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

// The monotonic clock has an arbitrary origin, so only differences between two readings mean
// anything; in return, a change of the wall clock cannot bend a measurement.
double Now() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

void Pause(double seconds) {
  timespec pause = {};
  pause.tv_sec = static_cast<time_t>(seconds);
  // nanosleep rejects a tv_nsec of a full second or more, so whole seconds are split off first:
  // 1.25 gives tv_sec 1 and tv_nsec 250000000.
  pause.tv_nsec = static_cast<long>((seconds - pause.tv_sec) * 1e9);
  nanosleep(&pause, nullptr);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // An even count yields the upper of the two middle values: for 1, 2, 3, 4 the index is 2 and the
  // result 3. An empty list gives 0 instead of reading past its end.
  return values.empty() ? 0 : values[values.size() / 2];
}

std::string Sibling(const char *name) {
  char path[4096] = {};
  // readlink writes no terminating zero, so the string is built from the returned length. A
  // program at /opt/b/bench asked for x gives /opt/b/x; if the link cannot be read, the bare name
  // is returned.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) {
    return name;
  }
  const std::string self(path, static_cast<size_t>(length));
  return self.substr(0, self.rfind('/') + 1) + name;
}

// The host's latest message is cleared first, as its own loop does, so a
// WM_QUIT met by an earlier loop does not end this one.
bool RunSaverLoop(double until, long long &passes) {
  Host.Message = {};
  passes = 0;
  for (;;) {
    if (RunPass()) {
      return true;
    }
    // The clock is read rarely so that it weighs nothing in the pass.
    if ((++passes & 1023) == 0 && Now() >= until) {
      // Reached only when passes is a multiple of 1024, so the loop makes at least 1024 passes
      // unless a quit ends it, and may overrun the deadline by up to 1023.
      return false;
    }
  }
}

// Each round times the real loop first and the bare loop second. rounds must be at least 1,
// because the best rates are read through max_element, which has nothing to point at in an empty
// list.
PairedRates MeasurePairedRates(
    int rounds, double seconds, const std::function<void()> &settle,
    const std::function<void(double until, long long &passes)> &bareLoop) {
  std::vector<double> rates[2];
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    for (int which = 0; which < 2; ++which) {
      settle();
      long long passes = 0;
      const double start = Now();
      if (which == 0) {
        RunSaverLoop(start + seconds, passes);
      } else {
        bareLoop(start + seconds, passes);
      }
      // The rate uses the time really spent, not the seconds asked for, so a loop that overran or
      // ended early still gives a true rate.
      rates[which].push_back(passes / (Now() - start));
    }
    // A bare loop that failed before its first pass has rate 0; the lower bound of 1 keeps the
    // division finite.
    ratios.push_back(rates[0].back() / std::max(1.0, rates[1].back()));
  }
  PairedRates figures;
  figures.bestReal = *std::max_element(rates[0].begin(), rates[0].end());
  figures.bestBare = *std::max_element(rates[1].begin(), rates[1].end());
  figures.medianRatio = Median(ratios);
  return figures;
}

void PrintPairedRates(const PairedRates &figures, int rounds,
                      const char *floorName, const char *goal) {
  std::printf("idle passes per second (best of %d rounds): real loop %.0f, "
              "%s %.0f\n",
              rounds, figures.bestReal, floorName, figures.bestBare);
  std::printf("real loop / floor, median of the paired rounds: %.3f (%s)\n",
              figures.medianRatio, goal);
}

double TimeOfPattern() {
  Host.Message = {};
  const double start = Now();
  for (long passes = 0; passes < PointsPerPattern; ++passes) {
    RunPass();
  }
  return Now() - start;
}

HWND OpenSaverWindow() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = BenchProc;
  windowClass.hInstance = GetModuleHandleA(NULL);
  windowClass.lpszClassName = "VorlantisBench";
  RegisterClassA(&windowClass);
  const HWND window = CreateWindowExA(
      0, "VorlantisBench", "Vorlantis bench", WS_POPUP, 0, 0,
      GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), NULL, NULL,
      windowClass.hInstance, NULL);
  if (window != NULL) {
    ShowWindow(window, SW_SHOW);
    ShowCursor(FALSE);
    Renderer.SaverMode = "S";
    StartSaver(window, GetSystemMetrics(SM_CXSCREEN),
               GetSystemMetrics(SM_CYSCREEN));
  }
  return window;
}

void Drain() {
  MSG message = {};
  // WM_QUIT does not stop this loop: it is taken off the queue like any other message, so a
  // leftover one cannot end a later run.
  while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
    DispatchMessageA(&message);
  }
}

} // namespace bench
