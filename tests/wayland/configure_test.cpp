// The configure request under sway: the "About Ombrix" box is an ordinary
// native window, and the keys, the OK button and closing it dismiss it.
#include <ostream>
#include <thread>

#include "wayland_test.h"

namespace wayland_e2e {
namespace {

const char *const BoxTitle = "About Ombrix";

// What sway's tree says of the box's window.
struct BoxNode {
  bool found = false;
  bool focused = false;
  bool native = false;
  Box place;
};

class BoxTest : public WaylandTest {
protected:
  BoxNode FindBox() {
    const support::SwayWindow window = session_->FindSwayWindow(BoxTitle);
    BoxNode node;
    node.found = window.found;
    node.focused = window.focused;
    node.native = window.shell == "xdg_shell";
    node.place = {window.x, window.y, window.width, window.height};
    return node;
  }

  // The box once sway shows it with the keyboard focus and it has drawn
  // more than one colour (text and a button on a face).
  BoxNode WaitForFocusedBox() {
    BoxNode node;
    WaitUntil(
        [&] {
          node = FindBox();
          return node.found && node.focused && node.place.width > 0 &&
                 Drawn(node.place);
        },
        Patience);
    return node;
  }

  bool Drawn(const Box &place) {
    const Picture picture(display_);
    const unsigned long face = picture.At(place.x + 2, place.y + 2);
    return place.width * place.height - picture.CountOf(face, place) > 100;
  }

  // The OK button: on the box's vertical centre line, the first stretch up
  // from the bottom edge that differs from the box's face; its middle.
  bool FindButton(const Box &box, int &x, int &y) {
    const Picture picture(display_);
    x = box.x + box.width / 2;
    const int bottom = box.y + box.height - 3;
    const unsigned long face = picture.At(x, bottom);
    int lowest = -1;
    for (int row = bottom; row > box.y + 2; --row) {
      const bool differs = picture.At(x, row) != face;
      if (differs && lowest < 0) {
        lowest = row;
      }
      // The button ends where three rows of face follow it.
      if (lowest >= 0 && !differs && picture.At(x, row - 1) == face &&
          picture.At(x, row - 2) == face) {
        y = (lowest + row) / 2;
        return true;
      }
    }
    return false;
  }

  void Click(int x, int y) {
    e2e::MovePointer(display_, x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    e2e::ClickButton(display_, Button1);
  }
};

using support::DismissCase;

class ConfigureTest : public BoxTest,
                      public ::testing::WithParamInterface<DismissCase> {};

TEST_P(ConfigureTest, ShowsTheBoxAsANativeWindowAndAKeyDismissesIt) {
  auto run = Start(GetParam().arguments);
  const BoxNode box = WaitForFocusedBox();
  ASSERT_TRUE(box.found) << "no window titled " << BoxTitle;
  ASSERT_TRUE(box.focused) << "the box does not have the focus";
  EXPECT_TRUE(box.native) << "the box is not an xdg_toplevel";
  EXPECT_TRUE(Drawn(box.place)) << "the box is blank";
  Key(GetParam().key);
  EXPECT_TRUE(EndsWith(*run, 0));
}

INSTANTIATE_TEST_SUITE_P(Boxes, ConfigureTest,
                         ::testing::ValuesIn(support::BoxDismissals()),
                         support::CaseName());

using ConfigureBoxTest = BoxTest;

TEST_F(ConfigureBoxTest, AClickOnOkDismissesItAndAClickBesideItDoesNot) {
  auto run = Start({"/c"});
  const BoxNode box = WaitForFocusedBox();
  ASSERT_TRUE(box.found && box.focused);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(FindButton(box.place, x, y)) << "no button on the box";
  Click(box.place.x + 4, box.place.y + 4);
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running()) << "a click beside the button ended the box";
  Click(x, y);
  EXPECT_TRUE(EndsWith(*run, 0));
}

TEST_F(ConfigureBoxTest, ClosingTheWindowDismissesIt) {
  auto run = Start({"/c"});
  ASSERT_TRUE(WaitForFocusedBox().found);
  session_->SwayMessage({"[title=\"About Ombrix\"]", "kill"});
  EXPECT_TRUE(EndsWith(*run, 0));
}

TEST_F(ConfigureBoxTest, OtherKeysLeaveTheBoxOpen) {
  auto run = Start({"/c"});
  ASSERT_TRUE(WaitForFocusedBox().found);
  Key("a");
  Key("Shift_L");
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running());
  EXPECT_TRUE(FindBox().found);
  Key("Return");
  EXPECT_TRUE(EndsWith(*run, 0));
}

} // namespace
} // namespace wayland_e2e
