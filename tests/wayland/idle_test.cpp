// The idle manager that hosts the saver on wlroots desktops: swayidle starts
// it once the seat has been idle for the timeout, and a key ends the run.
#include <chrono>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

#include "wayland_test.h"

namespace wayland_e2e {
namespace {

using IdleManagerTest = WaylandTest;

TEST_F(IdleManagerTest, SwayidleStartsTheSaverAfterTheTimeoutAndAKeyEndsIt) {
  StartWitness();
  const std::string statusFile = session_->UserDir() + "/saver-status";
  const std::string command =
      SaverCopyIn(session_->UserDir()) + " /s; echo $? >> " + statusFile;
  before_ = std::make_unique<Picture>(display_);
  const auto started = std::chrono::steady_clock::now();
  auto idle = session_->Run("swayidle", {"-w", "timeout", "2", command});
  ASSERT_TRUE(idle->Started());
  // Within the timeout nothing happens. A look that a busy machine delayed
  // past the timeout says nothing either way.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long stillShowing = Picture(display_).StillShowing(*before_);
  if (std::chrono::steady_clock::now() - started < std::chrono::seconds(2)) {
    EXPECT_GT(stillShowing, 0)
        << "the saver started before the seat was idle for two seconds";
  }
  ASSERT_TRUE(WaitForCover())
      << "swayidle never started a covering run: " << idle->ErrorOutput();
  std::this_thread::sleep_for(Settle);
  Key("a");
  std::string status;
  EXPECT_TRUE(WaitUntil(
      [&] {
        std::ifstream file(statusFile);
        std::getline(file, status);
        return !status.empty();
      },
      Patience))
      << "the run did not end";
  EXPECT_EQ(status, "0");
  idle->Signal(SIGTERM);
  idle->WaitForExit(Patience);
  EXPECT_TRUE(NothingReachedTheWitness());
}

} // namespace
} // namespace wayland_e2e
