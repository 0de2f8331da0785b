// Starts and runs that cannot go on end with status 1 and one line on
// stderr: the compositor going away under a run, a compositor that offers
// neither shell, and a preview, which always takes X11, without an X
// display in a Wayland session.
#include <algorithm>
#include <cctype>
#include <ostream>

#include "wayland_test.h"

namespace wayland_e2e {
namespace {

using LostCompositorTest = WaylandTest;

TEST_F(LostCompositorTest, ARunWhoseCompositorIsKilledEndsWithStatusOne) {
  auto run = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*run));
  session_->KillCompositor();
  EXPECT_TRUE(EndsWith(*run, 1));
  EXPECT_EQ(run->ErrorOutput(),
            "vorlantis: lost the connection to the Wayland compositor\n");
}

struct PreviewCase : support::NamedCase {
  std::optional<std::string> display;
  const char *line;
};

class PreviewInWaylandTest : public WaylandTest,
                             public ::testing::WithParamInterface<PreviewCase> {
};

// The handle is an X window id, so the Wayland session cannot serve it.
TEST_P(PreviewInWaylandTest, EndsWithStatusOneAndSaysWhichDisplay) {
  if (GetParam().display) {
    if (Display *probe = XOpenDisplay(GetParam().display->c_str())) {
      XCloseDisplay(probe);
      GTEST_SKIP() << *GetParam().display << " can be opened here";
    }
  }
  const Picture beneath(display_);
  auto run = Start({"/p", "12345"}, GetParam().display);
  EXPECT_TRUE(EndsWith(*run, 1));
  EXPECT_EQ(run->ErrorOutput(), GetParam().line);
  EXPECT_EQ(Picture(display_).StillShowing(beneath), beneath.Lit())
      << "the preview drew on the Wayland output";
}

INSTANTIATE_TEST_SUITE_P(
    Displays, PreviewInWaylandTest,
    ::testing::Values(
        PreviewCase{"NoDisplay", std::nullopt,
                    "vorlantis: cannot open display (DISPLAY is not set)\n"},
        PreviewCase{"DisplayThatIsNotThere", std::string(":999"),
                    "vorlantis: cannot open display \":999\"\n"}),
    support::CaseName());

SessionOptions WithoutShells() {
  SessionOptions options;
  options.compositor = support::Compositor::Weston;
  options.westonShell = "fullscreen-shell.so";
  return options;
}

class NoShellTest : public WaylandTest {
protected:
  NoShellTest() : WaylandTest(WithoutShells()) {}
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

TEST_F(NoShellTest, AStartEndsWithStatusOneNamingBothMissingShells) {
  auto run = Start({"/s"});
  EXPECT_TRUE(EndsWith(*run, 1));
  const std::string said = run->ErrorOutput();
  EXPECT_TRUE(OneLineStartingWithName(said));
  EXPECT_NE(Lower(said).find("layer"), std::string::npos) << said;
  EXPECT_NE(Lower(said).find("xdg"), std::string::npos) << said;
}

} // namespace
} // namespace wayland_e2e
