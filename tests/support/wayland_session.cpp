#include "wayland_session.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

namespace support {

namespace {

// The entry of /tmp that holds this test's build tree, or "" when the tree
// lies elsewhere.
std::string BuildTreeInTmp() {
  char exe[4096];
  const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0) {
    return "";
  }
  const std::string path(exe, static_cast<std::size_t>(length));
  const std::string tmp = "/tmp/";
  if (path.compare(0, tmp.size(), tmp) != 0) {
    return "";
  }
  return path.substr(tmp.size(), path.find('/', tmp.size()) - tmp.size());
}

using Clock = std::chrono::steady_clock;
// How long a compositor may take to start listening and to answer: a
// generous bound, since gnome-shell beside CPU hogs has taken over 20 s.
const auto StartLimit = std::chrono::seconds(60);

std::string ReadFile(const std::string &path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool WaitFor(const std::function<bool()> &condition,
             std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// The user exists or is made now; parallel runs may race to make it, so a
// failed useradd is forgiven when the user is there afterwards.
bool EnsureUser(uid_t &uid, gid_t &gid, std::string &home) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (const passwd *entry = getpwnam(SessionUser)) {
      uid = entry->pw_uid;
      gid = entry->pw_gid;
      home = entry->pw_dir;
      return true;
    }
    if (geteuid() != 0) {
      return false;
    }
    const std::string command = std::string("useradd --create-home --shell "
                                            "/bin/sh ") +
                                SessionUser + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  return false;
}

std::vector<char *> Pointers(std::vector<std::string> &texts) {
  std::vector<char *> result;
  for (std::string &text : texts) {
    result.push_back(text.data());
  }
  result.push_back(nullptr);
  return result;
}

bool ReapWithin(pid_t pid, std::chrono::milliseconds limit) {
  return WaitFor(
      [pid] {
        int status = 0;
        const pid_t reaped = waitpid(pid, &status, WNOHANG);
        return reaped == pid || reaped < 0;
      },
      limit);
}

// The first entry of the folder whose name starts with the prefix and ends
// with the suffix, and has no dot but the suffix's.
std::string FindEntry(const std::string &folder, const std::string &prefix,
                      const std::string &suffix) {
  std::string found;
  if (DIR *dir = opendir(folder.c_str())) {
    while (const dirent *entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() < prefix.size() + suffix.size() ||
          name.compare(0, prefix.size(), prefix) != 0 ||
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) !=
              0) {
        continue;
      }
      const std::string middle = name.substr(
          prefix.size(), name.size() - prefix.size() - suffix.size());
      if (middle.find('.') == std::string::npos || !suffix.empty()) {
        found = name;
        break;
      }
    }
    closedir(dir);
  }
  return found;
}

} // namespace

// gnome-shell, several starting side by side, now and then makes its
// socket and then never answers on it; a second start goes through.
WaylandSession::WaylandSession(const SessionOptions &options)
    : options_(options) {
  started_ = StartCompositor();
  if (!started_ && options_.compositor == Compositor::GnomeShell &&
      failure_ == "the compositor does not answer") {
    std::fprintf(stderr, "wayland session: %s; starting it again\n",
                 Failure().c_str());
    Stop();
    RemoveWork();
    started_ = StartCompositor();
  }
  if (!started_) {
    std::fprintf(stderr, "wayland session: %s\n", Failure().c_str());
  }
}

WaylandSession::~WaylandSession() {
  Stop();
  RemoveWork();
}

void WaylandSession::RemoveWork() {
  if (!work_.empty()) {
    const std::string command = "rm -rf '" + work_ + "'";
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "wayland session: cannot remove %s\n",
                   work_.c_str());
    }
    work_.clear();
  }
}

std::string WaylandSession::Failure() const {
  return failure_ + "\n--- compositor log\n" + ReadFile(logPath_);
}

