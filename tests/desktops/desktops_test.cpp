// The full-screen run on the desktops most Linux users have, each nested on
// a private Xvfb with a maximized witness window focused beneath: KDE
// Plasma's kwin, GNOME's mutter and gnome-shell, and cage. Every ending
// input ends the run with status 0 and the others do not; a shortcut of the
// desktop either reaches the run as a key or ends it, and never leaves it
// on the screen while the keyboard goes to the window beneath; the run
// covers the panels and hides the cursor; the configure box closes by its
// keys. Nothing pressed ever reaches the witness while the saver is there.
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>

#include "wayland_test.h"

namespace wayland_e2e {
namespace {

using e2e::ClickButton;
using e2e::TapKey;
using support::Compositor;

// How long a run a shortcut took the keyboard from gets to end before the
// test's next input: the run's own end is quick, but a busy machine can
// hold up the compositor and the run well past one settle.
constexpr auto EndingGrace = 4 * Settle;

struct Desktop {
  const char *name;
  Compositor compositor;
  int width;
  int height;
};

// cage's outputs have wlroots' default size, 1024x768.
const Desktop Desktops[] = {
    {"Kwin", Compositor::Kwin, 800, 600},
    {"Mutter", Compositor::Mutter, 800, 600},
    {"GnomeShell", Compositor::GnomeShell, 800, 600},
    {"Cage", Compositor::Cage, 1024, 768},
};

struct InputCase {
  const char *name;
  std::function<void(Display *)> send;
};

void AltF4(Display *display) { e2e::TapWithAlt(display, "F4"); }
void AltAndLetter(Display *display) { e2e::TapWithAlt(display, "a"); }
void AltTab(Display *display) { e2e::TapWithAlt(display, "Tab"); }

SessionOptions On(const Desktop &desktop, bool xwayland = false) {
  SessionOptions options;
  options.xwayland = xwayland;
  options.compositor = desktop.compositor;
  options.width = desktop.width;
  options.height = desktop.height;
  return options;
}

// A desktop's session with the witness maximized (the desktops place a new
// window away from the pointer, which must rest on it).
class DesktopTest : public WaylandTest {
protected:
  explicit DesktopTest(const Desktop &desktop, bool xwayland = false)
      : WaylandTest(On(desktop, xwayland)), desktop_(desktop) {
    witnessArguments_ = {"maximized"};
  }

  void SetUp() override {
    const std::string program =
        std::string("/usr/bin/") + support::ProgramOf(desktop_.compositor);
    if (access(program.c_str(), X_OK) != 0) {
      GTEST_SKIP() << program << " is not installed";
    }
    WaylandTest::SetUp();
  }

  const Desktop &desktop_;
};

using DesktopInput = std::tuple<Desktop, InputCase>;

class DesktopInputTest : public DesktopTest,
                         public ::testing::WithParamInterface<DesktopInput> {
protected:
  DesktopInputTest() : DesktopTest(std::get<0>(GetParam())) {}

  // gnome-shell gives the pointer to a surface that appears beneath it only
  // when the pointer next moves: until then the wheel turns the window
  // beneath, and the appearance counts at the first move.
  void SetUp() override {
    const std::string input = std::get<1>(GetParam()).name;
    if (desktop_.compositor == Compositor::GnomeShell &&
        (input == "WheelUp" || input == "ThirdMove")) {
      GTEST_SKIP() << "gnome-shell leaves the pointer's focus beneath a new "
                      "surface until the pointer moves";
    }
    DesktopTest::SetUp();
  }

  void Send() { std::get<1>(GetParam()).send(display_); }
};

std::string InputName(const ::testing::TestParamInfo<DesktopInput> &info) {
  return std::string(std::get<0>(info.param).name) + "_" +
         std::get<1>(info.param).name;
}

using EndingInputTest = DesktopInputTest;

TEST_P(EndingInputTest, EndsTheRunWithStatusZeroAndReachesNothingBeneath) {
  StartWitness();
  auto run = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*run));
  Send();
  EXPECT_TRUE(EndsWith(*run, 0));
  EXPECT_TRUE(NothingReachedTheWitness());
}

INSTANTIATE_TEST_SUITE_P(Inputs, EndingInputTest,
                         ::testing::Combine(
                             ::testing::ValuesIn(Desktops),
                             ::testing::Values(InputCase{"Letter",
                                                         [](Display *d) {
                                                           TapKey(d, "a");
                                                         }},
                                               InputCase{"Escape",
                                                         [](Display *d) {
                                                           TapKey(d, "Escape");
                                                         }},
                                               InputCase{"LeftClick",
                                                         [](Display *d) {
                                                           ClickButton(d,
                                                                       Button1);
                                                         }},
                                               InputCase{"ThirdMove",
                                                         [](Display *d) {
                                                           e2e::MovePointer(
                                                               d, 100, 100);
                                                           e2e::MovePointer(
                                                               d, 200, 150);
                                                         }},
                                               InputCase{"AltF4", AltF4})),
                         InputName);

using HarmlessInputTest = DesktopInputTest;

