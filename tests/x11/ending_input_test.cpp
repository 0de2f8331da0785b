// What input ends a full-screen run and what does not, sent through XTest
// so that the saver meets it exactly as it would meet a user.
#include <functional>
#include <ostream>
#include <thread>

#include "saver_test.h"

namespace e2e {
namespace {

using support::InputCase;

class EndingInputTest : public SaverTest,
                        public ::testing::WithParamInterface<InputCase> {};

TEST_P(EndingInputTest, EndsTheRunWithStatusZero) {
  auto run = Start({"/s"});
  ASSERT_NE(WaitForFullScreenRun(), None);
  GetParam().send(display_);
  EXPECT_TRUE(EndsWith(*run, 0));
}

INSTANTIATE_TEST_SUITE_P(Inputs, EndingInputTest,
                         ::testing::ValuesIn(support::EndingInputs()),
                         support::CaseName());

class HarmlessInputTest : public SaverTest,
                          public ::testing::WithParamInterface<InputCase> {};

TEST_P(HarmlessInputTest, LeavesTheRunGoingUntilAKey) {
  auto run = Start({"/s"});
  ASSERT_NE(WaitForFullScreenRun(), None);
  GetParam().send(display_);
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running()) << "ended by input that must not end it";
  TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*run, 0));
}

INSTANTIATE_TEST_SUITE_P(Inputs, HarmlessInputTest,
                         ::testing::ValuesIn(support::HarmlessInputs()),
                         support::CaseName());

using MouseMoveTest = SaverTest;

// As on Win32, the window appearing under the pointer is the first move.
TEST_F(MouseMoveTest, TheAppearanceAndTheFirstMoveAreAbsorbedTheNextEnds) {
  auto run = Start({"/s"});
  ASSERT_NE(WaitForFullScreenRun(), None);
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running()) << "the window's appearance ended the run";
  MovePointer(display_, 100, 100);
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running()) << "the first move ended the run";
  MovePointer(display_, 200, 150);
  EXPECT_TRUE(EndsWith(*run, 0));
}

} // namespace
} // namespace e2e
