// A full-screen run under sway: it is a native client that covers the whole
// output, panels included, at any scale, draws in device pixels, keeps the
// input from the window beneath and hides the cursor.
#include <ostream>
#include <thread>

#include "wayland_test.h"

namespace wayland_e2e {
namespace {

struct OutputCase : support::NamedCase {
  SessionOptions options;
};

SessionOptions Scaled(int scale, bool bar) {
  SessionOptions options;
  options.scale = scale;
  options.bar = bar;
  return options;
}

class CoverageTest : public WaylandTest,
                     public ::testing::WithParamInterface<OutputCase> {
protected:
  CoverageTest() : WaylandTest(GetParam().options) {}
};

TEST_P(CoverageTest, CoversTheWholeOutputAndDrawsInDevicePixels) {
  StartWitness();
  const Picture beneath(display_);
  if (options_.bar) {
    ASSERT_GT(beneath.CountOf(support::BarColor), 0) << "no bar to cover";
  }
  auto run = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*run))
      << "the witness or the bar still shows, or nothing is drawn";

  // The pattern grows until points lie in every quarter of the output,
  // which a buffer of the output's logical size would not reach at scale 2.
  const int w = options_.width / 2;
  const int h = options_.height / 2;
  const Box quarters[4] = {
      {0, 0, w, h}, {w, 0, w, h}, {0, h, w, h}, {w, h, w, h}};
  const bool everywhere = WaitUntil(
      [&] {
        const Picture now(display_);
        for (const Box &quarter : quarters) {
          if (now.Lit(quarter) == 0) {
            return false;
          }
        }
        return true;
      },
      Patience);
  const Picture drawn(display_);
  EXPECT_TRUE(everywhere) << "some quarter of the output stays black";
  EXPECT_EQ(drawn.StillShowing(beneath), 0) << "part of the output is bare";
  EXPECT_EQ(drawn.CountOf(support::BarColor), 0) << "the bar shows";
  // One point is one device pixel: a buffer drawn at the logical size and
  // scaled up by the compositor shows each point as a 2x2 block.
  EXPECT_LT(drawn.ShareInUniformBlocks(), 0.5)
      << "points are blocks of pixels, not single pixels";
  EXPECT_TRUE(run->Running());
  e2e::TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*run, 0));
  EXPECT_TRUE(NothingReachedTheWitness());
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, CoverageTest,
    ::testing::Values(OutputCase{"ScaleOne", Scaled(1, false)},
                      OutputCase{"ScaleOneWithBar", Scaled(1, true)},
                      OutputCase{"ScaleTwoWithBar", Scaled(2, true)}),
    support::CaseName());

using FullScreenTest = WaylandTest;

TEST_F(FullScreenTest, KeepsRunningAndDrawingWithoutInput) {
  auto run = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*run));
  const long first = Picture(display_).Lit();
  EXPECT_TRUE(
      WaitUntil([&] { return Picture(display_).Lit() > first; }, Patience))
      << "the picture does not grow";
  std::this_thread::sleep_for(3 * Settle);
  EXPECT_TRUE(run->Running());
  e2e::TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*run, 0));
}

TEST_F(FullScreenTest, HidesTheCursor) {
  ASSERT_FALSE(e2e::CursorIsInvisible(display_))
      << "the compositor shows no cursor to hide";
  auto run = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*run));
  EXPECT_TRUE(
      WaitUntil([&] { return e2e::CursorIsInvisible(display_); }, Patience))
      << "the cursor shows over the saver";
  // A move (the second, which does not end the run) leaves it hidden.
  e2e::MovePointer(display_, options_.width / 2 + 20, options_.height / 2);
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(e2e::CursorIsInvisible(display_));
  e2e::TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*run, 0));
}

class TwoOutputsTest : public WaylandTest {
protected:
  TwoOutputsTest() : WaylandTest(TwoOutputs()) {}
};

// The saver draws on one output and leaves none of the others showing
// what is beneath.
TEST_F(TwoOutputsTest, CoversEveryOutput) {
  StartWitness();
  auto run = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*run))
      << "an output still shows what is beneath, or nothing is drawn";
  e2e::TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*run, 0));
  EXPECT_TRUE(NothingReachedTheWitness());
}

class DesktopSessionTest : public WaylandTest {
protected:
  DesktopSessionTest() : WaylandTest(WithXWayland()) {}
};

// A desktop session has both WAYLAND_DISPLAY and DISPLAY (its XWayland);
// the start must take the Wayland driver, not run on XWayland.
TEST_F(DesktopSessionTest, ARunWithBothDisplaysIsANativeWaylandClient) {
  ASSERT_FALSE(session_->XWaylandDisplay().empty());
  StartWitness();
  auto run = Start({"/s"}, session_->XWaylandDisplay());
  ASSERT_TRUE(WaitForFullScreenRun(*run));
  // The X11 driver's window would be there, on XWayland.
  EXPECT_FALSE(ShownOnXWayland("Vorlantis"))
      << "the run is an X11 client on XWayland";
  e2e::TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*run, 0));
  EXPECT_TRUE(NothingReachedTheWitness());
}

} // namespace
} // namespace wayland_e2e
