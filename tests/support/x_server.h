// A private Xvfb for one test or benchmark run: it picks a free display
// number itself, so runs go in parallel without clashing, and it is stopped
// with its owner.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>

namespace support {

class XServer {
public:
  // The screen's size and depth: 8 is PseudoColor, 16 and 24 TrueColor,
  // unless a visual class (X's, such as DirectColor) is given.
  explicit XServer(int width = 800, int height = 600, int depth = 24,
                   int visualClass = -1);
  ~XServer();
  XServer(const XServer &) = delete;
  XServer &operator=(const XServer &) = delete;

  bool Started() const { return display_ != nullptr; }
  const std::string &Name() const { return name_; }
  // The owner's own connection, for inspecting the screen and sending input.
  Display *Connection() const { return display_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Ends the server under whoever is connected; the test's own connection
  // is closed first so that Xlib does not end the test process.
  void Kill();

private:
  bool Launch();
  bool ReadDisplayNumber(int fd);

  int width_;
  int height_;
  int depth_;
  int visualClass_;
  pid_t pid_ = -1;
  std::string name_;
  Display *display_ = nullptr;
};

} // namespace support
