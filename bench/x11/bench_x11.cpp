// Figures of the X11 driver on a real X server: passes per second of one idle
// pass of the saver's loop (PeekMessageA on an empty queue, then
// PlotNextPoint) against a bare Xlib floor (XPending, then XDrawPoint), the
// time from a key press to the loop meeting WM_QUIT for both, and the peak
// resident memory of a full-screen run of the saver itself. It prints the
// figures and judges nothing.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_loop.h"
#include "platform.h"
#include "renderer.h"
#include "saver_process.h"
#include "x11.h"
#include "x_server.h"

namespace {

using bench::MeasurePairedRates;
using bench::Median;
using bench::Now;
using bench::OpenSaverWindow;
using bench::PairedRates;
using bench::Pause;
using bench::PrintPairedRates;
using bench::RunSaverLoop;

struct Options {
  bool ownServer = false;
  double seconds = 1.0;      // per throughput round
  double saverSeconds = 3.0; // length of the full-screen run
  int rounds = 10;
  int keyTrials = 20;
  std::string saver;
};

bool ReadOptions(int argc, char **argv, Options &options) {
  options.saver = bench::Sibling("vorlantis");
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--own-xvfb") {
      options.ownServer = true;
    } else if (option == "--seconds" && hasValue) {
      options.seconds = std::atof(argv[++i]);
    } else if (option == "--saver-seconds" && hasValue) {
      options.saverSeconds = std::atof(argv[++i]);
    } else if (option == "--rounds" && hasValue) {
      options.rounds = std::max(1, std::atoi(argv[++i]));
    } else if (option == "--key-trials" && hasValue) {
      options.keyTrials = std::max(1, std::atoi(argv[++i]));
    } else if (option == "--saver" && hasValue) {
      options.saver = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: %s [--own-xvfb] [--seconds S] [--rounds N] "
                   "[--key-trials N] [--saver PATH] [--saver-seconds S]\n",
                   argv[0]);
      return false;
    }
  }
  return true;
}

// The least any such loop can do: ask for input, draw one point.
struct BareXlibLoop {
  Display *display = nullptr;
  Window window = None;
  GC gc = nullptr;
  int width = 1;
  int height = 1;
  int x = 0;
  int y = 0;
};

bool RunBareLoop(BareXlibLoop &floor, double until, long long &passes) {
  passes = 0;
  for (;;) {
    if (XPending(floor.display) > 0) {
      XEvent event = {};
      XNextEvent(floor.display, &event);
      if (event.type == KeyPress) {
        return true;
      }
    } else {
      XDrawPoint(floor.display, floor.window, floor.gc, floor.x, floor.y);
      floor.x = (floor.x + 7) % floor.width;
      floor.y = (floor.y + 3) % floor.height;
    }
    if ((++passes & 1023) == 0 && Now() >= until) {
      return false;
    }
  }
}

// What the server has sent, dispatched.
void Drain() {
  XSync(x11::Connection(), False);
  bench::Drain();
}

void ReportThroughput(BareXlibLoop &floor, const Options &options) {
  const PairedRates figures =
      MeasurePairedRates(options.rounds, options.seconds, Drain,
                         [&floor](double until, long long &passes) {
                           RunBareLoop(floor, until, passes);
                         });
  PrintPairedRates(figures, options.rounds, "floor", "goal >= 0.9");
}

// From the moment the key is sent until the loop has met the end.
double KeyLatency(Display *injector, KeyCode key, bool real,
                  BareXlibLoop &floor) {
  Drain();
  const double start = Now();
  XTestFakeKeyEvent(injector, key, True, 0);
  XFlush(injector);
  long long passes = 0;
  const bool ended = real ? RunSaverLoop(start + 5, passes)
                          : RunBareLoop(floor, start + 5, passes);
  const double latency = Now() - start;
  XTestFakeKeyEvent(injector, key, False, 0);
  XSync(injector, False);
  return ended ? latency : -1;
}

