// Under weston, which offers no layer-shell, a run is a full-screen
// xdg_toplevel: it covers the output, panel and all, and input ends it
// without reaching the window beneath.
#include <ostream>
#include <thread>

#include "wayland_test.h"

namespace wayland_e2e {
namespace {

SessionOptions Weston() {
  SessionOptions options;
  options.compositor = support::Compositor::Weston;
  return options;
}

struct WestonCase : support::NamedCase {
  std::function<void(Display *)> send;
};

class WestonTest : public WaylandTest,
                   public ::testing::WithParamInterface<WestonCase> {
protected:
  WestonTest() : WaylandTest(Weston()) {}
};

TEST_P(WestonTest, CoversTheOutputAndEndsOnInput) {
  StartWitness();
  auto run = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*run))
      << "the desktop or the witness still shows, or nothing is drawn";
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running());
  GetParam().send(display_);
  EXPECT_TRUE(EndsWith(*run, 0));
  EXPECT_TRUE(NothingReachedTheWitness());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, WestonTest,
    ::testing::Values(
        WestonCase{"Letter", [](Display *d) { e2e::TapKey(d, "a"); }},
        WestonCase{"LeftClick",
                   [](Display *d) { e2e::ClickButton(d, Button1); }},
        WestonCase{"ThirdMove",
                   [](Display *d) {
                     e2e::MovePointer(d, 100, 100);
                     std::this_thread::sleep_for(Settle);
                     e2e::MovePointer(d, 200, 150);
                   }}),
    support::CaseName());

class WestonBoxTest : public WaylandTest {
protected:
  WestonBoxTest() : WaylandTest(Weston()) {}
};

// The box is an ordinary xdg_toplevel under weston too, and takes the keys.
TEST_F(WestonBoxTest, TheConfigureBoxShowsAndReturnDismissesIt) {
  auto run = Start({"/c"});
  const bool shown = WaitUntil(
      [&] {
        const Picture now(display_);
        return now.Width() == before_->Width() &&
               static_cast<long>(now.Width()) * now.Height() -
                       now.StillShowing(*before_) >
                   5000;
      },
      Patience);
  ASSERT_TRUE(shown) << "no box on the screen";
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running());
  Key("Return");
  EXPECT_TRUE(EndsWith(*run, 0));
}

} // namespace
} // namespace wayland_e2e
