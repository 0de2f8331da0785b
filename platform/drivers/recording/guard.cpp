// The session guard in the model: one process, so a name is held once
// taken, until Reset.
#include <algorithm>

#include "recording_driver.h"

namespace recording {

bool GuardHeld(const char *name) {
  return std::find(State.guards.begin(), State.guards.end(), name) !=
         State.guards.end();
}

bool ClaimGuard(const char *name) {
  if (GuardHeld(name)) {
    return false;
  }
  State.guards.push_back(name);
  return true;
}

} // namespace recording
