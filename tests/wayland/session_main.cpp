// A private Wayland session for shell tests: starts it, runs the command
// given after "--" with the session in its environment, and stops the
// session when the command ends, with the command's exit status.
//
//   vorlantis-wayland-session [--weston] [--scale N] [--bar] [--xwayland]
//                             -- COMMAND [ARGUMENT...]
//
// The command runs as the caller and finds the session in:
//   VORLANTIS_SESSION_DISPLAY   the outer Xvfb, for xdotool and pictures
//   VORLANTIS_SESSION_XWAYLAND  the session's XWayland display, if any
//   VORLANTIS_SESSION_AS_USER   a command prefix that runs a program as the
//                               session's user with only the session's
//                               WAYLAND_DISPLAY and XDG_RUNTIME_DIR, in
//                               words split at spaces (none holds one)
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "wayland_session.h"

namespace {

int Usage(const char *self) {
  std::fprintf(stderr,
               "usage: %s [--weston] [--scale N] [--bar] [--xwayland] -- "
               "COMMAND [ARGUMENT...]\n",
               self);
  return 2;
}

} // namespace

int main(int argc, char **argv) {
  support::SessionOptions options;
  int first = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--") {
      first = i + 1;
      break;
    }
    if (option == "--weston") {
      options.compositor = support::Compositor::Weston;
    } else if (option == "--scale" && i + 1 < argc) {
      options.scale = std::max(1, std::atoi(argv[++i]));
    } else if (option == "--bar") {
      options.bar = true;
    } else if (option == "--xwayland") {
      options.xwayland = true;
    } else {
      return Usage(argv[0]);
    }
  }
  if (first < 0 || first >= argc) {
    return Usage(argv[0]);
  }
  support::WaylandSession session(options);
  if (!session.Started()) {
    return 1;
  }
  const support::Launch launch = session.ClientLaunch();
  std::string asUser;
  for (const std::string &word : launch.prefix) {
    asUser += word + " ";
  }
  asUser += "env -i";
  for (const std::string &entry : launch.environment) {
    asUser += " " + entry;
  }
  setenv("VORLANTIS_SESSION_DISPLAY", session.Outer().Name().c_str(), 1);
  setenv("VORLANTIS_SESSION_XWAYLAND", session.XWaylandDisplay().c_str(), 1);
  setenv("VORLANTIS_SESSION_AS_USER", asUser.c_str(), 1);
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[first], argv + first);
    std::perror(argv[first]);
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) {
    return 1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