TEST_P(HarmlessInputTest, LeavesTheRunGoingAndReachesNothingBeneath) {
  StartWitness();
  auto run = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*run));
  Send();
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running()) << "ended by input that must not end it";
  EXPECT_TRUE(NothingReachedTheWitness());
  TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*run, 0));
  EXPECT_TRUE(NothingReachedTheWitness());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, HarmlessInputTest,
    ::testing::Combine(
        ::testing::ValuesIn(Desktops),
        ::testing::Values(
            InputCase{"RightClick",
                      [](Display *d) { ClickButton(d, Button3); }},
            InputCase{"WheelUp", [](Display *d) { ClickButton(d, Button4); }},
            InputCase{"AltAndLetter", AltAndLetter},
            InputCase{"F10", [](Display *d) { TapKey(d, "F10"); }})),
    InputName);

// A desktop's shortcut either comes to the run as keys, which leave it
// going, or takes the keyboard, which ends it. Whichever it was, the input
// that follows ends a run still there: none goes on while the keyboard
// belongs to the window beneath.
struct ShortcutCase {
  const char *name;
  std::function<void(Display *)> shortcut;
  std::function<void(Display *)> then;
};

using DesktopShortcut = std::tuple<Desktop, ShortcutCase>;

class ShortcutTest : public DesktopTest,
                     public ::testing::WithParamInterface<DesktopShortcut> {
protected:
  ShortcutTest() : DesktopTest(std::get<0>(GetParam())) {}
};

TEST_P(ShortcutTest, EndsTheRunOrLeavesItToTheNextInput) {
  const ShortcutCase &shortcut = std::get<1>(GetParam());
  StartWitness();
  auto run = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*run));
  shortcut.shortcut(display_);
  // A run the shortcut ended is over within a few settles, even on a busy
  // machine; after that, what the user does next goes where the desktop
  // sent the keyboard, in plain view.
  if (!WaitUntil([&] { return !run->Running(); }, EndingGrace)) {
    shortcut.then(display_);
  }
  EXPECT_TRUE(EndsWith(*run, 0));
  EXPECT_TRUE(NothingReachedTheWitness());
}

std::string
ShortcutName(const ::testing::TestParamInfo<DesktopShortcut> &info) {
  return std::string(std::get<0>(info.param).name) + "_" +
         std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, ShortcutTest,
    ::testing::Combine(
        ::testing::ValuesIn(Desktops),
        ::testing::Values(ShortcutCase{"AltTabThenKey", AltTab,
                                       [](Display *d) { TapKey(d, "a"); }},
                          ShortcutCase{
                              "AltTabThenClick", AltTab,
                              [](Display *d) { ClickButton(d, Button1); }},
                          ShortcutCase{"SuperThenKey",
                                       [](Display *d) { TapKey(d, "Super_L"); },
                                       [](Display *d) { TapKey(d, "a"); }})),
    ShortcutName);

class DesktopRunTest : public DesktopTest,
                       public ::testing::WithParamInterface<Desktop> {
protected:
  DesktopRunTest() : DesktopTest(GetParam()) {}
};

// Whether a cursor shows at the pointer: mutter and gnome-shell draw it into
// their output, where the witness's white square shows (a pattern's points
// are seldom white, and never a dozen of them beside each other); the
// others set it on their window on the outer server.
bool ShowsCursor(const Desktop &desktop, Display *display) {
  if (desktop.compositor != Compositor::Mutter &&
      desktop.compositor != Compositor::GnomeShell) {
    return !e2e::CursorIsInvisible(display);
  }
  const Picture picture(display);
  const Box atPointer = {desktop.width / 2 - 8, desktop.height / 2 - 8, 40, 40};
  long white = 0;
  for (int y = atPointer.y; y < atPointer.y + atPointer.height; ++y) {
    for (int x = atPointer.x; x < atPointer.x + atPointer.width; ++x) {
      const unsigned long pixel = picture.At(x, y);
      const bool bright = (pixel >> 16) >= 0xE0 &&
                          ((pixel >> 8) & 0xFF) >= 0xE0 &&
                          (pixel & 0xFF) >= 0xE0;
      white += bright ? 1 : 0;
    }
  }
  return white >= 8;
}

// Whatever was lit before (the witness, its frame, GNOME's top bar) is
// covered, and the cursor is hidden over the run.
TEST_P(DesktopRunTest, CoversThePanelsAndHidesTheCursor) {
  StartWitness();
  // The compositor draws the witness's cursor in its own time.
  ASSERT_TRUE(
      WaitUntil([&] { return ShowsCursor(desktop_, display_); }, Patience))
      << "the desktop shows no cursor to hide";
  auto run = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*run)) << "the run never covered it all";
  EXPECT_TRUE(
      WaitUntil([&] { return !ShowsCursor(desktop_, display_); }, Patience))
      << "the cursor shows over the saver";
  TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*run, 0));
  EXPECT_TRUE(NothingReachedTheWitness());
}

