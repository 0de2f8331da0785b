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
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "bench_loop.h"
#include "platform.h"
#include "renderer.h"
#include "saver_process.h"
#include "wayland.h"
#include "wayland_session.h"
#include "x11.h"
#include "x_server.h"
#include "xdg-shell-client-protocol.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using bench::Drain;
using bench::Median;
using bench::Now;
using bench::Pause;
using bench::RunSaverLoop;

constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;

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

// ---- the saver's loop, on whichever driver is bound

// Seconds the loop takes to plot one full pattern's worth of points.
double TimeOfPattern() {
  MSG message = {};
  long points = 0;
  const double start = Now();
  while (points < PointsPerPattern) {
    if (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    } else {
      PlotNextPoint();
      ++points;
    }
  }
  return Now() - start;
}

// The saver's window with the renderer bound to it, as a full-screen run.
HWND OpenSaverWindow() {
  const HWND window = bench::OpenSaverWindow();
  if (window != NULL) {
    Renderer.SaverMode = "S";
    StartSaver(window, GetSystemMetrics(SM_CXSCREEN),
               GetSystemMetrics(SM_CYSCREEN));
  }
  return window;
}

// ---- the X11 driver's pace, in a child of its own before any driver is
// bound, on a private Xvfb of the same size

std::vector<double> X11PatternTimes(int patterns) {
  // The Xvfb the child starts must not hold the pipe open.
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return {};
  }
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::vector<double> times;
    {
      support::XServer server(ScreenWidth, ScreenHeight);
      if (server.Started()) {
        setenv("DISPLAY", server.Name().c_str(), 1);
        if (x11::Start() && OpenSaverWindow() != NULL) {
          for (int i = 0; i < patterns; ++i) {
            times.push_back(TimeOfPattern());
          }
        }
      }
    }
    const ssize_t size = static_cast<ssize_t>(times.size() * sizeof(double));
    const bool written =
        write(fds[1], times.data(), static_cast<size_t>(size)) == size;
    _exit(written ? 0 : 1);
  }
  close(fds[1]);
  std::vector<double> times;
  double value = 0;
  while (read(fds[0], &value, sizeof value) == sizeof value) {
    times.push_back(value);
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return times;
}

// ---- the bare wl_shm client

struct Floor {
  wl_display *display = nullptr;
  wl_registry *registry = nullptr;
  wl_compositor *compositor = nullptr;
  wl_shm *shm = nullptr;
  wl_seat *seat = nullptr;
  wl_keyboard *keyboard = nullptr;
  xdg_wm_base *wmBase = nullptr;
  wl_surface *surface = nullptr;
  xdg_surface *xdgSurface = nullptr;
  xdg_toplevel *toplevel = nullptr;
  wl_buffer *buffer = nullptr;
  wl_callback *frame = nullptr;
  std::uint32_t *pixels = nullptr;
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  bool configured = false;
  bool damaged = false;
  bool focused = false;
  bool keyPressed = false;
};

void FloorFrameDone(void *data, wl_callback *callback, std::uint32_t) {
  auto &floor = *static_cast<Floor *>(data);
  wl_callback_destroy(callback);
  floor.frame = nullptr;
}
const wl_callback_listener FloorFrameListener = {.done = FloorFrameDone};

void FloorCommit(Floor &floor) {
  wl_surface_attach(floor.surface, floor.buffer, 0, 0);
  wl_surface_damage_buffer(floor.surface, 0, 0, floor.width, floor.height);
  floor.frame = wl_surface_frame(floor.surface);
  wl_callback_add_listener(floor.frame, &FloorFrameListener, &floor);
  wl_surface_commit(floor.surface);
  floor.damaged = false;
}

bool FloorBuffer(Floor &floor, int width, int height) {
  const int stride = width * 4;
  const size_t size = static_cast<size_t>(stride) * height;
  const int fd = memfd_create("vorlantis-bench-floor", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
    return false;
  }
  void *memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return false;
  }
  floor.pixels = static_cast<std::uint32_t *>(memory);
  wl_shm_pool *pool = wl_shm_create_pool(floor.shm, fd, static_cast<int>(size));
  floor.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride,
                                           WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  floor.width = width;
  floor.height = height;
  return true;
}

void KeyMap(void *, wl_keyboard *, uint32_t, int32_t fd, uint32_t) {
  close(fd);
}
void KeyEnter(void *data, wl_keyboard *, uint32_t, wl_surface *, wl_array *) {
  static_cast<Floor *>(data)->focused = true;
}
void KeyLeave(void *data, wl_keyboard *, uint32_t, wl_surface *) {
  static_cast<Floor *>(data)->focused = false;
}
void Key(void *data, wl_keyboard *, uint32_t, uint32_t, uint32_t,
         uint32_t state) {
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
    static_cast<Floor *>(data)->keyPressed = true;
  }
}
void KeyModifiers(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t,
                  uint32_t) {}
