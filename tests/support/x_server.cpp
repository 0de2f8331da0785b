/*
 * Starts an Xvfb process, learns its display number through a pipe and opens a client connection
 * to it. The constructor runs these steps in turn: Launch spawns the server, ReadDisplayNumber
 * waits for the number, and XOpenDisplay takes the name made from it. A failure at any step leaves
 * display_ null, which is what Started() reports. Kill may run more than once, since it resets
 * display_ and pid_.
 */
#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

extern char **environ;

namespace support {

namespace {

const auto StartLimit = std::chrono::seconds(20);

// Failures arrive as assertions; a stray X error must not end the whole
// program the way Xlib's default handler does.
int IgnoreXError(Display *, XErrorEvent *) { return 0; }

// True means the child has ended and was reaped, so its pid may be reused and must not be
// signalled again.
bool WaitForChild(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

} // namespace

XServer::XServer(int width, int height, int depth, int visualClass)
    : width_(width), height_(height), depth_(depth), visualClass_(visualClass) {
  // The handler applies to the whole process, not just to this server's connection.
  XSetErrorHandler(IgnoreXError);
  if (!Launch()) {
    Kill();
    return;
  }
  display_ = XOpenDisplay(name_.c_str());
}

XServer::~XServer() { Kill(); }

bool XServer::Launch() {
  int fds[2] = {-1, -1};
  if (pipe(fds) != 0) {
    return false;
  }
  // Only the read end closes on exec; Xvfb must inherit the write end, whose number it gets after
  // -displayfd.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const std::string fdText = std::to_string(fds[1]);
  const std::string screen = std::to_string(width_) + "x" +
                             std::to_string(height_) + "x" +
                             std::to_string(depth_);
  // Through setpriv, so that the server is killed with its owner should
  // the owner end first (a crashed test), instead of lingering.
  std::vector<std::string> args = {"setpriv",    "--pdeathsig=KILL",
                                   "--",         "Xvfb",
                                   "-displayfd", fdText,
                                   "-screen",    "0",
                                   screen,       "-br",
                                   "-nolisten",  "tcp",
                                   "-noreset"};
  if (visualClass_ >= 0) {
    args.insert(args.end(), {"-cc", std::to_string(visualClass_)});
  }
  // argv points into the strings of args, so args must not change from here until the spawn.
  std::vector<char *> argv;
  for (std::string &arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions = {};
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned =
      posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With this copy closed, a server that dies early ends the pipe, and ReadDisplayNumber fails at
  // once instead of waiting out StartLimit.
  close(fds[1]);
  if (spawned != 0) {
    // A failed spawn leaves the pid unspecified; -1 keeps Kill from signalling a process that is
    // not ours.
    pid_ = -1;
    close(fds[0]);
    return false;
  }
  const bool ready = ReadDisplayNumber(fds[0]);
  close(fds[0]);
  return ready;
}

// Xvfb writes its display number once it accepts connections.
bool XServer::ReadDisplayNumber(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + StartLimit;
  std::string number;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd waiting = {fd, POLLIN, 0};
    if (poll(&waiting, 1, 100) <= 0) {
      continue;
    }
    char c = 0;
    if (read(fd, &c, 1) != 1) {
      return false;
    }
    // The bytes "99" and a newline give the name ":99"; a newline alone is a failure.
    if (c == '\n') {
      name_ = ":" + number;
      return !number.empty();
    }
    number.push_back(c);
  }
  return false;
}

void XServer::Kill() {
  if (display_ != nullptr) {
    XCloseDisplay(display_);
    display_ = nullptr;
  }
  // kill() takes 0 and negative pids as groups of processes, so an unset pid_ must stop here.
  if (pid_ <= 0) {
    return;
  }
  kill(pid_, SIGTERM);
  // SIGTERM gets five seconds before SIGKILL follows with five more, so a stuck server can hold
  // the caller for about ten.
  if (!WaitForChild(pid_, std::chrono::seconds(5))) {
    kill(pid_, SIGKILL);
    WaitForChild(pid_, std::chrono::seconds(5));
  }
  pid_ = -1;
}

} // namespace support