bool WaylandSession::StartCompositor() {
  outer_ = std::make_unique<XServer>(options_.width * options_.outputs,
                                     options_.height);
  if (!outer_->Started()) {
    failure_ = "the outer Xvfb did not start";
    return false;
  }
  if (!EnsureUser(uid_, gid_, home_)) {
    failure_ = std::string("no user ") + SessionUser + " (run as root)";
    return false;
  }
  // A desktop's XWayland runs in namespaces of its own with a private /tmp
  // (below), so its session's files live elsewhere.
  char work[] = "/tmp/vorlantis-wayland-XXXXXX";
  char workOutsideTmp[] = "/var/tmp/vorlantis-wayland-XXXXXX";
  if (mkdtemp(PrivateXDisplay() ? workOutsideTmp : work) == nullptr) {
    failure_ = "no work folder";
    return false;
  }
  work_ = PrivateXDisplay() ? workOutsideTmp : work;
  runtimeDir_ = work_ + "/runtime";
  userDir_ = work_ + "/user";
  configPath_ = work_ + "/compositor.config";
  logPath_ = work_ + "/compositor.log";
  // The compositor refuses a runtime folder that others can enter.
  if (chmod(work_.c_str(), 0755) != 0 ||
      mkdir(runtimeDir_.c_str(), 0700) != 0 ||
      chown(runtimeDir_.c_str(), uid_, gid_) != 0 ||
      mkdir(userDir_.c_str(), 0755) != 0 ||
      chown(userDir_.c_str(), uid_, gid_) != 0 ||
      mkdir((work_ + "/home").c_str(), 0700) != 0 ||
      chown((work_ + "/home").c_str(), uid_, gid_) != 0) {
    failure_ = "cannot prepare " + work_;
    return false;
  }
  WriteConfig();
  if (options_.bindings && options_.compositor == Compositor::Kwin) {
    WriteKwinBindings();
  }

  // mutter, gnome-shell and cage take the X display :0 when it is free, and
  // kwin the first free one: in mount and network namespaces of their own,
  // with a /tmp of their own, each has :0 and collides with nobody. The
  // test's clients join those namespaces (ClientLaunch).
  std::vector<std::string> args;
  // The outer server's socket is carried over into the private /tmp, and so
  // is the build tree when it lies in /tmp, or no program of it would start.
  if (PrivateXDisplay()) {
    const std::string outer = "/tmp/.X11-unix/X" + outer_->Name().substr(1);
    const std::string kept = work_ + "/outer-socket";
    const std::string oldTmp = work_ + "/old-tmp";
    const std::string tree = BuildTreeInTmp();
    const std::string keepTree =
        tree.empty() ? std::string()
                     : " && mkdir -p '/tmp/" + tree + "' && mount --bind '" +
                           oldTmp + "/" + tree + "' '/tmp/" + tree + "'";
    const std::string script =
        "touch '" + kept + "' && mount --bind '" + outer + "' '" + kept +
        "' && mkdir -p '" + oldTmp + "' && mount --bind /tmp '" + oldTmp +
        "' && mount -t tmpfs -o mode=1777 tmpfs /tmp && mkdir -m 1777 "
        "/tmp/.X11-unix && touch '" +
        outer + "' && mount --bind '" + kept + "' '" + outer + "'" + keepTree +
        " && exec \"$@\"";
    args = {"unshare", "-mn", "--", "sh", "-c", script, "sh"};
  }
  // Killed with the test process, should that end before the session.
  args.insert(args.end(), {"setpriv", "--reuid=" + std::to_string(uid_),
                           "--regid=" + std::to_string(gid_), "--init-groups",
                           "--pdeathsig=KILL", "--"});
  const std::vector<std::string> command = CompositorCommand();
  if (command.empty()) {
    return false;
  }
  args.insert(args.end(), command.begin(), command.end());
  std::vector<std::string> environment = {
      "PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + CompositorHome(),
      "USER=" + std::string(SessionUser), "DISPLAY=" + outer_->Name(),
      "XDG_RUNTIME_DIR=" + runtimeDir_, "WLR_BACKENDS=x11",
      "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1",
      "WLR_X11_OUTPUTS=" + std::to_string(options_.outputs),
      // mutter's nested output, and
      // kwin drawing without OpenGL.
      "MUTTER_DEBUG_DUMMY_MODE_SPECS=" + std::to_string(options_.width) + "x" +
          std::to_string(options_.height),
      "KWIN_COMPOSE=Q"};
  std::vector<char *> argv = Pointers(args);
  std::vector<char *> envp = Pointers(environment);
  const int logFd = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_t actions = {};
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, logFd, 1);
  posix_spawn_file_actions_adddup2(&actions, logFd, 2);
  // A group of its own, so that its helpers (XWayland, the bar) go with it.
  posix_spawnattr_t attributes = {};
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const int spawned = posix_spawnp(&compositor_, argv[0], &actions, &attributes,
                                   argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(logFd);
  if (spawned != 0) {
    compositor_ = -1;
    failure_ = "cannot run " + command[0];
    return false;
  }
  return WaitForCompositor();
}

