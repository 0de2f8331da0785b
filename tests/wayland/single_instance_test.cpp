// One instance per session whichever driver a start takes: a second start
// while a full-screen run or the configure box is up ends at once with
// status 0, Wayland against Wayland and against an X11 run on the
// session's XWayland, both ways round.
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

SessionOptions WithXWayland() {
  SessionOptions options;
  options.xwayland = true;
  return options;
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
