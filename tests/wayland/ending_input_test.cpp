// What input ends a full-screen run under sway and what does not, sent as
// real input to the compositor's window; the witness beneath the saver
// must hear none of it.
#include <functional>
#include <ostream>
#include <thread>

#include "wayland_test.h"

namespace wayland_e2e {
namespace {

using e2e::ClickButton;
using e2e::PressKey;
using e2e::ReleaseKey;
using e2e::TapKey;

using support::InputCase;

class EndingInputTest : public WaylandTest,
                        public ::testing::WithParamInterface<InputCase> {};

// The pointer has not moved since the saver appeared under it, so a click
// is the first thing it does: the case a click must not slip through.
TEST_P(EndingInputTest, EndsTheRunWithStatusZeroAndReachesNothingBeneath) {
  StartWitness();
  auto run = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*run));
  GetParam().send(display_);
  EXPECT_TRUE(EndsWith(*run, 0));
  EXPECT_TRUE(NothingReachedTheWitness());
}

INSTANTIATE_TEST_SUITE_P(Inputs, EndingInputTest,
                         ::testing::ValuesIn(support::EndingInputs()),
                         support::CaseName());

class HarmlessInputTest : public WaylandTest,
                          public ::testing::WithParamInterface<InputCase> {};

TEST_P(HarmlessInputTest, LeavesTheRunGoingAndReachesNothingBeneath) {
  StartWitness();
  auto run = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*run));
  GetParam().send(display_);
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running()) << "ended by input that must not end it";
  EXPECT_TRUE(NothingReachedTheWitness());
  TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*run, 0));
  EXPECT_TRUE(NothingReachedTheWitness());
}

INSTANTIATE_TEST_SUITE_P(Inputs, HarmlessInputTest,
                         ::testing::ValuesIn(support::HarmlessInputs()),
                         support::CaseName());

SessionOptions WithBindings() {
  SessionOptions options;
  options.bindings = true;
  return options;
}

// sway's own bindings, as a user's configuration has them, do nothing
// during a run, which asks sway to hold them; being Alt combinations, they
// do not end it either.
class CompositorBindingTest : public WaylandTest {
protected:
  CompositorBindingTest() : WaylandTest(WithBindings()) {}
};

TEST_F(CompositorBindingTest, NoneActsDuringARun) {
  PressTheBindingsBeforeAndDuringARun();
}

// A binding that lets the shortcuts go again (bound with --inhibited, so
// that it acts over the run) ends the run, since they would act beneath it
// from then on.
TEST_F(CompositorBindingTest, ARunWhoseShortcutsAreLetGoEnds) {
  StartWitness();
  auto run = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*run));
  e2e::TapWithAltAndShift(display_, "Escape");
  EXPECT_TRUE(EndsWith(*run, 0));
  EXPECT_TRUE(NothingReachedTheWitness());
}

struct ScaleCase : support::NamedCase {
  int scale;
};

SessionOptions AtScale(int scale) {
  SessionOptions options;
  options.scale = scale;
  return options;
}

class MouseMoveTest : public WaylandTest,
                      public ::testing::WithParamInterface<ScaleCase> {
protected:
  MouseMoveTest() : WaylandTest(AtScale(GetParam().scale)) {}
};

// The pointer entering the surface as it appears is the first move, at any
// output scale.
TEST_P(MouseMoveTest, TheAppearanceAndTheNextMoveAreAbsorbedTheThirdEnds) {
  StartWitness();
  auto run = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*run));
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running()) << "the surface's appearance ended the run";
  e2e::MovePointer(display_, 100, 100);
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running()) << "the first move ended the run";
  e2e::MovePointer(display_, 200, 150);
  EXPECT_TRUE(EndsWith(*run, 0));
  EXPECT_TRUE(NothingReachedTheWitness());
}

INSTANTIATE_TEST_SUITE_P(Scales, MouseMoveTest,
                         ::testing::Values(ScaleCase{"ScaleOne", 1},
                                           ScaleCase{"ScaleTwo", 2}),
                         support::CaseName());

class MouseMoveOnAnotherOutputTest : public WaylandTest {
protected:
  MouseMoveOnAnotherOutputTest() : WaylandTest(TwoOutputs()) {}
};

// The pointer rests on the second output, which the run covers with a
// surface of its own: its entering that surface on appearance is the
// first move all the same.
TEST_F(MouseMoveOnAnotherOutputTest, TheAppearanceIsTheFirstMoveThere) {
  const int second = options_.width + options_.width / 2;
  e2e::MovePointer(display_, second, options_.height / 2);
  auto run = Start({"/s"});
  ASSERT_TRUE(WaitForFullScreenRun(*run));
  std::this_thread::sleep_for(Settle);
  e2e::MovePointer(display_, second - 100, 100);
  std::this_thread::sleep_for(Settle);
  EXPECT_TRUE(run->Running()) << "the first move ended the run";
  e2e::MovePointer(display_, second - 200, 150);
  EXPECT_TRUE(EndsWith(*run, 0)) << "the second move after the appearance "
                                    "on the other output did not end it";
}

} // namespace
} // namespace wayland_e2e