// The desktops' compositors keep settings and caches in their home, which
// sessions running side by side must not share.
std::string WaylandSession::CompositorHome() const {
  if (options_.compositor == Compositor::Sway ||
      options_.compositor == Compositor::Weston) {
    return home_;
  }
  return work_ + "/home";
}

const char *ProgramOf(Compositor compositor) {
  switch (compositor) {
  case Compositor::Sway:
    return "sway";
  case Compositor::Weston:
    return "weston";
  case Compositor::Kwin:
    return "kwin_wayland";
  case Compositor::Mutter:
    return "mutter";
  case Compositor::GnomeShell:
    return "gnome-shell";
  case Compositor::Cage:
    return "cage";
  }
  return "";
}

// Every compositor but sway and weston is told the socket's name; each
// session's runtime folder is its own, so the name is always the same.
std::vector<std::string> WaylandSession::CompositorCommand() {
  const std::string socket = "wayland-0";
  const std::string width = std::to_string(options_.width / options_.scale);
  const std::string height = std::to_string(options_.height / options_.scale);
  switch (options_.compositor) {
  case Compositor::Sway:
    return {"sway", "-c", configPath_};
  case Compositor::Weston:
    return {"weston",
            "--backend=x11-backend.so",
            "--use-pixman",
            "--width=" + width,
            "--height=" + height,
            "--scale=" + std::to_string(options_.scale),
            "--idle-time=0",
            "--shell=" + options_.westonShell,
            "--config=" + configPath_};
  case Compositor::Kwin: {
    // The packaged kwin_wayland carries a file capability, which a sandbox
    // may refuse to run; a plain copy needs none. kwin knows itself by its
    // file's name, so the copy keeps it.
    const std::string folder = work_ + "/bin";
    const std::string copy = folder + "/kwin_wayland";
    const std::string command =
        "mkdir -p '" + folder + "' && cp /usr/bin/kwin_wayland '" + copy +
        "' && chmod 0755 '" + folder + "' '" + copy + "'";
    if (std::system(command.c_str()) != 0) {
      failure_ = "cannot copy kwin_wayland";
      return {};
    }
    std::vector<std::string> run = {
        "dbus-run-session", "--",  copy,       "--socket", socket,
        "--width",          width, "--height", height,     "--no-lockscreen"};
    if (options_.xwayland) {
      run.push_back("--xwayland");
    }
    return run;
  }
  case Compositor::Mutter: {
    std::vector<std::string> run = {"dbus-run-session", "--", "mutter",
                                    "--nested", "--wayland"};
    if (!options_.xwayland) {
      run.push_back("--no-x11");
    }
    run.insert(run.end(), {"--wayland-display", socket});
    return run;
  }
  case Compositor::GnomeShell: {
    // gnome-shell wants a system bus; a private one that lets everything
    // through is enough. It goes with the session's process group.
    const std::string bus = runtimeDir_ + "/system-bus";
    const std::string busConfig = work_ + "/system-bus.conf";
    std::ofstream(busConfig)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
           "Configuration 1.0//EN\" "
           "\"http://www.freedesktop.org/standards/dbus/1.0/"
           "busconfig.dtd\">\n"
        << "<busconfig><type>system</type><listen>unix:path=" << bus
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
           "</busconfig>\n";
    const std::string script =
        "dbus-daemon --nofork --config-file='" + busConfig +
        "' & i=0; while [ ! -S '" + bus +
        "' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done; "
        "DBUS_SYSTEM_BUS_ADDRESS=unix:path='" +
        bus + "' exec dbus-run-session -- gnome-shell --nested --wayland " +
        (options_.xwayland ? "" : "--no-x11 ") + "--wayland-display " + socket;
    return {"sh", "-c", script};
  }
  case Compositor::Cage:
    // cage ends with its one client, which is only there to keep it up;
    // the tests' windows come as further clients.
    return {"cage", "--", "sleep", "86400"};
  }
  return {};
}

