/*
 * Runs a program as a child process, with stdin from /dev/null, stderr in a temporary file and
 * stdout in another or discarded. The constructors build the environment and argument list, then
 * spawn; a failure leaves no valid pid, so the run counts as not started. Running() polls the
 * child and stores its exit status once, and waiting, signalling and killing all go through it.
 * The destructor kills and reaps a child still running, then removes the files.
 */
#include "saver_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char **environ;

namespace support {

namespace {

// A run on a private X server is an X11 run even when the tests are started
// from a Wayland session: no compositor listens on the name it is given. The
// name is the X server's own, since a run's session guard is named for both
// displays and runs on other servers must not meet it.
std::string NoCompositor(const std::optional<std::string> &display) {
  // Display ":99" gives "no-compositor-beside-x:99"; without a display the name ends at the "x".
  return "WAYLAND_DISPLAY=no-compositor-beside-x" + display.value_or("");
}

bool Replaced(const char *entry) {
  return std::strncmp(entry, "DISPLAY=", 8) == 0 ||
         std::strncmp(entry, "WAYLAND_DISPLAY=", 16) == 0;
}

// The pointers borrow the strings' own buffers, so the texts must outlive the result and stay
// unchanged; the closing null ends the list for the spawn call.
std::vector<char *> Pointers(std::vector<std::string> &texts) {
  std::vector<char *> result;
  for (std::string &text : texts) {
    result.push_back(text.data());
  }
  result.push_back(nullptr);
  return result;
}

// An exit code of 3 stays 3, while a death by SIGKILL (9) becomes 137.
int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) {
    return WEXITSTATUS(waitStatus);
  }
  return 128 + WTERMSIG(waitStatus);
}

} // namespace

std::vector<std::string>
EnvironmentWith(const std::optional<std::string> &display) {
  std::vector<std::string> result;
  for (char **entry = environ; *entry != nullptr; ++entry) {
    if (!Replaced(*entry)) {
      result.emplace_back(*entry);
    }
  }
  if (display) {
    result.push_back("DISPLAY=" + *display);
  }
  result.push_back(NoCompositor(display));
  return result;
}

SaverProcess::SaverProcess(const std::string &path,
                           const std::vector<std::string> &arguments,
                           const std::optional<std::string> &display)
    : SaverProcess(path, arguments, Launch{EnvironmentWith(display), {}}) {}

SaverProcess::SaverProcess(const std::string &path,
                           const std::vector<std::string> &arguments,
                           const Launch &launch) {
  char errorPath[] = "/tmp/vorlantis-stderr-XXXXXX";
  const int errorFd = mkstemp(errorPath);
  if (errorFd < 0) {
    return;
  }
  // Stored before anything else can fail, so the destructor removes the file even if the launch
  // stops early.
  errorPath_ = errorPath;
  int outputFd = -1;
  if (launch.keepOutput) {
    char outputPath[] = "/tmp/vorlantis-stdout-XXXXXX";
    outputFd = mkstemp(outputPath);
    if (outputFd < 0) {
      close(errorFd);
      return;
    }
    outputPath_ = outputPath;
  }
  std::vector<std::string> args = launch.prefix;
  args.push_back(path);
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = launch.environment;
  std::vector<char *> argv = Pointers(args);
  std::vector<char *> envp = Pointers(environment);

  posix_spawn_file_actions_t actions = {};
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outputFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
  // argv[0] is the prefix's first word when there is a prefix, otherwise the program's path.
  if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(),
                   envp.data()) != 0) {
    pid_ = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  close(errorFd);
  if (outputFd >= 0) {
    close(outputFd);
  }
}

SaverProcess::~SaverProcess() {
  Kill();
  if (!errorPath_.empty()) {
    unlink(errorPath_.c_str());
  }
  if (!outputPath_.empty()) {
    unlink(outputPath_.c_str());
  }
}

bool SaverProcess::Running() {
  // A reaped pid may be reused by the system, so once a status is stored the pid is not waited on
  // again.
  if (pid_ <= 0 || status_) {
    return false;
  }
  int waitStatus = 0;
  if (waitpid(pid_, &waitStatus, WNOHANG) == pid_) {
    status_ = StatusOf(waitStatus);
    return false;
  }
  return true;
}

std::optional<int> SaverProcess::WaitForExit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Running() stores the status when it sees the end, so even a zero limit checks the child once.
  while (Running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

std::string SaverProcess::ErrorOutput() const {
  std::ifstream file(errorPath_);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string SaverProcess::Output() const {
  std::ifstream file(outputPath_);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void SaverProcess::Signal(int signal) {
  // This check reaps a child that has ended, so the signal can't reach a stranger that took over
  // its pid.
  if (Running()) {
    kill(pid_, signal);
  }
}

void SaverProcess::Kill() {
  if (!Running()) {
    return;
  }
  // SIGKILL can't be caught or ignored, so the wait below needs no time limit of its own.
  kill(pid_, SIGKILL);
  int waitStatus = 0;
  waitpid(pid_, &waitStatus, 0);
  status_ = StatusOf(waitStatus);
}

} // namespace support
