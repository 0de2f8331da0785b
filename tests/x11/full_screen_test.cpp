// A full-screen run: the window, the drawing, the grabs and the cursor.
#include <ostream>
#include <thread>

#include "saver_test.h"

namespace e2e {
namespace {

using FullScreenTest = SaverTest;

TEST_F(FullScreenTest, CoversTheScreenAboveEverythingAndDraws) {
  auto run = Start({"/s"});
  const Window window = WaitForFullScreenRun();
  ASSERT_NE(window, None) << "no drawing full-screen window titled Vorlantis";

  XWindowAttributes attributes = {};
  // XGetWindowAttributes returns zero on failure; stopping here keeps the zeroed struct from being
  // read as a window without override_redirect.
  ASSERT_NE(XGetWindowAttributes(display_, window, &attributes), 0);
  // With override_redirect set, a window manager neither places nor frames the window, so covering
  // the screen does not depend on one.
  EXPECT_TRUE(attributes.override_redirect);
  const Box place = Geometry(display_, window);
  EXPECT_EQ(place.x, 0);
  EXPECT_EQ(place.y, 0);
  EXPECT_EQ(place.width, server_.Width());
  EXPECT_EQ(place.height, server_.Height());

  // The picture keeps growing point by point; patterns restart now and then,
  // so it is enough that some later look finds more than the first one.
  const long first = LitOnScreen();
  EXPECT_TRUE(WaitUntil([&] { return LitOnScreen() > first; }, Patience));
  EXPECT_TRUE(run->Running());
}

TEST_F(FullScreenTest, HoldsKeyboardAndPointerAndHidesTheCursor) {
  auto run = Start({"/s"});
  ASSERT_NE(WaitForFullScreenRun(), None);
  const Window root = DefaultRootWindow(display_);

  // X has no request that tells who holds a grab, so the test's own connection tries to take each
  // one: AlreadyGrabbed means that another client, here the run, has it.
  const int keyboard = XGrabKeyboard(display_, root, False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
  EXPECT_EQ(keyboard, AlreadyGrabbed) << "another client took the keyboard";
  const int pointer =
      XGrabPointer(display_, root, False, ButtonPressMask, GrabModeAsync,
                   GrabModeAsync, None, None, CurrentTime);
  EXPECT_EQ(pointer, AlreadyGrabbed) << "another client took the pointer";
  // These do nothing when both attempts were refused. Had one succeeded, the test itself would now
  // hold that device, so it is released, and the sync makes the server process this before the
  // cursor is looked at.
  XUngrabKeyboard(display_, CurrentTime);
  XUngrabPointer(display_, CurrentTime);
  XSync(display_, False);

  EXPECT_TRUE(CursorIsInvisible(display_));
}

TEST_F(FullScreenTest, KeepsRunningWithoutInput) {
  auto run = Start({"/s"});
  ASSERT_NE(WaitForFullScreenRun(), None);
  // Three times Settle is 1.8 seconds, a longer watch than the tests that follow an input with one
  // Settle.
  std::this_thread::sleep_for(3 * Settle);
  EXPECT_TRUE(run->Running());
  // The key shows that the idle run still answers input and ends with status 0.
  TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*run, 0));
}

// Any first argument whose second character is not P or C runs full screen.
struct ModeCase : support::NamedCase {
  // Handed to the binary unchanged; an empty list starts it with no arguments at all.
  std::vector<std::string> arguments;
};

class FullScreenModeTest : public SaverTest,
                           public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FullScreenModeTest, RunsFullScreenUntilAKey) {
  auto run = Start(GetParam().arguments);
  // A run that took its argument for a preview or the box would show no top-level saver window, so
  // this wait would use up Patience and give None.
  const Window window = WaitForFullScreenRun();
  ASSERT_NE(window, None);
  EXPECT_EQ(Geometry(display_, window).width, server_.Width());
  TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*run, 0));
}

// The first character does not matter: "xs" counts by its s, just as "/s" and "-s" do. "/" has no
// second character, so it cannot match P or C either.
INSTANTIATE_TEST_SUITE_P(Arguments, FullScreenModeTest,
                         ::testing::Values(ModeCase{"None", {}},
                                           ModeCase{"SlashS", {"/s"}},
                                           ModeCase{"SlashUpperS", {"/S"}},
                                           ModeCase{"HyphenS", {"-s"}},
                                           ModeCase{"SlashA", {"/a"}},
                                           ModeCase{"LetterFirst", {"xs"}},
                                           ModeCase{"LoneSlash", {"/"}}),
                         support::CaseName());

} // namespace
} // namespace e2e