void WaylandSession::WriteConfig() {
  std::ofstream config(configPath_);
  if (options_.compositor == Compositor::Weston) {
    config << "[core]\nidle-time=0\n"
           << "[shell]\nlocking=false\nanimation=none\n"
              "startup-animation=none\n";
    return;
  }
  char bar[8] = {};
  std::snprintf(bar, sizeof bar, "#%06lX", BarColor);
  for (int output = 0; output < options_.outputs; ++output) {
    config << "output X11-" << output + 1 << " resolution " << options_.width
           << "x" << options_.height << " position "
           << output * options_.width / options_.scale << " 0 scale "
           << options_.scale << "\n";
  }
  config << "xwayland " << (options_.xwayland ? "enable" : "disable") << "\n"
         << "default_border none\n"
         << "focus_follows_mouse no\n";
  if (options_.bindings) {
    config << "bindsym Mod1+Return exec touch " << userDir_ << "/"
           << BindingTrace << "\n"
           << "bindsym Mod1+Shift+q kill\n"
           << "bindsym --inhibited Mod1+Shift+Escape seat - "
              "shortcuts_inhibitor deactivate\n";
  }
  if (options_.floating) {
    config << "for_window [app_id=\".*\"] floating enable\n";
  }
  if (options_.bar) {
    config << "bar {\n  position top\n  height " << BarHeight << "\n"
           << "  colors {\n    background " << bar << "\n    statusline " << bar
           << "\n  }\n}\n";
  }
  if (options_.xwayland) {
    // sway sets DISPLAY for what it starts once XWayland's sockets are up.
    config << "exec sh -c 'printf %s \"$DISPLAY\" > " << userDir_
           << "/xwayland-display'\n";
  }
}

// kwin's global shortcuts: a service whose desktop file names its default
// key, as an application's "launch" shortcut is, and a second key for
// kwin's own Close Window beside Alt+F4.
void WaylandSession::WriteKwinBindings() {
  const std::string home = CompositorHome();
  const std::string services = home + "/.local/share/kglobalaccel";
  const std::string config = home + "/.config";
  const std::string command = "mkdir -p '" + services + "' '" + config +
                              "' && chown -R " + std::to_string(uid_) + ":" +
                              std::to_string(gid_) + " '" + home + "'";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "wayland session: cannot prepare %s\n", home.c_str());
  }
  std::ofstream(services + "/vorlantis-trace.desktop")
      << "[Desktop Entry]\nType=Application\nName=Trace\n"
      << "Exec=touch " << userDir_ << "/" << BindingTrace << "\n"
      << "X-KDE-Shortcuts=Alt+Return\n";
  std::ofstream(config + "/kglobalshortcutsrc")
      << "[services][vorlantis-trace.desktop]\n_launch=Alt+Return\n\n"
      << "[kwin]\nWindow Close=Alt+F4\tAlt+Shift+Q,Alt+F4,Close Window\n";
}

