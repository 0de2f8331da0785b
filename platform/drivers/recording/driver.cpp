// The recording driver's record of entries and its state. Tests and the
// trace tool have no other driver, so it binds itself as the program starts.
#include "core.h"
#include "recording_driver.h"

namespace recording {

namespace {

constinit const core::Driver Record = DriverRecord("recording");

RecordingState FreshState() {
  RecordingState state;
  SizeFramebuffer(state.windows[0], 640, 480);
  return state;
}

void ReadModelClock(SYSTEMTIME *time) {
  *time = core::SeedTime(State.timeOfDay);
}

void RecordLine(const char *line) {
  const std::string text(line);
  if (State.sink != nullptr) {
    State.sink(text, State.sinkContext);
  }
  if (State.logging) {
    State.log.push_back(text);
  }
}

// Only the constant-initialised binding is touched here: the core's other
// statics may not be made yet.
bool BindAtStart() {
  core::Bind(Record);
  core::SetClock(ReadModelClock);
  ListenToCalls();
  return true;
}

} // namespace

RecordingState State = FreshState();
const bool BoundAtStart = BindAtStart();

void ListenToCalls() {
  const bool listening = State.logging || State.sink != nullptr;
  core::SetCallLog(listening ? RecordLine : nullptr, State.drawing);
}

void Reset() {
  State = FreshState();
  core::BindAndReset(Record);
  core::SetCommandLine("");
  core::SetClock(ReadModelClock);
  ListenToCalls();
}

} // namespace recording
