// A private Wayland session for one test or benchmark run: a private Xvfb,
// and a real compositor nested on it through its X11 backend (sway, weston,
// or a desktop's: KDE Plasma's kwin, GNOME's mutter and gnome-shell, cage),
// run as an unprivileged user with a runtime folder of its own.
// The outer Xvfb is where the test plays the user: XTest input goes to the
// compositor's window there, and its root shows what the compositor shows.
// Everything it started is stopped with it.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "saver_process.h"
#include "x_server.h"

namespace support {

enum class Compositor { Sway, Weston, Kwin, Mutter, GnomeShell, Cage };

// The compositor's program, as a package installs it.
const char *ProgramOf(Compositor compositor);

struct SessionOptions {
  Compositor compositor = Compositor::Sway;
  int width = 800;
  int height = 600;
  // The output's scale: device pixels per logical pixel.
  int scale = 1;
  // A panel along the top edge (swaybar) in BarColor, which a full-screen
  // surface must cover.
  bool bar = false;
  // An XWayland display in the session, as a desktop session has one
  // (every compositor but weston).
  bool xwayland = false;
  // weston's shell module; fullscreen-shell.so offers neither xdg-shell
  // nor layer-shell.
  std::string westonShell = "desktop-shell.so";
  // Every window floats at the size it asks for, instead of filling a tile.
  bool floating = false;
  // sway's outputs, each width x height, side by side from the left on an
  // outer Xvfb wide enough for all.
  int outputs = 1;
  // Key bindings of the compositor's own, as a user's configuration has
  // them (sway and kwin): Alt+Return runs a command that leaves the file
  // BindingTrace in the user's folder, Alt+Shift+Q closes the focused
  // window; on sway, Alt+Shift+Escape stops holding the shortcuts for the
  // focused surface, which asked for that (the one binding that acts then).
  bool bindings = false;
};

// The file Alt+Return makes in the session's user folder, with bindings.
constexpr const char *BindingTrace = "binding-fired";

// What sway's tree says of one window.
struct SwayWindow {
  bool found = false;
  bool focused = false;
  // The protocol it came by: "xdg_shell" or "xwayland".
  std::string shell;
  // Its place in logical pixels, the output's origin at 0,0.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The bar's background, 0xRRGGBB: a colour no pattern of points is made of.
constexpr unsigned long BarColor = 0x1F7A5C;
// Height of the bar in logical pixels.
constexpr int BarHeight = 40;

// The unprivileged user every session runs as; made when missing.
constexpr const char *SessionUser = "vorlantis-test";

class WaylandSession {
public:
  explicit WaylandSession(const SessionOptions &options = {});
  ~WaylandSession();
  WaylandSession(const WaylandSession &) = delete;
  WaylandSession &operator=(const WaylandSession &) = delete;

  // The compositor answers a round trip and shows its output.
  bool Started() const { return started_; }
  // Why the start failed, with the compositor's log.
  std::string Failure() const;

  const SessionOptions &Options() const { return options_; }
  XServer &Outer() { return *outer_; }
  // The socket's name in the runtime folder, and the folder.
  const std::string &WaylandDisplay() const { return waylandDisplay_; }
  const std::string &RuntimeDir() const { return runtimeDir_; }
  // The socket's absolute path, for a client of the test's own process.
  std::string SocketPath() const { return runtimeDir_ + "/" + waylandDisplay_; }
  // The session's XWayland display, empty without one.
  const std::string &XWaylandDisplay() const { return xwaylandDisplay_; }
  // A folder of this session that the user may write into.
  const std::string &UserDir() const { return userDir_; }

  // What a program started in the session gets: the user's identity, and an
  // environment with the session's WAYLAND_DISPLAY and XDG_RUNTIME_DIR, plus
  // DISPLAY when given, and nothing else of the caller's.
  Launch ClientLaunch(const std::optional<std::string> &display = {},
                      bool keepOutput = false) const;
  std::unique_ptr<SaverProcess>
  Run(const std::string &path, const std::vector<std::string> &arguments,
      const std::optional<std::string> &display = {},
      bool keepOutput = false) const;

  // True when a fresh client gets through a round trip within the bound.
  bool Answers() const;
  // swaymsg's output for the message (sway only), empty on failure.
  std::string SwayMessage(const std::vector<std::string> &arguments) const;
  // The first window of sway's tree with that title.
  SwayWindow FindSwayWindow(const std::string &title) const;
  // Ends the compositor at once (SIGKILL) under whoever is connected.
  void KillCompositor();
  // Stops the compositor (SIGSTOP), as a frozen one stands: its socket
  // takes connections and nothing answers. The session's end continues it.
  void FreezeCompositor();

private:
  bool StartCompositor();
  std::vector<std::string> CompositorCommand();
  bool WaitForCompositor();
  bool LeaveOverview();
  // The session's XWayland has a /tmp, a network and so a display :0 of
  // its own; its clients join it there.
  bool PrivateXDisplay() const;
  bool WaitForPrivateXDisplay();
  std::vector<std::string> JoinPrefix() const;
  std::string CompositorHome() const;
  void WriteConfig();
  void WriteKwinBindings();
  void Stop();
  void RemoveWork();

  SessionOptions options_;
  std::unique_ptr<XServer> outer_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  std::string home_;
  std::string work_;
  std::string runtimeDir_;
  std::string userDir_;
  std::string configPath_;
  std::string logPath_;
  std::string waylandDisplay_;
  std::string xwaylandDisplay_;
  std::string failure_;
  pid_t compositor_ = -1;
  bool started_ = false;
};

} // namespace support