bool WaylandSession::WaitForCompositor() {
  const auto alive = [this] {
    int status = 0;
    return waitpid(compositor_, &status, WNOHANG) == 0;
  };
  std::string socket;
  const bool listening = WaitFor(
      [&] {
        socket = FindEntry(runtimeDir_, "wayland-", "");
        return !socket.empty() || !alive();
      },
      StartLimit);
  if (!listening || socket.empty()) {
    failure_ = "the compositor made no socket";
    return false;
  }
  // Every session's compositor calls its socket the same; the name clients
  // are given is this session's own, so that whatever a client derives from
  // it differs between sessions that run at the same time.
  waylandDisplay_ = "wayland-" + work_.substr(work_.rfind('-') + 1);
  if (symlink(socket.c_str(), SocketPath().c_str()) != 0) {
    failure_ = "cannot name the socket";
    return false;
  }
  if (!WaitFor([this] { return Answers(); }, StartLimit)) {
    failure_ = "the compositor does not answer";
    return false;
  }
  // Input and pictures go through the compositor's window on the outer
  // server, so it must be there.
  Display *display = outer_->Connection();
  std::vector<Window> windows;
  const bool shown = WaitFor(
      [display, &windows, this] {
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        windows.clear();
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent,
                       &children, &count) != 0) {
          for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes = {};
            if (XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable) {
              windows.push_back(children[i]);
            }
          }
          XFree(children);
        }
        return static_cast<int>(windows.size()) >= options_.outputs;
      },
      StartLimit);
  // Without a window manager every output's window opens at the origin;
  // they are made, and so numbered, in the order of the outputs.
  std::sort(windows.begin(), windows.end());
  for (size_t i = 1; shown && i < windows.size(); ++i) {
    XMoveWindow(display, windows[i], static_cast<int>(i) * options_.width, 0);
  }
  XSync(display, False);
  if (!shown) {
    failure_ = "the compositor's window never showed";
    return false;
  }
  // Its first frame has its background (never black) in the far corner;
  // weston's full-screen shell, kwin without Plasma's shell and cage have
  // none.
  if ((options_.westonShell == "fullscreen-shell.so" &&
       options_.compositor == Compositor::Weston) ||
      options_.compositor == Compositor::Kwin ||
      options_.compositor == Compositor::Cage) {
    return true;
  }
  const int right = options_.width * options_.outputs - 1;
  const int bottom = options_.height - 1;
  const bool drawn = WaitFor(
      [display, right, bottom] {
        XImage *image = XGetImage(display, DefaultRootWindow(display), right,
                                  bottom, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) {
          return false;
        }
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel != 0;
      },
      StartLimit);
  if (!drawn) {
    failure_ = "the compositor never drew its output";
    return false;
  }
  // The compositor learns where the pointer is only from a motion on its
  // window (weston keeps its own at the corner until then), so it gets
  // one, ending in the middle of the output.
  XTestFakeMotionEvent(display, -1, 1, 1, CurrentTime);
  XSync(display, False);
  XTestFakeMotionEvent(display, -1, options_.width / 2, options_.height / 2,
                       CurrentTime);
  XSync(display, False);
  if (options_.bar) {
    const bool barShown = WaitFor(
        [display, this] {
          XImage *image =
              XGetImage(display, DefaultRootWindow(display), options_.width - 2,
                        2, 1, 1, AllPlanes, ZPixmap);
          if (image == nullptr) {
            return false;
          }
          const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
          XDestroyImage(image);
          return pixel == BarColor;
        },
        StartLimit);
    if (!barShown) {
      failure_ = "the bar never showed";
      return false;
    }
  }
  if (options_.compositor == Compositor::GnomeShell && !LeaveOverview()) {
    failure_ = "gnome-shell never left its overview";
    return false;
  }
  if (PrivateXDisplay() && !WaitForPrivateXDisplay()) {
    failure_ = "no XWayland display";
    return false;
  }
  if (options_.xwayland && options_.compositor == Compositor::Sway) {
    const std::string path = userDir_ + "/xwayland-display";
    if (!WaitFor([&] { return !ReadFile(path).empty(); }, StartLimit)) {
      failure_ = "no XWayland display";
      return false;
    }
    xwaylandDisplay_ = ReadFile(path);
  }
  return true;
}

