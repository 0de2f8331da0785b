// A private Xvfb for one test: it picks a free display number itself, so
// tests run in parallel without clashing, and it is stopped with the test.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>

namespace e2e {

class XServer {
public:
  XServer();
  ~XServer();
  XServer(const XServer &) = delete;
  XServer &operator=(const XServer &) = delete;

  bool Started() const { return display_ != nullptr; }
  const std::string &Name() const { return name_; }
  // The test's own connection, for inspecting the screen and sending input.
  Display *Connection() const { return display_; }
  int Width() const { return 800; }
  int Height() const { return 600; }

  // Ends the server under whoever is connected; the test's own connection
  // is closed first so that Xlib does not end the test process.
  void Kill();

private:
  bool Launch();
  bool ReadDisplayNumber(int fd);

  pid_t pid_ = -1;
  std::string name_;
  Display *display_ = nullptr;
};

} // namespace e2e
