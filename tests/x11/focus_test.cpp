// A full-screen run never goes on while the keyboard belongs to another
// window: a keyboard the server will not let it grab ends it, and a focus
// moved while its grab holds does not, since the keys still come to it.
#include <thread>

#include "saver_test.h"

namespace e2e {
namespace {

using FocusTest = SaverTest;

// While the run's grab holds, X brings every key to it wherever another
// client moves the focus; the run goes on, and a key still ends it.
TEST_F(FocusTest, TheFocusMovedDuringTheGrabLeavesTheKeysWithTheRun) {
  const Window other = CreateForeignWindow(display_, {0, 0, 64, 48});
  auto run = Start({"/s"});
  ASSERT_NE(WaitForFullScreenRun(), None);
  XSetInputFocus(display_, other, RevertToParent, CurrentTime);
  XSync(display_, False);
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running()) << "ended though the grab kept the keys";
  TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*run, 0));
}

// A client holding the keyboard (a locker, a menu) outlasts the grab's
// retries; the run then ends rather than drawing over what gets the keys.
TEST_F(FocusTest, AKeyboardHeldByAnotherClientEndsTheRun) {
  ASSERT_EQ(XGrabKeyboard(display_, DefaultRootWindow(display_), False,
                          GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  XSync(display_, False);
  auto run = Start({"/s"});
  EXPECT_TRUE(EndsWith(*run, 0));
  XUngrabKeyboard(display_, CurrentTime);
  XSync(display_, False);
}

// Our own grab taking the keyboard, and giving it back as the run ends, is
// no loss: a run watched without input goes on.
TEST_F(FocusTest, TheRunsOwnGrabIsNoLoss) {
  auto run = Start({"/s"});
  ASSERT_NE(WaitForFullScreenRun(), None);
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running()) << "ended with no input and no other client";
  TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*run, 0));
}

} // namespace
} // namespace e2e