// gnome-shell starts in its overview, over the desktop; Escape leaves it,
// once the shell takes keys. The desktop's background is blue, the
// overview's grey.
bool WaylandSession::LeaveOverview() {
  Display *display = outer_->Connection();
  const int x = options_.width - 2;
  const int y = options_.height - 2;
  const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
  return WaitFor(
      [display, x, y, escape] {
        XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, 1,
                                  1, AllPlanes, ZPixmap);
        if (image == nullptr) {
          return false;
        }
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        const unsigned long red = pixel >> 16;
        const unsigned long blue = pixel & 0xFF;
        if (blue > red + 32) {
          return true;
        }
        XTestFakeKeyEvent(display, escape, True, CurrentTime);
        XTestFakeKeyEvent(display, escape, False, CurrentTime);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return false;
      },
      StartLimit);
}

bool WaylandSession::PrivateXDisplay() const {
  return options_.xwayland && options_.compositor != Compositor::Sway &&
         options_.compositor != Compositor::Weston;
}

std::vector<std::string> WaylandSession::JoinPrefix() const {
  if (!PrivateXDisplay() || compositor_ <= 0) {
    return {};
  }
  return {"nsenter", "-t", std::to_string(compositor_), "-m", "-n", "--"};
}

// Its socket is there once the compositor listens for X clients; kwin and
// mutter keep the X authority XWayland checks in the runtime folder.
bool WaylandSession::WaitForPrivateXDisplay() {
  std::string command;
  for (const std::string &part : JoinPrefix()) {
    command += part + " ";
  }
  command += "test -S /tmp/.X11-unix/X0";
  if (!WaitFor([&] { return std::system(command.c_str()) == 0; }, StartLimit)) {
    return false;
  }
  xwaylandDisplay_ = ":0";
  return true;
}

Launch WaylandSession::ClientLaunch(const std::optional<std::string> &display,
                                    bool keepOutput) const {
  support::Launch launch;
  launch.prefix = JoinPrefix();
  launch.prefix.insert(launch.prefix.end(),
                       {"setpriv", "--reuid=" + std::to_string(uid_),
                        "--regid=" + std::to_string(gid_), "--init-groups",
                        "--pdeathsig=KILL", "--"});
  launch.environment = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + home_,
                        "USER=" + std::string(SessionUser),
                        "XDG_RUNTIME_DIR=" + runtimeDir_,
                        "WAYLAND_DISPLAY=" + waylandDisplay_};
  if (display) {
    launch.environment.push_back("DISPLAY=" + *display);
    for (const char *prefix : {".mutter-Xwaylandauth.", "xauth_"}) {
      const std::string authority = FindEntry(runtimeDir_, prefix, "");
      if (!authority.empty()) {
        launch.environment.push_back("XAUTHORITY=" + runtimeDir_ + "/" +
                                     authority);
      }
    }
  }
  launch.keepOutput = keepOutput;
  return launch;
}

std::unique_ptr<SaverProcess> WaylandSession::Run(
    const std::string &path, const std::vector<std::string> &arguments,
    const std::optional<std::string> &display, bool keepOutput) const {
  return std::make_unique<SaverProcess>(path, arguments,
                                        ClientLaunch(display, keepOutput));
}

