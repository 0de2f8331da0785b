// One run of the real vorlantis binary, with its stderr kept for its owner.
// Every wait is bounded, and a run still going at the end is killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace support {

// How a run starts when the caller's own environment will not do: the
// whole environment it gets, the command it runs under (such as one that
// takes another user's identity), and whether its stdout is kept too.
struct Launch {
  std::vector<std::string> environment;
  std::vector<std::string> prefix;
  bool keepOutput = false;
};

// The caller's environment for a run on that X display (none: without
// DISPLAY), with a Wayland name that no compositor answers to.
std::vector<std::string>
EnvironmentWith(const std::optional<std::string> &display);

class SaverProcess {
public:
  // The program at `path` with the arguments; with no display the child
  // runs without DISPLAY in its environment.
  SaverProcess(const std::string &path,
               const std::vector<std::string> &arguments,
               const std::optional<std::string> &display);
  SaverProcess(const std::string &path,
               const std::vector<std::string> &arguments, const Launch &launch);
  ~SaverProcess();
  SaverProcess(const SaverProcess &) = delete;
  SaverProcess &operator=(const SaverProcess &) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  bool Running();
  // The exit status (128 + signal for a killed run), or nothing if the run
  // is still going when the limit is reached.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit);
  std::string ErrorOutput() const;
  // What the run wrote to stdout so far, when the launch kept it.
  std::string Output() const;
  // Sends the signal to the run, which is still reaped by its owner.
  void Signal(int signal);

private:
  void Kill();

  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string errorPath_;
  std::string outputPath_;
};

} // namespace support
