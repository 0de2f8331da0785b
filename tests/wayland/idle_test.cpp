// The idle manager that hosts the saver on wlroots desktops: swayidle starts
// it once the seat has been idle for the timeout, and a key ends the run.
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
  auto idle = session_->Run("swayidle", {"-w", "timeout", "2", command});
  ASSERT_TRUE(idle->Started());
  // Within the timeout nothing happens.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_GT(Picture(display_).StillShowing(*before_), 0)
      << "the saver started before the seat was idle for two seconds";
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
