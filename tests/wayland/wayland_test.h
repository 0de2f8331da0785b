// The fixture the Wayland end-to-end tests share: a private session (a
// compositor nested on a private Xvfb), runs of the real binary in it as the
// session's user, the witness window beneath the saver, and the outer
// Xvfb's root, where the test reads what the compositor shows.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_cases.h"
#include "named_case.h"
#include "saver_process.h"
#include "wayland_session.h"
#include "x_probe.h"

// Xlib's macros (None, Bool) would break GoogleTest's headers above.
#include <X11/Xutil.h>

namespace wayland_e2e {

using e2e::Box;
using e2e::WaitUntil;
using support::SaverProcess;
using support::SessionOptions;
using support::WaylandSession;

// Generous bounds that only stop a broken run from hanging the suite: a
// nested compositor drawing in software on a machine busy several times over
// may take more than 15 s to show a window.
constexpr std::chrono::seconds Patience{45};
// How long a run is watched to see that some input did not end it.
constexpr std::chrono::milliseconds Settle{600};
// What the witness's window is filled with.
constexpr unsigned long WitnessGrey = 0x606060;

// The outer root's picture at one moment, as 0xRRGGBB pixels.
class Picture {
public:
  explicit Picture(Display *display);
  bool Taken() const { return !pixels_.empty(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  unsigned long At(int x, int y) const {
    return pixels_[static_cast<size_t>(y) * width_ + x];
  }
  // Pixels of that colour inside the box (the whole picture when empty).
  long CountOf(unsigned long color, const Box &box = {}) const;
  // Pixels that are not black inside the box.
  long Lit(const Box &box = {}) const;
  // Pixels not black in `earlier` that still show the same colour here.
  long StillShowing(const Picture &earlier) const;
  // Of the lit pixels whose aligned 2x2 block lies inside the picture, the
  // share whose block is all one colour: near 1 for a picture scaled up
  // twice, small for single points.
  double ShareInUniformBlocks() const;

private:
  Box Whole(const Box &box) const;
  int width_ = 0;
  int height_ = 0;
  std::vector<unsigned long> pixels_;
};

// Sessions that several suites start.
inline SessionOptions TwoOutputs() {
  SessionOptions options;
  options.outputs = 2;
  return options;
}
inline SessionOptions WithXWayland() {
  SessionOptions options;
  options.xwayland = true;
  return options;
}

class WaylandTest : public ::testing::Test {
protected:
  explicit WaylandTest(const SessionOptions &options = {})
      : options_(options) {}

  void SetUp() override;

  // A run of the binary as the session's user; DISPLAY only when given.
  std::unique_ptr<SaverProcess>
  Start(const std::vector<std::string> &args,
        const std::optional<std::string> &display = {});

  // A run with only the session's XWayland as its display, so that it
  // takes the X11 driver.
  std::unique_ptr<SaverProcess>
  StartOnXWayland(const std::vector<std::string> &args);
  // A shown top-level window with that title on the session's XWayland,
  // which only the session's user may open.
  bool ShownOnXWayland(const std::string &title);

  // The witness, once it is shown and has the keyboard; its log so far is
  // the mark that NothingReachedTheWitness counts from.
  void StartWitness();
  // The witness's log, one event a line.
  std::vector<std::string> WitnessLines() const;
  // Whether the witness has lost the keyboard since the mark.
  bool WitnessLostTheKeyboard() const;

  // The run covers the output and draws: nothing that was lit before it
  // (the witness, the bar, the compositor's background) is still shown, and
  // points are on the screen; with a witness, the run has also taken the
  // keyboard from it. False if that does not come about.
  bool WaitForFullScreenRun(SaverProcess &run);
  // The same for a run the test did not start itself.
  bool WaitForCover();

  // Between the mark and the saver's end (the witness getting a focus
  // back) it heard nothing but losing the focus; after it, nothing but
  // getting the focus back and the release of what ended the run. A press, a
  // move or a wheel turn that reached it at any time is a fault.
  ::testing::AssertionResult NothingReachedTheWitness() const;

  void Key(const char *keysymName) { e2e::TapKey(display_, keysymName); }

  // The session's bindings (SessionOptions::bindings) act on the desktop,
  // and pressed during a full-screen run (an X11 one on the session's
  // XWayland, if so asked) none of them does: the run goes on, the witness
  // stays and hears nothing, and a plain key ends the run.
  void PressTheBindingsBeforeAndDuringARun(bool onXWayland = false);

  // swayidle, started with that timeout in seconds, runs the saver, which
  // covers the output; a key then ends the run with status 0 and the
  // witness heard nothing. `whileIdle` looks at the session between
  // swayidle's start (which it is given) and the cover.
  using IdleLook = std::function<void(std::chrono::steady_clock::time_point)>;
  void SwayidleStartsTheSaverAndAKeyEndsIt(int timeout,
                                           const IdleLook &whileIdle = {});

  Display *display_ = nullptr;
  SessionOptions options_;
  std::unique_ptr<WaylandSession> session_;
  std::unique_ptr<SaverProcess> witness_;
  std::vector<std::string> witnessArguments_; // what the witness is run with
  size_t witnessMark_ = 0;
  std::unique_ptr<Picture> before_;
};

// A copy of the saver in the folder, for a command the session's user runs
// through a shell (an idle manager's), since that user may not enter the
// folder the build is in (a clone in root's home).
std::string SaverCopyIn(const std::string &folder);

// How a run ends, as every desktop's suite asserts it.
using support::EndsWith;
using support::OneLineStartingWithName;

} // namespace wayland_e2e
