// A second start while another instance owns its top-level window ends at
// once with status 0, whatever its arguments; a preview does not block.
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "saver_test.h"

namespace e2e {
namespace {

using SingleInstanceTest = SaverTest;

// The handle argument names a real window, so a preview would really run if
// the single-instance test let it through.
std::vector<std::vector<std::string>> SecondStarts(Window foreign) {
  const std::string handle = std::to_string(foreign);
  return {{"/s"}, {}, {"/p", handle}, {"/c"}, {"/c:567"}};
}

TEST_F(SingleInstanceTest, EveryStartDuringAFullScreenRunEndsAtOnce) {
  const Window foreign = CreateForeignWindow(display_, {20, 20, 152, 112});
  auto first = Start({"/s"});
  ASSERT_NE(WaitForFullScreenRun(), None);
  for (const std::vector<std::string> &args : SecondStarts(foreign)) {
    SCOPED_TRACE(args.empty() ? std::string("no arguments") : args[0]);
    auto second = Start(args);
    EXPECT_TRUE(EndsWith(*second, 0));
    EXPECT_EQ(FindTopLevel(display_, "About Ombrix"), None);
  }
  EXPECT_TRUE(first->Running()) << "a second start ended the first run";
  TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*first, 0));
}

// However many starts race, one runs and the others end at once with
// status 0, so the key the user presses ends what is on the screen.
TEST_F(SingleInstanceTest, StartsThatRaceLeaveOneRunThatOneKeyEnds) {
  const int tries = 20;
  const std::size_t starts = 8;
  for (int attempt = 0; attempt < tries; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt));
    std::vector<std::unique_ptr<SaverProcess>> runs;
    for (std::size_t i = 0; i < starts; ++i) {
      runs.push_back(Start({"/s"}));
    }
    const auto running = [&] {
      std::size_t count = 0;
      for (const auto &run : runs) {
        count += run->Running() ? 1 : 0;
      }
      return count;
    };
    ASSERT_NE(WaitForFullScreenRun(), None);
    ASSERT_TRUE(WaitUntil([&] { return running() <= 1; }, Patience))
        << running() << " runs are up";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(running(), 1u);
    TapKey(display_, "a");
    for (const auto &run : runs) {
      EXPECT_TRUE(EndsWith(*run, 0));
    }
    ASSERT_TRUE(WaitUntil(
        [&] { return FindTopLevel(display_, "Vorlantis") == None; }, Patience))
        << "a saver window is left on the screen";
  }
}

TEST_F(SingleInstanceTest, AStartWhileTheConfigureBoxIsOpenEndsAtOnce) {
  auto first = Start({"/c"});
  const Window box = WaitForShownWindow("About Ombrix");
  ASSERT_NE(box, None);
  auto second = Start({"/s"});
  EXPECT_TRUE(EndsWith(*second, 0));
  EXPECT_EQ(LitOnScreen(Geometry(display_, box)), 0)
      << "the second start drew on the screen";
  EXPECT_TRUE(first->Running());
  SendCloseRequest(display_, box);
  EXPECT_TRUE(EndsWith(*first, 0));
}

TEST_F(SingleInstanceTest, APreviewDoesNotBlockAnotherPreview) {
  const Window left = CreateForeignWindow(display_, {20, 20, 152, 112});
  const Window right = CreateForeignWindow(display_, {300, 20, 152, 112});
  auto first = Start({"/p", std::to_string(left)});
  ASSERT_TRUE(
      WaitUntil([&] { return CountLitPixels(display_, left) > 0; }, Patience));
  auto second = Start({"/p", std::to_string(right)});
  EXPECT_TRUE(
      WaitUntil([&] { return CountLitPixels(display_, right) > 0; }, Patience))
      << "the second preview never drew";
  XDestroyWindow(display_, left);
  XDestroyWindow(display_, right);
  XSync(display_, False);
  EXPECT_TRUE(EndsWith(*first, 0));
  EXPECT_TRUE(EndsWith(*second, 0));
}

} // namespace
} // namespace e2e