void ReportKeyLatency(BareXlibLoop &floor, const Options &options) {
  Display *injector = XOpenDisplay(nullptr);
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  if (injector == nullptr ||
      !XTestQueryExtension(injector, &event, &error, &major, &minor)) {
    std::printf("key-press latency: no XTest on this display\n");
    return;
  }
  const KeyCode key = XKeysymToKeycode(injector, XK_a);
  std::vector<double> latency[2];
  for (int trial = 0; trial < options.keyTrials; ++trial) {
    latency[0].push_back(KeyLatency(injector, key, true, floor));
    latency[1].push_back(KeyLatency(injector, key, false, floor));
  }
  XCloseDisplay(injector);
  std::printf("key press to WM_QUIT (median of %d): real loop %.0f us, "
              "floor %.0f us\n",
              options.keyTrials, Median(latency[0]) * 1e6,
              Median(latency[1]) * 1e6);
}

long PeakResidentKiB(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, 6, "VmHWM:") == 0) {
      return std::atol(line.c_str() + 6);
    }
  }
  return -1;
}

bool SaverShown(Display *display) {
  const HWND found = FindWindowA(NULL, "Vorlantis");
  XWindowAttributes attributes = {};
  return found != NULL &&
         XGetWindowAttributes(display, x11::WindowOf(found), &attributes) &&
         attributes.map_state == IsViewable;
}

void ReportSaverRun(const Options &options) {
  if (access(options.saver.c_str(), X_OK) != 0) {
    std::printf("full-screen run: %s not found, skipped\n",
                options.saver.c_str());
    return;
  }
  support::SaverProcess saver(options.saver, {"/s"},
                              std::string(std::getenv("DISPLAY")));
  if (!saver.Started()) {
    std::printf("full-screen run: %s did not start\n", options.saver.c_str());
    return;
  }
  Display *display = x11::Connection();
  const double shownBy = Now() + 5;
  while (!SaverShown(display) && Now() < shownBy) {
    Pause(0.01);
  }
  Pause(options.saverSeconds);
  const long peak = PeakResidentKiB(saver.Pid());
  Display *injector = XOpenDisplay(nullptr);
  const KeyCode key = XKeysymToKeycode(injector, XK_a);
  const double pressed = Now();
  XTestFakeKeyEvent(injector, key, True, 0);
  XTestFakeKeyEvent(injector, key, False, 0);
  XFlush(injector);
  const int status = saver.WaitForExit(std::chrono::seconds(5)).value_or(-1);
  const double ended = Now() - pressed;
  XCloseDisplay(injector);
  std::printf("full-screen run of %.1f s: peak resident memory %ld KiB "
              "(goal <= 8192 KiB); a key ended it in %.1f ms, status %d\n",
              options.saverSeconds, peak, ended * 1e3, status);
}

int RunBenchmarks(const Options &options) {
  if (!x11::BindAndOpen()) {
    std::fprintf(stderr, "vorlantis-bench-x11: cannot open the display\n");
    return 1;
  }
  const HWND window = OpenSaverWindow();
  if (window == NULL) {
    std::fprintf(stderr, "vorlantis-bench-x11: cannot create a window\n");
    return 1;
  }
  BareXlibLoop floor;
  floor.display = x11::Connection();
  floor.window = x11::WindowOf(window);
  floor.gc = XCreateGC(floor.display, floor.window, 0, nullptr);
  XSetForeground(floor.display, floor.gc, 0xC0C0C0);
  floor.width = std::max(1, GetSystemMetrics(SM_CXSCREEN));
  floor.height = std::max(1, GetSystemMetrics(SM_CYSCREEN));
  ReportThroughput(floor, options);
  ReportKeyLatency(floor, options);
  XFreeGC(floor.display, floor.gc);
  StopSaver();
  // Our window's grabs would keep the saver's key from reaching it.
  DestroyWindow(window);
  XSync(x11::Connection(), False);
  ReportSaverRun(options);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    return 2;
  }
  // A private Xvfb, so the figures do not depend on what else runs on the
  // user's display.
  std::unique_ptr<support::XServer> server;
  if (options.ownServer || std::getenv("DISPLAY") == nullptr) {
    server = std::make_unique<support::XServer>(1024, 768);
    if (!server->Started()) {
      std::fprintf(stderr, "vorlantis-bench-x11: cannot start Xvfb\n");
      return 1;
    }
    setenv("DISPLAY", server->Name().c_str(), 1);
  }
  return RunBenchmarks(options);
}
