// The idle manager that hosts the saver on wlroots desktops: swayidle starts
// it once the seat has been idle for the timeout, and a key ends the run.
#include <chrono>
#include <ostream>
#include <thread>

#include "wayland_test.h"

namespace wayland_e2e {
namespace {

using IdleManagerTest = WaylandTest;

// Within the timeout nothing happens. A look that a busy machine delayed
// past the timeout says nothing either way.
TEST_F(IdleManagerTest, SwayidleStartsTheSaverAfterTheTimeoutAndAKeyEndsIt) {
  SwayidleStartsTheSaverAndAKeyEndsIt(
      2, [&](std::chrono::steady_clock::time_point started) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long stillShowing = Picture(display_).StillShowing(*before_);
        if (std::chrono::steady_clock::now() - started <
            std::chrono::seconds(2)) {
          EXPECT_GT(stillShowing, 0)
              << "the saver started before the seat was idle for two seconds";
        }
      });
}

} // namespace
} // namespace wayland_e2e
