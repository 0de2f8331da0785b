// Figures of the Wayland driver in a private sway nested on Xvfb:
// - passes per second of the saver's idle pass (PeekMessageA on an empty
//   queue, then PlotNextPoint) against a bare wl_shm client's loop (read
//   what waits without blocking, write one pixel, commit when the
//   compositor takes a frame), in alternating rounds;
// - the time from a key press to the loop meeting its end, for both;
// - the pace: how long a full pattern of 200000 points takes on Wayland,
//   against the X11 driver on a private Xvfb of the same size, in the same
//   run (goal: at least half as long);
// - general flashes: the real saver run full screen while the outer Xvfb's
//   root is sampled; a flash is a drop of at least 0.1 in the mean relative
//   luminance of a region a quarter of the screen in area (a clear to black
//   from a picture that bright is one), counted in any one second (goal: at
//   most three).
// It prints the figures and judges nothing.
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bare_client.h"
#include "bench_loop.h"
#include "flashes.h"
#include "key_latency.h"
#include "platform.h"
#include "renderer.h"
#include "wayland.h"
#include "wayland_bench.h"
#include "wayland_session.h"
#include "x11_pace.h"

namespace bench {

namespace {

struct Options {
  double seconds = 1.0; // per throughput round
  int rounds = 10;
  int keyTrials = 20;
  int patterns = 3; // timed full patterns per driver
  double flashSeconds = 10.0;
  std::string saver;
};

bool ReadOptions(int argc, char **argv, Options &options) {
  options.saver = bench::Sibling("vorlantis");
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--seconds" && hasValue) {
      options.seconds = std::atof(argv[++i]);
    } else if (option == "--rounds" && hasValue) {
      options.rounds = std::max(1, std::atoi(argv[++i]));
    } else if (option == "--key-trials" && hasValue) {
      options.keyTrials = std::max(1, std::atoi(argv[++i]));
    } else if (option == "--patterns" && hasValue) {
      options.patterns = std::max(1, std::atoi(argv[++i]));
    } else if (option == "--flash-seconds" && hasValue) {
      options.flashSeconds = std::atof(argv[++i]);
    } else if (option == "--saver" && hasValue) {
      options.saver = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: %s [--seconds S] [--rounds N] [--key-trials N] "
                   "[--patterns N] [--flash-seconds S] [--saver PATH]\n",
                   argv[0]);
      return false;
    }
  }
  return true;
}

void ReportThroughput(BareClient &floor, const Options &options) {
  const PairedRates figures =
      MeasurePairedRates(options.rounds, options.seconds, Drain,
                         [&floor](double until, long long &passes) {
                           RunBareLoop(floor, until, passes);
                         });
  PrintPairedRates(figures, options.rounds, "bare wl_shm floor",
                   "no goal: the driver holds the pace of a pattern, below");
}

void ReportPace(const std::vector<double> &x11Times, const Options &options) {
  std::vector<double> waylandTimes;
  for (int i = 0; i < options.patterns; ++i) {
    waylandTimes.push_back(TimeOfPattern());
  }
  const double wayland = Median(waylandTimes);
  const double x11 = Median(x11Times);
  if (x11Times.empty()) {
    std::printf("full pattern of %d points: Wayland %.3f s; X11 could not be "
                "measured\n",
                PointsPerPattern, wayland);
    return;
  }
  std::printf("full pattern of %d points (median of %d): Wayland %.3f s, X11 "
              "%.3f s on the same machine; Wayland / X11 %.2f (goal >= 0.5)\n",
              PointsPerPattern, options.patterns, wayland, x11,
              wayland / std::max(1e-9, x11));
}

int RunBenchmarks(const Options &options) {
  const std::vector<double> x11Times = X11PatternTimes(options.patterns);
  support::SessionOptions sessionOptions;
  sessionOptions.width = ScreenWidth;
  sessionOptions.height = ScreenHeight;
  support::WaylandSession session(sessionOptions);
  if (!session.Started()) {
    std::fprintf(stderr, "vorlantis-bench-wayland: no Wayland session\n");
    return 1;
  }
  setenv("XDG_RUNTIME_DIR", session.RuntimeDir().c_str(), 1);
  setenv("WAYLAND_DISPLAY", session.WaylandDisplay().c_str(), 1);
  unsetenv("DISPLAY");
  BareClient floor;
  if (!OpenBareClient(floor, session.SocketPath())) {
    std::fprintf(stderr, "vorlantis-bench-wayland: the bare client failed\n");
    return 1;
  }
  if (!wayland::BindAndConnect()) {
    std::fprintf(stderr, "vorlantis-bench-wayland: the driver did not "
                         "connect\n");
    return 1;
  }
  const HWND window = OpenSaverWindow();
  if (window == NULL) {
    std::fprintf(stderr, "vorlantis-bench-wayland: cannot show a window\n");
    return 1;
  }
  ReportThroughput(floor, options);
  ReportPace(x11Times, options);

  // The saver's window holds the keyboard while it is shown; the floor's
  // trials come after it is gone and the floor has the focus back.
  Display *outer = session.Outer().Connection();
  const KeyCode key = XKeysymToKeycode(outer, XK_a);
  std::vector<double> latency[2];
  for (int trial = 0; trial < options.keyTrials; ++trial) {
    latency[0].push_back(SaverKeyLatency(outer, key));
  }
  StopSaver();
  DestroyWindow(window);
  Drain();
  const double until = Now() + 5;
  while (!floor.focused && Now() < until) {
    ReadBareEvents(floor);
    Pause(0.01);
  }
  for (int trial = 0; trial < options.keyTrials; ++trial) {
    latency[1].push_back(BareKeyLatency(outer, key, floor));
  }
  std::printf("key press to the loop's end (median of %d): real loop %.0f us, "
              "floor %.0f us\n",
              options.keyTrials, Median(latency[0]) * 1e6,
              Median(latency[1]) * 1e6);
  // The floor's window would be the one beneath the saver.
  CloseBareClient(floor);
  ReportFlashes(session, options.saver, options.flashSeconds);
  return 0;
}

} // namespace

} // namespace bench

int main(int argc, char **argv) {
  bench::Options options;
  if (!bench::ReadOptions(argc, argv, options)) {
    return 2;
  }
  return bench::RunBenchmarks(options);
}
