// The session guard in a page: a run is the page's one process, so a name
// is held once taken, until the page starts the next run afresh.
#include "web_driver.h"

namespace web {

bool GuardHeld(const char *name) {
  return process_guards::Held(State.guards, name);
}

bool ClaimGuard(const char *name) {
  return process_guards::Claim(State.guards, name);
}

} // namespace web