// The box is drawn over the witness, and its keys close it; the witness
// hears none of them.
TEST_P(DesktopRunTest, TheConfigureBoxShowsAndItsKeysCloseIt) {
  for (const char *key : {"Return", "Escape"}) {
    StartWitness();
    auto box = Start({"/c"});
    bool left = false;
    long covered = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
          left = WitnessLostTheKeyboard();
          covered = before_->Lit() - Picture(display_).StillShowing(*before_);
          return left && covered > 1000;
        },
        Patience))
        << "the box never showed with the keyboard: the witness "
        << (left ? "lost" : "kept") << " the keyboard, and " << covered
        << " of its lit pixels were covered";
    ASSERT_TRUE(box->Running());
    // gnome-shell tells the witness of the pointer again as the box maps,
    // without the user's doing; the key is what must not reach it.
    witnessMark_ = WitnessLines().size();
    TapKey(display_, key);
    EXPECT_TRUE(EndsWith(*box, 0)) << key << " did not close the box";
    EXPECT_TRUE(NothingReachedTheWitness()) << key;
    witness_.reset();
  }
}

std::string DesktopName(const ::testing::TestParamInfo<Desktop> &info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopRunTest,
                         ::testing::ValuesIn(Desktops), DesktopName);

class KwinTest : public DesktopTest {
protected:
  KwinTest() : DesktopTest(Desktops[0]) {}
};

// swayidle finds kwin's idle protocol: it starts the saver once the seat
// has been idle for the timeout, and a key ends the run.
TEST_F(KwinTest, SwayidleStartsTheSaverAndAKeyEndsIt) {
  ASSERT_EQ(desktop_.compositor, Compositor::Kwin);
  SwayidleStartsTheSaverAndAKeyEndsIt(1);
}

// Global shortcuts of kwin's own, from kglobalshortcutsrc: a run holds
// them, so that they act neither on the window beneath nor on the desktop.
// kwin holds them for an X11 run's keyboard grab on its XWayland too.
class KwinBindingTest : public DesktopTest,
                        public ::testing::WithParamInterface<bool> {
protected:
  KwinBindingTest() : DesktopTest(Desktops[0], GetParam()) {
    options_.bindings = true;
  }
};

TEST_P(KwinBindingTest, NoneActsDuringARun) {
  ASSERT_EQ(desktop_.compositor, Compositor::Kwin);
  PressTheBindingsBeforeAndDuringARun(GetParam());
}

std::string RunName(const ::testing::TestParamInfo<bool> &run) {
  return run.param ? "X11OnXWayland" : "Wayland";
}

INSTANTIATE_TEST_SUITE_P(Runs, KwinBindingTest, ::testing::Values(false, true),
                         RunName);

class GnomeShellTest : public DesktopTest {
protected:
  GnomeShellTest() : DesktopTest(Desktops[2]) {}
};

// Started while GNOME's overview is open, the run is a thumbnail there and
// never gets the keyboard, which the overview's search keeps: it ends by
// itself, rather than go on where the user cannot see it.
TEST_F(GnomeShellTest, ARunThatNeverGetsTheKeyboardEndsByItself) {
  ASSERT_EQ(desktop_.compositor, Compositor::GnomeShell);
  StartWitness();
  const Picture desktop(display_);
  TapKey(display_, "Super_L");
  ASSERT_TRUE(WaitUntil(
      [&] {
        return desktop.Lit() - Picture(display_).StillShowing(desktop) >
               desktop.Lit() / 2;
      },
      Patience))
      << "the overview never opened";
  witnessMark_ = WitnessLines().size();
  auto run = Start({"/s"});
  EXPECT_TRUE(EndsWith(*run, 0));
  EXPECT_TRUE(NothingReachedTheWitness());
}

// A full-screen run forced onto the desktop's XWayland (no WAYLAND_DISPLAY)
// holds the keyboard against the Wayland window beneath, or ends.
class XWaylandRunTest : public DesktopTest,
                        public ::testing::WithParamInterface<DesktopShortcut> {
protected:
  XWaylandRunTest() : DesktopTest(std::get<0>(GetParam()), true) {}
};

TEST_P(XWaylandRunTest, HoldsTheKeyboardOrEnds) {
  const ShortcutCase &input = std::get<1>(GetParam());
  StartWitness();
  auto run = StartOnXWayland({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*run)) << run->ErrorOutput();
  input.shortcut(display_);
  if (!WaitUntil([&] { return !run->Running(); }, EndingGrace)) {
    input.then(display_);
  }
  EXPECT_TRUE(EndsWith(*run, 0));
  EXPECT_TRUE(NothingReachedTheWitness());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, XWaylandRunTest,
    ::testing::Combine(
        ::testing::ValuesIn(Desktops),
        ::testing::Values(ShortcutCase{"Key",
                                       [](Display *d) { TapKey(d, "a"); },
                                       [](Display *d) { TapKey(d, "b"); }},
                          ShortcutCase{"AltTabThenKey", AltTab,
                                       [](Display *d) { TapKey(d, "a"); }})),
    ShortcutName);

} // namespace
} // namespace wayland_e2e
