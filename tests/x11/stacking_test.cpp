// A full-screen run stays above the windows other clients map or raise while
// it runs, with no window manager and under twm: the screen is soon all
// saver again, and a key still ends the run. A preview and the configure
// box stay where other windows put them.
#include <thread>

#include "saver_test.h"

#include <X11/Xutil.h>

namespace e2e {
namespace {

// A colour no pattern is likely to land on exactly, so a pixel of it on the
// screen is the other window showing.
constexpr unsigned long OtherColor = 0x12F0A5;

struct StackingCase : support::NamedCase {
  bool windowManager;
  // Mapped while the run goes on, or mapped before it and raised during it.
  bool mappedDuringRun;
};

const Box OtherPlace = {100, 80, 240, 160};

class OtherWindowTest : public SaverTest {
protected:
  Window MakeOtherWindow(const Box &place = OtherPlace) {
    const int screen = DefaultScreen(display_);
    const Window window = XCreateSimpleWindow(
        display_, RootWindow(display_, screen), place.x, place.y,
        static_cast<unsigned>(place.width), static_cast<unsigned>(place.height),
        0, BlackPixel(display_, screen), OtherColor);
    XStoreName(display_, window, "Other client");
    // Placed where it asks, so that twm does not wait for the user to
    // place it.
    XSizeHints hints = {};
    hints.flags = USPosition | USSize;
    hints.x = place.x;
    hints.y = place.y;
    hints.width = place.width;
    hints.height = place.height;
    XSetWMNormalHints(display_, window, &hints);
    XMapRaised(display_, window);
    XSync(display_, False);
    return window;
  }

  // Under a window manager the window is shown once its frame is.
  bool Managed(Window window) {
    Window root = None;
    Window parent = None;
    Window *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) {
      return false;
    }
    if (children != nullptr) {
      XFree(children);
    }
    return parent != root && IsShown(display_, window);
  }

  // The last mapped child of the root is the one stacked over the others.
  Window TopShownWindow() {
    const std::vector<Window> children =
        ChildrenOf(display_, DefaultRootWindow(display_));
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      if (IsShown(display_, *child)) {
        return *child;
      }
    }
    return None;
  }

  long PixelsOfOtherColor() {
    const Window root = DefaultRootWindow(display_);
    XImage *image =
        XGetImage(display_, root, 0, 0, static_cast<unsigned>(server_.Width()),
                  static_cast<unsigned>(server_.Height()), AllPlanes, ZPixmap);
    if (image == nullptr) {
      return -1;
    }
    long count = 0;
    for (int y = 0; y < server_.Height(); ++y) {
      for (int x = 0; x < server_.Width(); ++x) {
        count += (XGetPixel(image, x, y) & 0xFFFFFFu) == OtherColor ? 1 : 0;
      }
    }
    XDestroyImage(image);
    return count;
  }
};

class StackingTest : public OtherWindowTest,
                     public ::testing::WithParamInterface<StackingCase> {};

TEST_P(StackingTest, TheRunComesBackOverAnotherClientsWindow) {
  const StackingCase &row = GetParam();
  std::unique_ptr<SaverProcess> manager;
  Window other = None;
  if (row.windowManager) {
    manager = std::make_unique<SaverProcess>(
        "twm", std::vector<std::string>{"-f", VORLANTIS_TWMRC}, server_.Name());
    ASSERT_TRUE(manager->Started()) << "could not start twm";
  }
  if (!row.mappedDuringRun) {
    other = MakeOtherWindow();
    if (row.windowManager) {
      ASSERT_TRUE(WaitUntil([&] { return Managed(other); }, Patience))
          << "twm never framed and showed the other window";
    }
  }
  auto run = Start({"/s"});
  const Window saver = WaitForFullScreenRun();
  ASSERT_NE(saver, None) << "no drawing full-screen window titled Vorlantis";

  if (row.mappedDuringRun) {
    other = MakeOtherWindow();
  } else {
    XRaiseWindow(display_, other);
    XSync(display_, False);
  }
  ASSERT_TRUE(WaitUntil(
      [&] {
        return row.windowManager ? Managed(other) : IsShown(display_, other);
      },
      Patience))
      << "the other window was never shown";
  EXPECT_TRUE(WaitUntil(
      [&] { return TopShownWindow() == saver && PixelsOfOtherColor() == 0; },
      Patience))
      << "the other window stayed over the run: " << PixelsOfOtherColor()
      << " of its pixels on the screen";
  EXPECT_TRUE(run->Running());
  TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*run, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, StackingTest,
    ::testing::Values(StackingCase{{"MappedWithoutWindowManager"}, false, true},
                      StackingCase{
                          {"RaisedWithoutWindowManager"}, false, false},
                      StackingCase{{"MappedUnderTwm"}, true, true},
                      StackingCase{{"RaisedUnderTwm"}, true, false}),
    support::CaseName());

// A preview lives in its host's window and the box is an ordinary one: a
// window mapped over either stays over it.
struct BesideCase : support::NamedCase {
  bool preview;
};

class StaysBeneathTest : public OtherWindowTest,
                         public ::testing::WithParamInterface<BesideCase> {};

TEST_P(StaysBeneathTest, AWindowMappedOverItStaysOverIt) {
  std::unique_ptr<SaverProcess> run;
  Window host = None;
  Box place = OtherPlace;
  if (GetParam().preview) {
    host = CreateForeignWindow(display_, {0, 0, 320, 240});
    run = Start({"/p", std::to_string(host)});
    ASSERT_TRUE(
        WaitUntil([&] { return CountLitPixels(display_, host) > 0; }, Patience))
        << "the preview drew nothing";
  } else {
    run = Start({"/c"});
    const Window box = WaitForShownWindow("About Ombrix");
    ASSERT_NE(box, None) << "no configure box";
    const Box boxPlace = Geometry(display_, box);
    place.x = boxPlace.x + boxPlace.width / 2 - place.width / 2;
    place.y = boxPlace.y + boxPlace.height / 2 - place.height / 2;
  }
  const Window other = MakeOtherWindow(place);
  ASSERT_TRUE(WaitUntil([&] { return IsShown(display_, other); }, Patience));
  // A raise would follow the map at once; none must come.
  std::this_thread::sleep_for(Settle);
  EXPECT_EQ(TopShownWindow(), other);
  EXPECT_EQ(PixelsOfOtherColor(), static_cast<long>(place.width) * place.height)
      << "the other window was covered";
  if (GetParam().preview) {
    XDestroyWindow(display_, host);
    XSync(display_, False);
  } else {
    TapKey(display_, "Return");
  }
  EXPECT_TRUE(EndsWith(*run, 0));
}

INSTANTIATE_TEST_SUITE_P(Windows, StaysBeneathTest,
                         ::testing::Values(BesideCase{{"Preview"}, true},
                                           BesideCase{{"ConfigureBox"}, false}),
                         support::CaseName());

} // namespace
} // namespace e2e
