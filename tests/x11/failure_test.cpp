// Starts that cannot work end at once with status 1 and one line on stderr:
// a preview handle that names no window, a display that cannot be opened,
// and a connection that is lost under a running saver.
#include <algorithm>
#include <ostream>

#include "saver_test.h"

namespace e2e {
namespace {

using support::OneLineStartingWithName;

struct HandleCase : support::NamedCase {
  std::vector<std::string> arguments;
};

class BadPreviewHandleTest : public SaverTest,
                             public ::testing::WithParamInterface<HandleCase> {
};

TEST_P(BadPreviewHandleTest, EndsAtOnceWithoutDrawing) {
  ASSERT_FALSE(IsWindow(display_, 12345)) << "the probe handle is a window";
  auto run = Start(GetParam().arguments);
  EXPECT_TRUE(EndsWith(*run, 1));
  EXPECT_TRUE(OneLineStartingWithName(run->ErrorOutput()));
  EXPECT_EQ(LitOnScreen(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Handles, BadPreviewHandleTest,
    ::testing::Values(HandleCase{"Zero", {"/p", "0"}},
                      HandleCase{"MissingAfterColon", {"/p:456"}},
                      HandleCase{"Missing", {"/p"}},
                      HandleCase{"NoSuchWindow", {"/p", "12345"}},
                      HandleCase{"TrailingText", {"/p", "456x"}}),
    support::CaseName());

using GoneWindowTest = SaverTest;

TEST_F(GoneWindowTest, APreviewOfADestroyedWindowEndsAtOnce) {
  const Window gone = CreateForeignWindow(display_, {40, 40, 152, 112});
  XDestroyWindow(display_, gone);
  XSync(display_, False);
  auto run = Start({"/p", std::to_string(gone)});
  EXPECT_TRUE(EndsWith(*run, 1));
  EXPECT_TRUE(OneLineStartingWithName(run->ErrorOutput()));
  EXPECT_EQ(LitOnScreen(), 0);
}

class NoDisplayTest : public ::testing::TestWithParam<const char *> {};

TEST_P(NoDisplayTest, EndsWithStatusOneAndSaysWhichDisplay) {
  const std::string name = GetParam();
  Display *probe = XOpenDisplay(name.c_str());
  if (probe != nullptr) {
    XCloseDisplay(probe);
    GTEST_SKIP() << name << " can be opened here";
  }
  SaverProcess run(VORLANTIS_BINARY, {"/s"}, name);
  ASSERT_TRUE(run.Started());
  EXPECT_TRUE(EndsWith(run, 1));
  EXPECT_EQ(run.ErrorOutput(),
            "vorlantis: cannot open display \"" + name + "\"\n");
}

INSTANTIATE_TEST_SUITE_P(Names, NoDisplayTest,
                         ::testing::Values(":999", ":bogus"));

using LostConnectionTest = SaverTest;

// Xlib may notice the loss on a write to the dead socket: that must reach the
// connection-loss handler too, not kill the saver with SIGPIPE (status 141).

TEST_F(LostConnectionTest, ARunWhoseServerGoesAwayEndsWithStatusOne) {
  auto run = Start({"/s"});
  ASSERT_NE(WaitForFullScreenRun(), None);
  server_.Kill();
  EXPECT_TRUE(EndsWith(*run, 1));
  EXPECT_TRUE(OneLineStartingWithName(run->ErrorOutput()));
}

} // namespace
} // namespace e2e
