// The configure request: the "About Ombrix" box and how it is dismissed.
#include <ostream>
#include <thread>

#include "saver_test.h"

namespace e2e {
namespace {

const char *const BoxTitle = "About Ombrix";

using support::DismissCase;

class BoxTest : public SaverTest {
protected:
  // The box, once it is shown and has the keyboard focus; None otherwise.
  Window WaitForFocusedBox() {
    const Window box = WaitForShownWindow(BoxTitle);
    if (box == None) {
      return None;
    }
    const bool focused = WaitUntil(
        [&] {
          Window focus = None;
          int revert = 0;
          XGetInputFocus(display_, &focus, &revert);
          return focus == box;
        },
        Patience);
    return focused ? box : None;
  }

  // Configure mode creates the saver window too, but never shows it.
  bool SaverWindowShown() {
    const Window saver = FindTopLevel(display_, "Vorlantis");
    return saver != None && IsShown(display_, saver);
  }
};

class ConfigureTest : public BoxTest,
                      public ::testing::WithParamInterface<DismissCase> {};

TEST_P(ConfigureTest, ShowsTheBoxCentredAndAKeyDismissesIt) {
  auto run = Start(GetParam().arguments);
  const Window box = WaitForFocusedBox();
  ASSERT_NE(box, None) << "no focused window titled " << BoxTitle;

  const Box place = Geometry(display_, box);
  EXPECT_NEAR(place.x + place.width / 2, server_.Width() / 2, 8);
  EXPECT_NEAR(place.y + place.height / 2, server_.Height() / 2, 8);
  EXPECT_GT(CountLitPixels(display_, box), 0) << "the box is blank";
  EXPECT_FALSE(SaverWindowShown());

  TapKey(display_, GetParam().key);
  EXPECT_TRUE(EndsWith(*run, 0));
}

INSTANTIATE_TEST_SUITE_P(Boxes, ConfigureTest,
                         ::testing::ValuesIn(support::BoxDismissals()),
                         support::CaseName());

using ConfigureCloseTest = BoxTest;

TEST_F(ConfigureCloseTest, ACloseRequestDismissesTheBox) {
  auto run = Start({"/c"});
  const Window box = WaitForShownWindow(BoxTitle);
  ASSERT_NE(box, None);
  SendCloseRequest(display_, box);
  EXPECT_TRUE(EndsWith(*run, 0));
}

// A Win32 message box closes on Alt+F4; with no window manager nothing
// else would close it.
TEST_F(ConfigureCloseTest, AltF4DismissesTheBox) {
  auto run = Start({"/c"});
  ASSERT_NE(WaitForFocusedBox(), None);
  PressKey(display_, "Alt_L");
  TapKey(display_, "F4");
  ReleaseKey(display_, "Alt_L");
  EXPECT_TRUE(EndsWith(*run, 0));
}

TEST_F(ConfigureCloseTest, OtherKeysLeaveTheBoxOpen) {
  auto run = Start({"/c"});
  ASSERT_NE(WaitForFocusedBox(), None);
  TapKey(display_, "a");
  TapKey(display_, "Shift_L");
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running());
  EXPECT_NE(FindTopLevel(display_, BoxTitle), None);
  TapKey(display_, "Return");
  EXPECT_TRUE(EndsWith(*run, 0));
}

} // namespace
} // namespace e2e