void KeyRepeat(void *, wl_keyboard *, int32_t, int32_t) {}
const wl_keyboard_listener FloorKeyboard = {
    .keymap = KeyMap,
    .enter = KeyEnter,
    .leave = KeyLeave,
    .key = Key,
    .modifiers = KeyModifiers,
    .repeat_info = KeyRepeat,
};

void SeatCapabilities(void *data, wl_seat *seat, uint32_t capabilities) {
  auto &floor = *static_cast<Floor *>(data);
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 &&
      floor.keyboard == nullptr) {
    floor.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(floor.keyboard, &FloorKeyboard, &floor);
  }
}
void SeatName(void *, wl_seat *, const char *) {}
const wl_seat_listener FloorSeat = {
    .capabilities = SeatCapabilities,
    .name = SeatName,
};

void Ping(void *, xdg_wm_base *base, uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener FloorWmBase = {.ping = Ping};

void SurfaceConfigure(void *data, xdg_surface *surface, uint32_t serial) {
  auto &floor = *static_cast<Floor *>(data);
  xdg_surface_ack_configure(surface, serial);
  if (floor.buffer == nullptr &&
      !FloorBuffer(floor, ScreenWidth, ScreenHeight)) {
    return;
  }
  floor.configured = true;
  FloorCommit(floor);
}
const xdg_surface_listener FloorSurface = {.configure = SurfaceConfigure};

void ToplevelConfigure(void *, xdg_toplevel *, int32_t, int32_t, wl_array *) {}
void ToplevelClose(void *, xdg_toplevel *) {}
void ToplevelBounds(void *, xdg_toplevel *, int32_t, int32_t) {}
void ToplevelCapabilities(void *, xdg_toplevel *, wl_array *) {}
const xdg_toplevel_listener FloorToplevel = {
    .configure = ToplevelConfigure,
    .close = ToplevelClose,
    .configure_bounds = ToplevelBounds,
    .wm_capabilities = ToplevelCapabilities,
};

void Global(void *data, wl_registry *registry, uint32_t name,
            const char *interface, uint32_t) {
  auto &floor = *static_cast<Floor *>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    floor.compositor = static_cast<wl_compositor *>(
        wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    floor.shm = static_cast<wl_shm *>(
        wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 &&
             floor.seat == nullptr) {
    floor.seat = static_cast<wl_seat *>(
        wl_registry_bind(registry, name, &wl_seat_interface, 5));
    wl_seat_add_listener(floor.seat, &FloorSeat, &floor);
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    floor.wmBase = static_cast<xdg_wm_base *>(
        wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(floor.wmBase, &FloorWmBase, &floor);
  }
}
void GlobalRemove(void *, wl_registry *, uint32_t) {}
const wl_registry_listener FloorRegistry = {
    .global = Global,
    .global_remove = GlobalRemove,
};

// Reads whatever waits on the connection without blocking.
bool FloorEvents(Floor &floor) {
  while (wl_display_prepare_read(floor.display) != 0) {
    if (wl_display_dispatch_pending(floor.display) < 0) {
      return false;
    }
  }
  wl_display_flush(floor.display);
  pollfd fd = {wl_display_get_fd(floor.display), POLLIN, 0};
  if (poll(&fd, 1, 0) > 0) {
    if (wl_display_read_events(floor.display) != 0) {
      return false;
    }
  } else {
    wl_display_cancel_read(floor.display);
  }
  return wl_display_dispatch_pending(floor.display) >= 0;
}

bool OpenFloor(Floor &floor, const std::string &socket) {
  floor.display = wl_display_connect(socket.c_str());
  if (floor.display == nullptr) {
    return false;
  }
  floor.registry = wl_display_get_registry(floor.display);
  wl_registry_add_listener(floor.registry, &FloorRegistry, &floor);
  wl_display_roundtrip(floor.display);
  if (floor.compositor == nullptr || floor.shm == nullptr ||
      floor.wmBase == nullptr || floor.seat == nullptr) {
    return false;
  }
  floor.surface = wl_compositor_create_surface(floor.compositor);
  floor.xdgSurface = xdg_wm_base_get_xdg_surface(floor.wmBase, floor.surface);
  xdg_surface_add_listener(floor.xdgSurface, &FloorSurface, &floor);
  floor.toplevel = xdg_surface_get_toplevel(floor.xdgSurface);
  xdg_toplevel_add_listener(floor.toplevel, &FloorToplevel, &floor);
  xdg_toplevel_set_title(floor.toplevel, "Vorlantis bench floor");
  wl_surface_commit(floor.surface);
  const double until = Now() + 5;
  while (!floor.configured && Now() < until) {
    wl_display_roundtrip(floor.display);
  }
  return floor.configured;
}

void CloseFloor(Floor &floor) {
  if (floor.frame != nullptr) {
    wl_callback_destroy(floor.frame);
  }
  if (floor.buffer != nullptr) {
    wl_buffer_destroy(floor.buffer);
    munmap(floor.pixels, static_cast<size_t>(floor.width) * floor.height * 4);
  }
  if (floor.toplevel != nullptr) {
    xdg_toplevel_destroy(floor.toplevel);
    xdg_surface_destroy(floor.xdgSurface);
    wl_surface_destroy(floor.surface);
  }
  if (floor.keyboard != nullptr) {
    wl_keyboard_destroy(floor.keyboard);
  }
  if (floor.seat != nullptr) {
    wl_seat_destroy(floor.seat);
  }
  if (floor.wmBase != nullptr) {
    xdg_wm_base_destroy(floor.wmBase);
  }
  if (floor.shm != nullptr) {
    wl_shm_destroy(floor.shm);
  }
  if (floor.compositor != nullptr) {
    wl_compositor_destroy(floor.compositor);
  }
  if (floor.registry != nullptr) {
    wl_registry_destroy(floor.registry);
  }
  if (floor.display != nullptr) {
    wl_display_disconnect(floor.display);
  }
  floor = Floor();
}

bool RunFloorLoop(Floor &floor, double until, long long &passes) {
  passes = 0;
  floor.keyPressed = false;
  for (;;) {
    if (!FloorEvents(floor)) {
      return false;
    }
    if (floor.keyPressed) {
      return true;
    }
    floor.pixels[floor.y * floor.width + floor.x] = 0xC0C0C0;
    floor.x = (floor.x + 7) % floor.width;
    floor.y = (floor.y + 3) % floor.height;
    floor.damaged = true;
    if (floor.frame == nullptr) {
      FloorCommit(floor);
    }
    if ((++passes & 1023) == 0 && Now() >= until) {
      return false;
    }
  }
}

// ---- the figures

void ReportThroughput(Floor &floor, const Options &options) {
  std::vector<double> rates[2];
  std::vector<double> ratios;
  for (int round = 0; round < options.rounds; ++round) {
    for (int which = 0; which < 2; ++which) {
      Drain();
      long long passes = 0;
      const double start = Now();
      if (which == 0) {
        RunSaverLoop(start + options.seconds, passes);
      } else {
        RunFloorLoop(floor, start + options.seconds, passes);
      }
      rates[which].push_back(passes / (Now() - start));
    }
    ratios.push_back(rates[0].back() / std::max(1.0, rates[1].back()));
  }
  std::printf("idle passes per second (best of %d rounds): real loop %.0f, "
              "bare wl_shm floor %.0f\n",
              options.rounds,
              *std::max_element(rates[0].begin(), rates[0].end()),
              *std::max_element(rates[1].begin(), rates[1].end()));
  std::printf("real loop / floor, median of the paired rounds: %.3f (no goal: "
              "the driver holds the pace of a pattern, below)\n",
              Median(ratios));
}

void SendKey(Display *outer, KeyCode key, bool press) {
  XTestFakeKeyEvent(outer, key, press ? True : False, 0);
  XFlush(outer);
}

double SaverKeyLatency(Display *outer, KeyCode key) {
  Drain();
  const double start = Now();
  SendKey(outer, key, true);
  long long passes = 0;
  const bool ended = RunSaverLoop(start + 5, passes);
  const double latency = Now() - start;
  SendKey(outer, key, false);
  XSync(outer, False);
  Pause(0.02);
  return ended ? latency : -1;
}

double FloorKeyLatency(Display *outer, KeyCode key, Floor &floor) {
  FloorEvents(floor);
  const double start = Now();
  SendKey(outer, key, true);
  long long passes = 0;
  const bool ended = RunFloorLoop(floor, start + 5, passes);
  const double latency = Now() - start;
  SendKey(outer, key, false);
  XSync(outer, False);
  Pause(0.02);
  FloorEvents(floor);
  return ended ? latency : -1;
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

// sRGB channel values to linear light.
std::array<double, 256> LinearTable() {
  std::array<double, 256> table = {};
  for (int i = 0; i < 256; ++i) {
    const double c = i / 255.0;
    table[static_cast<size_t>(i)] =
        c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  return table;
}

// The mean relative luminance of each region a quarter of the screen in
// area, at steps of a quarter of the screen's sides: nine regions.
std::vector<double> RegionLuminance(Display *outer) {
  static const std::array<double, 256> linear = LinearTable();
  const int w = ScreenWidth;
  const int h = ScreenHeight;
  XImage *image = XGetImage(outer, DefaultRootWindow(outer), 0, 0, w, h,
                            AllPlanes, ZPixmap);
  if (image == nullptr) {
    return {};
  }
  // Sums by rows of cells a quarter of a side across, so that each region
  // is four by four... two by two cells of a 4x4 grid.
  double cells[4][4] = {};
  for (int y = 0; y < h; ++y) {
    const auto *row = reinterpret_cast<const std::uint32_t *>(
        image->data + static_cast<long>(y) * image->bytes_per_line);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t pixel = row[x];
      const double luminance = 0.2126 * linear[(pixel >> 16) & 0xFF] +
                               0.7152 * linear[(pixel >> 8) & 0xFF] +
                               0.0722 * linear[pixel & 0xFF];
      cells[y * 4 / h][x * 4 / w] += luminance;
    }
  }
  XDestroyImage(image);
  const double regionPixels = (w / 2.0) * (h / 2.0);
  std::vector<double> regions;
  for (int top = 0; top < 3; ++top) {
    for (int left = 0; left < 3; ++left) {
      const double sum = cells[top][left] + cells[top][left + 1] +
                         cells[top + 1][left] + cells[top + 1][left + 1];
      regions.push_back(sum / regionPixels);
    }
  }
  return regions;
}

void ReportFlashes(support::WaylandSession &session, const Options &options) {
  if (access(options.saver.c_str(), X_OK) != 0) {
    std::printf("general flashes: %s not found, skipped\n",
                options.saver.c_str());
    return;
  }
  Display *outer = session.Outer().Connection();
  auto saver = session.Run(options.saver, {"/s"});
  if (!saver->Started()) {
    std::printf("general flashes: %s did not start\n", options.saver.c_str());
    return;
  }
  std::vector<double> peaks;
  std::vector<double> flashes;
  double brightest = 0;
  long samples = 0;
  const double start = Now();
  while (Now() - start < options.flashSeconds && saver->Running()) {
    const std::vector<double> regions = RegionLuminance(outer);
    if (regions.empty()) {
      break;
    }
    ++samples;
    if (peaks.empty()) {
      peaks = regions;
    }
    bool flash = false;
    for (size_t i = 0; i < regions.size(); ++i) {
      brightest = std::max(brightest, regions[i]);
      if (regions[i] <= peaks[i] - 0.1) {
        flash = true;
        peaks[i] = regions[i];
      } else {
        peaks[i] = std::max(peaks[i], regions[i]);
      }
    }
    if (flash) {
      flashes.push_back(Now());
    }
  }
  const double watched = Now() - start;
  size_t most = 0;
  for (size_t first = 0; first < flashes.size(); ++first) {
    size_t last = first;
    while (last < flashes.size() && flashes[last] < flashes[first] + 1.0) {
      ++last;
    }
    most = std::max(most, last - first);
  }
  const KeyCode key = XKeysymToKeycode(outer, XK_a);
  const double pressed = Now();
  SendKey(outer, key, true);
  SendKey(outer, key, false);
  const int status = saver->WaitForExit(std::chrono::seconds(5)).value_or(-1);
  const double ended = Now() - pressed;
  std::printf("general flashes of the saver over %.1f s (%ld looks, %.0f a "
              "second; brightest region %.3f): %zu in all, at most %zu in any "
              "one second (goal <= 3)\n",
              watched, samples, samples / std::max(1e-9, watched), brightest,
              flashes.size(), most);
  std::printf("then a key ended the run in %.1f ms, status %d\n", ended * 1e3,
              status);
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
  Floor floor;
  if (!OpenFloor(floor, session.SocketPath())) {
    std::fprintf(stderr, "vorlantis-bench-wayland: the bare client failed\n");
    return 1;
  }
  if (!wayland::Start()) {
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
    FloorEvents(floor);
    Pause(0.01);
  }
  for (int trial = 0; trial < options.keyTrials; ++trial) {
    latency[1].push_back(FloorKeyLatency(outer, key, floor));
  }
  std::printf("key press to the loop's end (median of %d): real loop %.0f us, "
              "floor %.0f us\n",
              options.keyTrials, Median(latency[0]) * 1e6,
              Median(latency[1]) * 1e6);
  // The floor's window would be the one beneath the saver.
  CloseFloor(floor);
  ReportFlashes(session, options);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    return 2;
  }
  return RunBenchmarks(options);
}
