// A preview whose window goes at any moment: before the saver takes hold of
// it, while it starts up, or while it draws. The run ends within a second,
// leaves no window of ours behind, and the next preview runs as usual.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <thread>

#include "request_gate.h"
#include "saver_test.h"

// After GoogleTest, whose names X's macros would otherwise replace.
#include <X11/Xproto.h>

namespace e2e {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

const Box HostPlace = {40, 60, 152, 112};
// How soon a run must end once its window has gone.
constexpr milliseconds EndBound{1000};

std::string NotAWindowLine(Window window) {
  char line[96] = {};
  std::snprintf(line, sizeof line,
                "vorlantis: preview window 0x%lx is not a window\n", window);
  return line;
}

class VanishingTest : public SaverTest {
protected:
  // Status 1 and the usual line when the window went before the saver held
  // it; 0 and nothing said once it did. Either way within the bound, which
  // starts when the window went or, if the saver had not reached the server
  // by then, when it did: until then it could not have learnt anything, and
  // a busy machine may take longer than the bound just to start a program.
  ::testing::AssertionResult EndsSoonAndHonestly(SaverProcess &run, Window host,
                                                 Clock::time_point gone,
                                                 const RequestGate &gate) {
    const std::optional<int> status = run.WaitForExit(Patience);
    const Clock::time_point ended = Clock::now();
    if (!status) {
      return ::testing::AssertionFailure()
             << "still running " << Patience.count()
             << " s after its window went";
    }
    const Clock::time_point from =
        std::max(gone, gate.Connected().value_or(gone));
    const auto took = std::chrono::duration_cast<milliseconds>(ended - from);
    const auto fromGone =
        std::chrono::duration_cast<milliseconds>(ended - gone);
    if (took > EndBound) {
      return ::testing::AssertionFailure()
             << "ended " << took.count() << " ms after its window went and it "
             << "had reached the server (" << fromGone.count()
             << " ms after the window went)";
    }
    const std::string said = run.ErrorOutput();
    const std::string expected = *status == 1 ? NotAWindowLine(host) : "";
    if ((*status != 0 && *status != 1) || said != expected) {
      return ::testing::AssertionFailure()
             << "exit status " << *status << ", stderr: \"" << said << "\"";
    }
    return ::testing::AssertionSuccess()
           << "exit status " << *status << " after " << took.count() << " ms";
  }

  // The server drops an ended run's windows only once it sees the run's
  // connection close, which can come a moment after the exit status (and
  // later still through the request gate), so the windows get that moment.
  void ExpectNothingLeft() {
    WaitUntil(
        [&] {
          return FindTopLevel(display_, "Vorlantis") == None &&
                 LitOnScreen() == 0;
        },
        Patience);
    EXPECT_EQ(FindTopLevel(display_, "Vorlantis"), None)
        << "a saver window is left on the screen";
    EXPECT_EQ(LitOnScreen(), 0);
  }