bool WaylandSession::Answers() const {
  if (compositor_ <= 0 || waylandDisplay_.empty()) {
    return false;
  }
  wl_display *display = wl_display_connect(SocketPath().c_str());
  if (display == nullptr) {
    return false;
  }
  // A round trip bounded in time: a compositor that accepts but never
  // answers must not hang the caller.
  wl_callback *callback = wl_display_sync(display);
  bool answered = false;
  const wl_callback_listener listener = {
      .done = [](void *data, wl_callback *, uint32_t) {
        *static_cast<bool *>(data) = true;
      }};
  wl_callback_add_listener(callback, &listener, &answered);
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (!answered && Clock::now() < deadline) {
    if (wl_display_flush(display) < 0) {
      break;
    }
    pollfd fd = {wl_display_get_fd(display), POLLIN, 0};
    if (poll(&fd, 1, 50) > 0 && wl_display_dispatch(display) < 0) {
      break;
    }
  }
  wl_callback_destroy(callback);
  wl_display_disconnect(display);
  return answered;
}

std::string
WaylandSession::SwayMessage(const std::vector<std::string> &arguments) const {
  const std::string ipc = FindEntry(runtimeDir_, "sway-ipc.", ".sock");
  if (ipc.empty()) {
    return {};
  }
  std::string command =
      "timeout 10 swaymsg -s '" + runtimeDir_ + "/" + ipc + "'";
  for (const std::string &argument : arguments) {
    command += " '" + argument + "'";
  }
  std::string output;
  if (FILE *pipe = popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer = {};
    size_t count = 0;
    while ((count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
      output.append(buffer.data(), count);
    }
    pclose(pipe);
  }
  return output;
}

SwayWindow WaylandSession::FindSwayWindow(const std::string &title) const {
  SwayWindow window;
  const std::string tree = SwayMessage({"-t", "get_tree"});
  // The tree's JSON writes a slash as "\/".
  std::string quoted;
  for (const char c : title) {
    quoted += c == '/' ? std::string("\\/") : std::string(1, c);
  }
  size_t name = tree.find("\"name\": \"" + quoted + "\"");
  if (name == std::string::npos) {
    name = tree.find("\"name\": \"" + title + "\"");
  }
  if (name == std::string::npos) {
    return window;
  }
  // A window's node has no children, so its fields run from its id to the
  // next node's.
  const size_t begin = tree.rfind("\"id\":", name);
  const size_t end = tree.find("\"id\":", name);
  if (begin == std::string::npos) {
    return window;
  }
  const std::string fields = tree.substr(begin, end - begin);
  window.found = true;
  window.focused = fields.find("\"focused\": true") != std::string::npos;
  static const std::regex ShellPattern("\"shell\": \"([a-z_]+)\"");
  static const std::regex RectPattern(
      "\"rect\": \\{\\s*\"x\": (-?\\d+),\\s*\"y\": (-?\\d+),\\s*"
      "\"width\": (\\d+),\\s*\"height\": (\\d+)");
  std::smatch match;
  if (std::regex_search(fields, match, ShellPattern)) {
    window.shell = match[1];
  }
  if (std::regex_search(fields, match, RectPattern)) {
    window.x = std::stoi(match[1]);
    window.y = std::stoi(match[2]);
    window.width = std::stoi(match[3]);
    window.height = std::stoi(match[4]);
  }
  return window;
}

void WaylandSession::KillCompositor() {
  if (compositor_ > 0) {
    kill(compositor_, SIGKILL);
  }
}

void WaylandSession::FreezeCompositor() {
  if (compositor_ > 0) {
    kill(compositor_, SIGSTOP);
  }
}

void WaylandSession::Stop() {
  if (compositor_ > 0) {
    kill(-compositor_, SIGTERM);
    // A frozen compositor takes its SIGTERM only once it goes on.
    kill(compositor_, SIGCONT);
    if (!ReapWithin(compositor_, std::chrono::seconds(5))) {
      kill(-compositor_, SIGKILL);
      ReapWithin(compositor_, std::chrono::seconds(5));
    }
    // Helpers that outlived the compositor go too.
    kill(-compositor_, SIGKILL);
    compositor_ = -1;
  }
  outer_.reset();
}

} // namespace support
