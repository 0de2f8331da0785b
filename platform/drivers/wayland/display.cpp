// The connection to the compositor: the globals it offers, the outputs,
// reading without blocking, and the end of a run when the compositor goes.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "wayland_driver.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace wayland {

namespace {

// libwayland writes its own complaints to standard error; the program's
// failures are one line of its own, so they are kept quiet.
void SilentLog(const char *, va_list) {}

void Ping(void *, xdg_wm_base *base, std::uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}

const xdg_wm_base_listener WmBaseListener = {.ping = Ping};

Output *FindOutput(wl_output *output) {
  for (Output &known : State.outputs) {
    if (known.output == output) {
      return &known;
    }
  }
  return nullptr;
}

// A quarter turn swaps what the mode calls width and height.
void ApplyTransform(Output &output) {
  const bool turned = output.transform % 2 == 1;
  output.width = turned ? output.modeHeight : output.modeWidth;
  output.height = turned ? output.modeWidth : output.modeHeight;
}

void OutputGeometry(void *, wl_output *output, std::int32_t x, std::int32_t y,
                    std::int32_t, std::int32_t, std::int32_t, const char *,
                    const char *, std::int32_t transform) {
  Output *known = FindOutput(output);
  if (known != nullptr) {
    known->x = x;
    known->y = y;
    known->transform = transform;
    ApplyTransform(*known);
  }
}

void OutputMode(void *, wl_output *output, std::uint32_t flags,
                std::int32_t width, std::int32_t height, std::int32_t) {
  Output *known = FindOutput(output);
  if (known != nullptr && (flags & WL_OUTPUT_MODE_CURRENT) != 0) {
    known->modeWidth = width;
    known->modeHeight = height;
    ApplyTransform(*known);
  }
}

void OutputDone(void *, wl_output *) {}

void OutputScale(void *, wl_output *output, std::int32_t factor) {
  Output *known = FindOutput(output);
  if (known != nullptr && factor > 0) {
    known->scale = factor;
  }
}

// The name and description come from version 4; outputs are bound at 2.
const wl_output_listener OutputListener = {
    .geometry = OutputGeometry,
    .mode = OutputMode,
    .done = OutputDone,
    .scale = OutputScale,
    .name = nullptr,
    .description = nullptr,
};

template <typename T>
T *Bind(wl_registry *registry, std::uint32_t name, const wl_interface *kind,
        std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<T *>(
      wl_registry_bind(registry, name, kind, std::min(offered, wanted)));
}

void Global(void *, wl_registry *registry, std::uint32_t name,
            const char *interface, std::uint32_t version) {
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    State.compositorVersion = std::min(version, 4u);
    State.compositor = Bind<wl_compositor>(
        registry, name, &wl_compositor_interface, version, 4);
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    State.shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 &&
             State.seat == nullptr) {
    State.seat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
    BindSeatInput(0);
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    Output output;
    output.output =
        Bind<wl_output>(registry, name, &wl_output_interface, version, 2);
    output.name = name;
    State.outputs.push_back(output);
    wl_output_add_listener(output.output, &OutputListener, nullptr);
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    State.wmBase =
        Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
    xdg_wm_base_add_listener(State.wmBase, &WmBaseListener, nullptr);
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    State.layerShell = Bind<zwlr_layer_shell_v1>(
        registry, name, &zwlr_layer_shell_v1_interface, version, 3);
  } else {
    BindFocusGlobal(registry, name, interface);
  }
}

// An output unplugged: a layer surface on it hears `closed` on its own.
void GlobalRemove(void *, wl_registry *, std::uint32_t name) {
  for (auto it = State.outputs.begin(); it != State.outputs.end(); ++it) {
    if (it->name == name) {
      wl_output_destroy(it->output);
      State.outputs.erase(it);
      return;
    }
  }
}

const wl_registry_listener RegistryListener = {
    .global = Global,
    .global_remove = GlobalRemove,
};

void CheckConnection() {
  if (wl_display_get_error(State.display) != 0) {
    Lost();
  }
}

} // namespace

void Lost() {
  static const char Line[] =
      "vorlantis: lost the connection to the Wayland compositor\n";
  ssize_t written = write(STDERR_FILENO, Line, sizeof Line - 1);
  (void)written;
  _exit(1);
}

long long MonotonicNs() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The read is prepared before the poll, so no other reader can take the
// events that woke it; whatever was already queued is dispatched first.
bool ReadEvents(wl_display *display, long long timeoutNs) {
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) {
      return false;
    }
  }
  if (wl_display_flush(display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display);
    return false;
  }
  pollfd watch = {wl_display_get_fd(display), POLLIN, 0};
  timespec timeout = {static_cast<time_t>(timeoutNs / 1000000000LL),
                      static_cast<long>(timeoutNs % 1000000000LL)};
  const int ready =
      ppoll(&watch, 1, timeoutNs < 0 ? nullptr : &timeout, nullptr);
  if (ready > 0) {
    if (wl_display_read_events(display) < 0) {
      return false;
    }
  } else {
    wl_display_cancel_read(display);
  }
  return wl_display_dispatch_pending(display) >= 0;
}

void Wait(long long timeoutNs) {
  if (!ReadEvents(State.display, timeoutNs)) {
    Lost();
  }
  CheckConnection();
}

void Roundtrip() {
  if (wl_display_roundtrip(State.display) < 0) {
    Lost();
  }
}

bool Open() {
  if (State.display != nullptr) {
    return true;
  }
  wl_log_set_handler_client(SilentLog);
  // A write to a compositor that is gone must fail with EPIPE and so end
  // the run with its line, rather than kill the saver with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  if (!Handshake(&RegistryListener)) {
    return false;
  }
  State.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  return true;
}

const char *Missing() {
  if (State.display == nullptr) {
    return "does not answer";
  }
  if (State.compositor == nullptr) {
    return "offers no wl_compositor";
  }
  if (State.shm == nullptr) {
    return "offers no wl_shm";
  }
  if (State.seat == nullptr) {
    return "offers no wl_seat, so no input could end a run";
  }
  if (State.layerShell == nullptr && State.wmBase == nullptr) {
    return "offers neither zwlr_layer_shell_v1 nor xdg_wm_base";
  }
  return nullptr;
}

Output *FindOutputByName(std::uint32_t name) {
  for (Output &output : State.outputs) {
    if (output.name == name) {
      return &output;
    }
  }
  return nullptr;
}

Output *PrimaryOutput() {
  return State.outputs.empty() ? nullptr : &State.outputs.front();
}

void ScreenSize(int *width, int *height) {
  const Output *output = PrimaryOutput();
  *width = output != nullptr ? output->width : 0;
  *height = output != nullptr ? output->height : 0;
}

// Our surfaces cover the output they are given, which is the primary one;
// the compositor tells no client where a surface sits among the outputs.
bool MonitorOf(core::NativeWindow window, RECT *monitor) {
  if (!WindowExists(window)) {
    return false;
  }
  int width = 0;
  int height = 0;
  ScreenSize(&width, &height);
  *monitor = {0, 0, width, height};
  return true;
}

} // namespace wayland