  // A later start into a window that stays draws, and ends with it.
  void ExpectALaterPreviewRuns() {
    const Window host = CreateForeignWindow(display_, HostPlace);
    auto run = Start({"/p", std::to_string(host)});
    EXPECT_TRUE(
        WaitUntil([&] { return CountLitPixels(display_, host) > 0; }, Patience))
        << "the later preview never drew";
    XDestroyWindow(display_, host);
    XSync(display_, False);
    EXPECT_TRUE(EndsWith(*run, 0));
  }
};

struct MomentCase : support::NamedCase {
  milliseconds after; // from the start of the run to the window going
};

class VanishingMomentTest : public VanishingTest,
                            public ::testing::WithParamInterface<MomentCase> {};

// The run goes through a gate that only notes when the saver reached the
// server.
TEST_P(VanishingMomentTest, EndsWithinASecondOfItsWindowGoing) {
  const Window host = CreateForeignWindow(display_, HostPlace);
  RequestGate gate(server_.Name());
  ASSERT_TRUE(gate.Listening());
  SaverProcess run(VORLANTIS_BINARY, {"/p", std::to_string(host)}, gate.Name());
  ASSERT_TRUE(run.Started());
  std::this_thread::sleep_for(GetParam().after);
  XDestroyWindow(display_, host);
  XSync(display_, False);
  EXPECT_TRUE(EndsSoonAndHonestly(run, host, Clock::now(), gate));
  ExpectNothingLeft();
  ExpectALaterPreviewRuns();
}

// Several tries at once, a dense run through start-up (about 5 ms here, when
// the window may go between the saver's check and its re-parenting), and a
// few once the saver is drawing.
INSTANTIATE_TEST_SUITE_P(
    Moments, VanishingMomentTest,
    ::testing::Values(MomentCase{"AtOnce1", milliseconds(0)},
                      MomentCase{"AtOnce2", milliseconds(0)},
                      MomentCase{"AtOnce3", milliseconds(0)},
                      MomentCase{"AtOnce4", milliseconds(0)},
                      MomentCase{"AtOnce5", milliseconds(0)},
                      MomentCase{"After1ms", milliseconds(1)},
                      MomentCase{"After2ms", milliseconds(2)},
                      MomentCase{"After3ms", milliseconds(3)},
                      MomentCase{"After4ms", milliseconds(4)},
                      MomentCase{"After5ms", milliseconds(5)},
                      MomentCase{"After6ms", milliseconds(6)},
                      MomentCase{"After7ms", milliseconds(7)},
                      MomentCase{"After8ms", milliseconds(8)},
                      MomentCase{"After10ms", milliseconds(10)},
                      MomentCase{"After12ms", milliseconds(12)},
                      MomentCase{"After15ms", milliseconds(15)},
                      MomentCase{"After20ms", milliseconds(20)},
                      MomentCase{"After30ms", milliseconds(30)},
                      MomentCase{"After50ms", milliseconds(50)},
                      MomentCase{"After100ms", milliseconds(100)},
                      MomentCase{"After200ms", milliseconds(200)},
                      MomentCase{"After400ms", milliseconds(400)}),
    support::CaseName());

struct GateCase : support::NamedCase {
  int later; // requests after the saver's re-parenting request
  int status;
};

class ExactMomentTest : public VanishingTest,
                        public ::testing::WithParamInterface<GateCase> {};

// The window goes at an exact point of the saver's conversation with the
// server: just before its re-parenting request reaches the server, which
// then fails it, or just after, when the saver already holds the window.
TEST_P(ExactMomentTest, EndsWithinASecondOfItsWindowGoing) {
  const Window host = CreateForeignWindow(display_, HostPlace);
  const std::string serverName = server_.Name();
  // Read once the gate has acted.
  Clock::time_point gone;
  RequestGate gate(serverName, X_ReparentWindow, GetParam().later, [&] {
    Display *owner = XOpenDisplay(serverName.c_str());
    XDestroyWindow(owner, host);
    XCloseDisplay(owner);
    gone = Clock::now();
  });
  ASSERT_TRUE(gate.Listening());
  SaverProcess run(VORLANTIS_BINARY, {"/p", std::to_string(host)}, gate.Name());
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(
      WaitUntil([&] { return gate.Acted() || !run.Running(); }, Patience));
  EXPECT_TRUE(gate.Acted()) << "the saver ended before re-parenting";
  EXPECT_TRUE(EndsSoonAndHonestly(run, host, gone, gate));
  EXPECT_EQ(run.WaitForExit(EndBound), GetParam().status);
  ExpectNothingLeft();
  ExpectALaterPreviewRuns();
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ExactMomentTest,
    ::testing::Values(GateCase{{"JustBeforeReparenting"}, 0, 1},
                      GateCase{{"JustAfterReparenting"}, 1, 0}),
    support::CaseName());

using ReturningHandleTest = VanishingTest;

// Creation events on the root tell which ids the saver's windows got.
bool SawCreated(Display *display, Window window) {
  bool seen = false;
  XEvent event = {};
  while (XCheckTypedEvent(display, CreateNotify, &event)) {
    seen = seen || event.xcreatewindow.window == window;
  }
  return seen;
}

// A host that made its window and left: the server hands its ids to the
// next client, so the saver's own window gets the very id it was given.
TEST_F(ReturningHandleTest, AHandleThatCameBackToTheSaverIsNotAPreview) {
  Display *host = XOpenDisplay(server_.Name().c_str());
  ASSERT_NE(host, nullptr);
  const Window gone = CreateForeignWindow(host, HostPlace);
  XCloseDisplay(host);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(display_, gone); }, Patience));
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XSync(display_, False);
  RequestGate gate(server_.Name());
  ASSERT_TRUE(gate.Listening());
  SaverProcess run(VORLANTIS_BINARY, {"/p", std::to_string(gone)}, gate.Name());
  ASSERT_TRUE(run.Started());
  EXPECT_TRUE(EndsSoonAndHonestly(run, gone, Clock::now(), gate));
  EXPECT_EQ(run.WaitForExit(EndBound), 1);
  XSync(display_, False);
  EXPECT_TRUE(SawCreated(display_, gone))
      << "the saver's window did not get the returned id";
  ExpectNothingLeft();
  ExpectALaterPreviewRuns();
}

} // namespace
} // namespace e2e
