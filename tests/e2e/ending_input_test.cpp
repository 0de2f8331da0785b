// What input ends a full-screen run and what does not, sent through XTest
// so that the saver meets it exactly as it would meet a user.
#include <functional>
#include <ostream>
#include <thread>

#include "saver_test.h"

namespace e2e {
namespace {

struct InputCase : support::NamedCase {
  std::function<void(Display *)> send;
};

void AltF4(Display *display) {
  PressKey(display, "Alt_L");
  TapKey(display, "F4");
  ReleaseKey(display, "Alt_L");
}

void AltAndLetter(Display *display) {
  PressKey(display, "Alt_L");
  TapKey(display, "a");
  ReleaseKey(display, "Alt_L");
}

class EndingInputTest : public SaverTest,
                        public ::testing::WithParamInterface<InputCase> {};

TEST_P(EndingInputTest, EndsTheRunWithStatusZero) {
  auto run = Start({"/s"});
  ASSERT_NE(WaitForFullScreenRun(), None);
  GetParam().send(display_);
  EXPECT_TRUE(EndsWith(*run, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, EndingInputTest,
    ::testing::Values(
        InputCase{"Letter", [](Display *d) { TapKey(d, "a"); }},
        InputCase{"Shift", [](Display *d) { TapKey(d, "Shift_L"); }},
        InputCase{"Control", [](Display *d) { TapKey(d, "Control_L"); }},
        InputCase{"Escape", [](Display *d) { TapKey(d, "Escape"); }},
        InputCase{"AltGr", [](Display *d) { TapKey(d, "ISO_Level3_Shift"); }},
        InputCase{"LeftClick", [](Display *d) { ClickButton(d, Button1); }},
        InputCase{"AltF4", AltF4}),
    support::CaseName());

class HarmlessInputTest : public SaverTest,
                          public ::testing::WithParamInterface<InputCase> {};

TEST_P(HarmlessInputTest, LeavesTheRunGoingUntilAKey) {
  auto run = Start({"/s"});
  ASSERT_NE(WaitForFullScreenRun(), None);
  GetParam().send(display_);
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running()) << "ended by input that must not end it";
  TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*run, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, HarmlessInputTest,
    ::testing::Values(
        InputCase{"RightClick", [](Display *d) { ClickButton(d, Button3); }},
        InputCase{"MiddleClick", [](Display *d) { ClickButton(d, Button2); }},
        InputCase{"WheelUp", [](Display *d) { ClickButton(d, Button4); }},
        InputCase{"WheelDown", [](Display *d) { ClickButton(d, Button5); }},
        InputCase{"AltAlone", [](Display *d) { TapKey(d, "Alt_L"); }},
        InputCase{"AltAndLetter", AltAndLetter},
        InputCase{"F10", [](Display *d) { TapKey(d, "F10"); }}),
    support::CaseName());

using MouseMoveTest = SaverTest;

// As on Win32, the window appearing under the pointer is the first move.
TEST_F(MouseMoveTest, TheAppearanceAndTheFirstMoveAreAbsorbedTheNextEnds) {
  auto run = Start({"/s"});
  ASSERT_NE(WaitForFullScreenRun(), None);
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running()) << "the window's appearance ended the run";
  MovePointer(display_, 100, 100);
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running()) << "the first move ended the run";
  MovePointer(display_, 200, 150);
  EXPECT_TRUE(EndsWith(*run, 0));
}

} // namespace
} // namespace e2e
