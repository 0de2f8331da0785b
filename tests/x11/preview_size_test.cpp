// A preview started before its window has its final size, as desktop
// settings dialogs start it, draws at the size the window grows to.
#include <array>
#include <chrono>
#include <string>

#include "saver_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int GrownWidth = 480;
constexpr int GrownHeight = 300;
// How long a grown window is watched: several patterns even on a busy
// machine. A picture kept at the old size stays in the top left corner
// however long it is watched.
constexpr auto Watch = 5s;

// Lit pixels in each quarter of the window: top left, top right, bottom
// left, bottom right.
std::array<long, 4> LitPerQuarter(Display *display, Window window) {
  const int halfWidth = GrownWidth / 2;
  const int halfHeight = GrownHeight / 2;
  const long all = CountLitPixels(display, window);
  std::array<long, 4> lit = {};
  for (int quarter = 0; quarter < 4; ++quarter) {
    const Box box = {quarter % 2 * halfWidth, quarter / 2 * halfHeight,
                     halfWidth, halfHeight};
    lit[static_cast<std::size_t>(quarter)] =
        all - CountLitPixels(display, window, box);
  }
  return lit;
}

bool EveryQuarterLit(const std::array<long, 4> &lit) {
  return lit[0] > 0 && lit[1] > 0 && lit[2] > 0 && lit[3] > 0;
}

// Points on both sides of the middle column: a picture drawn at the old
// size sits in the top left corner.
bool BothHalvesLit(const std::array<long, 4> &lit) {
  return lit[0] + lit[2] > 0 && lit[1] + lit[3] > 0;
}

bool HoldsSaverWindow(Display *display, Window host) {
  for (Window child : ChildrenOf(display, host)) {
    if (WindowName(display, child) == "Vorlantis") {
      return true;
    }
  }
  return false;
}

class PreviewSizeTest : public SaverTest {
protected:
  // A preview started in a one-pixel window that grows once it is drawing;
  // the window's pixels per quarter as they stand when `done` holds, or
  // once the grown window has been watched for long enough.
  std::array<long, 4> GrowAndWatch(bool (*done)(const std::array<long, 4> &)) {
    const Window host = CreateForeignWindow(display_, {40, 60, 1, 1});
    auto run = Start({"/p", std::to_string(host)});
    EXPECT_TRUE(
        WaitUntil([&] { return HoldsSaverWindow(display_, host); }, Patience));
    // The run has read the one-pixel size once it has drawn in it.
    EXPECT_TRUE(
        WaitUntil([&] { return CountLitPixels(display_, host) > 0; }, Patience))
        << "the run never drew in its one-pixel window";
    XResizeWindow(display_, host, GrownWidth, GrownHeight);
    XSync(display_, False);
    std::array<long, 4> lit = {};
    WaitUntil(
        [&] {
          lit = LitPerQuarter(display_, host);
          return done(lit);
        },
        Watch);
    EXPECT_TRUE(run->Running());
    XDestroyWindow(display_, host);
    XSync(display_, False);
    EXPECT_TRUE(EndsWith(*run, 0));
    return lit;
  }
};

std::string Described(const std::array<long, 4> &lit) {
  return "lit pixels per quarter: " + std::to_string(lit[0]) + " " +
         std::to_string(lit[1]) + " " + std::to_string(lit[2]) + " " +
         std::to_string(lit[3]);
}

// Soon after the resize the picture is centred in the grown window and
// reaches every quarter of it. About one pattern in thirty keeps to a
// small orbit in a band just above the centre for its whole length, so up
// to three runs are tried for the quarters; every one must be centred.
TEST_F(PreviewSizeTest, WindowGrownFromOnePixelGetsACentredPicture) {
  bool everyQuarter = false;
  for (int attempt = 0; attempt < 3 && !everyQuarter; ++attempt) {
    const std::array<long, 4> lit = GrowAndWatch(EveryQuarterLit);
    EXPECT_TRUE(BothHalvesLit(lit)) << Described(lit);
    everyQuarter = EveryQuarterLit(lit);
  }
  EXPECT_TRUE(everyQuarter);
}

} // namespace
} // namespace e2e
