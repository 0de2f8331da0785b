// The session guard in the model: one process, so a name is held once
// taken, until Reset.
#include "recording_driver.h"

namespace recording {

bool GuardHeld(const char *name) {
  return process_guards::Held(State.guards, name);
}

bool ClaimGuard(const char *name) {
  return process_guards::Claim(State.guards, name);
}

} // namespace recording
