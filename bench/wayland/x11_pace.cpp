// The X11 pace child of the Wayland benchmark.
#include "x11_pace.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "bench_loop.h"
#include "wayland_bench.h"
#include "x11.h"
#include "x_server.h"

namespace bench {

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
        if (x11::BindAndOpen() && OpenSaverWindow() != NULL) {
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

} // namespace bench
