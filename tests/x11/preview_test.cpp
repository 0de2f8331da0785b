// A preview into a window another client owns, as a settings dialog or
// XScreenSaver hands it over, and its end when that window goes away.
#include <cstdio>
#include <ostream>
#include <thread>

#include "saver_test.h"

namespace e2e {
namespace {

const Box PreviewPlace = {40, 60, 152, 112};

std::string Decimal(Window window) { return std::to_string(window); }

std::string Hexadecimal(Window window) {
  char text[32] = {};
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

struct HandleCase : support::NamedCase {
  std::string (*spell)(Window);
};

class PreviewTest : public SaverTest,
                    public ::testing::WithParamInterface<HandleCase> {
protected:
  // The saver window, re-parented under the preview host and never shown.
  bool HiddenSaverWindowUnder(Window host) {
    for (Window child : ChildrenOf(display_, host)) {
      if (WindowName(display_, child) == "Vorlantis") {
        return !IsShown(display_, child);
      }
    }
    return false;
  }
};

TEST_P(PreviewTest, DrawsOnlyInsideTheWindowAndEndsWhenItIsDestroyed) {
  const Window host = CreateForeignWindow(display_, PreviewPlace);
  auto run = Start({"/p", GetParam().spell(host)});
  ASSERT_TRUE(
      WaitUntil([&] { return CountLitPixels(display_, host) > 0; }, Patience))
      << "nothing drawn into the preview window";

  EXPECT_EQ(FindTopLevel(display_, "Vorlantis"), None);
  EXPECT_TRUE(HiddenSaverWindowUnder(host));
  EXPECT_EQ(LitOnScreen(PreviewPlace), 0) << "drawn outside the preview";
  EXPECT_TRUE(run->Running());

  XDestroyWindow(display_, host);
  XSync(display_, False);
  EXPECT_TRUE(EndsWith(*run, 0));
  EXPECT_EQ(LitOnScreen(), 0);
}

INSTANTIATE_TEST_SUITE_P(Handles, PreviewTest,
                         ::testing::Values(HandleCase{"Decimal", Decimal},
                                           HandleCase{"Hexadecimal",
                                                      Hexadecimal}),
                         support::CaseName());

using PreviewInputTest = SaverTest;

// The hidden saver window gets no input, so what ends a full-screen run
// leaves a preview alone.
TEST_F(PreviewInputTest, KeysClicksAndMovesDoNotEndAPreview) {
  const Window host = CreateForeignWindow(display_, PreviewPlace);
  auto run = Start({"/p", Decimal(host)});
  ASSERT_TRUE(
      WaitUntil([&] { return CountLitPixels(display_, host) > 0; }, Patience));
  MovePointer(display_, PreviewPlace.x + 10, PreviewPlace.y + 10);
  TapKey(display_, "a");
  ClickButton(display_, Button1);
  MovePointer(display_, PreviewPlace.x + 20, PreviewPlace.y + 20);
  MovePointer(display_, PreviewPlace.x + 30, PreviewPlace.y + 30);
  MovePointer(display_, 400, 400);
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running());
  XDestroyWindow(display_, host);
  XSync(display_, False);
  EXPECT_TRUE(EndsWith(*run, 0));
}

} // namespace
} // namespace e2e
