// The fixture every end-to-end test shares: a private X server, the test's
// own connection to it, and runs of the real binary on that server.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "desktop_cases.h"
#include "named_case.h"
#include "saver_process.h"
#include "x_probe.h"
#include "x_server.h"

namespace e2e {

using support::SaverProcess;
using support::XServer;

// Generous bounds: they only stop a broken run from hanging the suite and
// say nothing about speed.
constexpr std::chrono::seconds Patience{15};
// How long a run is watched to see that some input did not end it.
constexpr std::chrono::milliseconds Settle{600};

class SaverTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Started()) << "Xvfb did not start";
    display_ = server_.Connection();
  }

  std::unique_ptr<SaverProcess> Start(const std::vector<std::string> &args) {
    auto run =
        std::make_unique<SaverProcess>(VORLANTIS_BINARY, args, server_.Name());
    EXPECT_TRUE(run->Started()) << "could not start " << VORLANTIS_BINARY;
    return run;
  }

  long LitOnScreen(const Box &except = {}) {
    return CountLitPixels(display_, DefaultRootWindow(display_), except);
  }

  // The full-screen window once it is shown and points are on the screen;
  // None if that does not happen.
  Window WaitForFullScreenRun() {
    Window window = None;
    WaitUntil(
        [&] {
          window = FindTopLevel(display_, "Vorlantis");
          return window != None && IsShown(display_, window) &&
                 LitOnScreen() > 0;
        },
        Patience);
    return window != None && IsShown(display_, window) ? window : None;
  }

  // A top-level window with that title that is on the screen, or None.
  Window WaitForShownWindow(const std::string &title) {
    Window window = None;
    WaitUntil(
        [&] {
          window = FindTopLevel(display_, title);
          return window != None && IsShown(display_, window);
        },
        Patience);
    return window != None && IsShown(display_, window) ? window : None;
  }

  XServer server_;
  Display *display_ = nullptr;
};

using support::EndsWith;

} // namespace e2e
