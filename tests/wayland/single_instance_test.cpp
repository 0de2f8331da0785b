// One instance per session whichever driver a start takes: a second start
// while a full-screen run or the configure box is up ends at once with
// status 0, Wayland against Wayland and against an X11 run on the
// session's XWayland, both ways round.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ostream>
#include <thread>

#include "wayland_test.h"

namespace wayland_e2e {
namespace {

using SingleInstanceTest = WaylandTest;

TEST_F(SingleInstanceTest, EveryStartDuringAFullScreenRunEndsAtOnce) {
  auto first = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*first));
  const std::vector<std::vector<std::string>> seconds = {
      {"/s"}, {}, {"/c"}, {"/c:567"}};
  for (const std::vector<std::string> &args : seconds) {
    SCOPED_TRACE(args.empty() ? std::string("no arguments") : args[0]);
    auto second = Start(args);
    EXPECT_TRUE(EndsWith(*second, 0));
  }
  const std::string tree = session_->SwayMessage({"-t", "get_tree"});
  EXPECT_EQ(tree.find("About Ombrix"), std::string::npos)
      << "a second start showed the box";
  EXPECT_TRUE(first->Running()) << "a second start ended the first run";
  e2e::TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*first, 0));
}

// As an idle manager may do: two starts in the same instant leave one run.
TEST_F(SingleInstanceTest, TwoStartsAtOnceLeaveOneRun) {
  auto one = Start({"/s"});
  auto other = Start({"/s"});
  ASSERT_TRUE(
      WaitUntil([&] { return !one->Running() || !other->Running(); }, Patience))
      << "both starts kept running";
  SaverProcess &ended = one->Running() ? *other : *one;
  SaverProcess &left = one->Running() ? *one : *other;
  EXPECT_TRUE(EndsWith(ended, 0));
  ASSERT_TRUE(WaitForFullScreenRun(left));
  e2e::TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(left, 0));
}

TEST_F(SingleInstanceTest, AStartWhileTheConfigureBoxIsOpenEndsAtOnce) {
  auto first = Start({"/c"});
  ASSERT_TRUE(WaitUntil(
      [&] {
        return session_->SwayMessage({"-t", "get_tree"}).find("About Ombrix") !=
               std::string::npos;
      },
      Patience))
      << "no box";
  auto second = Start({"/s"});
  EXPECT_TRUE(EndsWith(*second, 0));
  EXPECT_TRUE(first->Running());
  e2e::TapKey(display_, "Return");
  EXPECT_TRUE(EndsWith(*first, 0));
}

class AcrossDriversTest : public WaylandTest {
protected:
  AcrossDriversTest() : WaylandTest(WithXWayland()) {}
};

TEST_F(AcrossDriversTest, AnX11StartDuringAWaylandRunEndsAtOnce) {
  auto first = Start({"/s"}, session_->XWaylandDisplay());
  ASSERT_TRUE(WaitForFullScreenRun(*first));
  ASSERT_FALSE(ShownOnXWayland("Vorlantis")) << "the first run is not native";
  auto second = StartOnXWayland({"/s"});
  EXPECT_TRUE(EndsWith(*second, 0));
  EXPECT_TRUE(first->Running());
  e2e::TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*first, 0));
}

TEST_F(AcrossDriversTest, AWaylandStartDuringAnX11RunEndsAtOnce) {
  auto first = StartOnXWayland({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*first));
  ASSERT_TRUE(WaitUntil([&] { return ShownOnXWayland("Vorlantis"); }, Patience))
      << "the first run is not on XWayland";
  auto second = Start({"/s"}, session_->XWaylandDisplay());
  EXPECT_TRUE(EndsWith(*second, 0));
  EXPECT_TRUE(first->Running());
  e2e::TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*first, 0));
}

// A run's environment with WAYLAND_DISPLAY set to `name`, or unset.
support::Launch WithWaylandDisplay(support::Launch launch,
                                   const std::optional<std::string> &name) {
  std::vector<std::string> &environment = launch.environment;
  environment.erase(std::remove_if(environment.begin(), environment.end(),
                                   [](const std::string &entry) {
                                     return entry.rfind("WAYLAND_DISPLAY=",
                                                        0) == 0;
                                   }),
                    environment.end());
  if (name) {
    environment.push_back("WAYLAND_DISPLAY=" + *name);
  }
  return launch;
}

// With WAYLAND_DISPLAY unset a run is a Wayland one on libwayland's
// default socket when that is there, and it guards that socket as a run
// naming it does, though its environment names only the X display.
TEST_F(AcrossDriversTest, ARunOnTheDefaultSocketBlocksAStartNamingIt) {
  const std::string fallback = session_->RuntimeDir() + "/wayland-0";
  if (session_->WaylandDisplay() != "wayland-0") {
    ASSERT_EQ(symlink(session_->SocketPath().c_str(), fallback.c_str()), 0)
        << "cannot link " << fallback;
  }
  auto first = StartOnXWayland({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*first));
  ASSERT_FALSE(ShownOnXWayland("Vorlantis")) << "the first run is not native";
  // A run that never gets the keyboard ends with 0 as well; libwayland's
  // log of the protocol shows whether the start made a surface at all.
  support::Launch launch =
      WithWaylandDisplay(session_->ClientLaunch(), "wayland-0");
  launch.environment.push_back("WAYLAND_DEBUG=1");
  auto second = std::make_unique<SaverProcess>(
      VORLANTIS_BINARY, std::vector<std::string>{"/s"}, launch);
  EXPECT_TRUE(EndsWith(*second, 0));
  EXPECT_EQ(second->ErrorOutput().find("create_surface"), std::string::npos)
      << "the second start made a surface";
  EXPECT_TRUE(first->Running()) << "a second start ended the first run";
  e2e::TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*first, 0));
}

// The marker goes with the process, however it ends.
TEST_F(SingleInstanceTest, AKilledRunLeavesNothingThatBlocksTheNextStart) {
  auto first = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*first));
  first->Signal(SIGKILL);
  ASSERT_TRUE(first->WaitForExit(Patience));
  ASSERT_TRUE(WaitUntil(
      [&] { return Picture(display_).StillShowing(*before_) > 0; }, Patience))
      << "the output never showed what was beneath again";
  auto next = Start({"/s"});
  EXPECT_TRUE(WaitForFullScreenRun(*next))
      << "the killed run still blocks a start";
  e2e::TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*next, 0));
}

} // namespace
} // namespace wayland_e2e
