// The session guard in a page: a run is the page's one process, so a name
// is held once taken, until the page starts the next run afresh.
#include <algorithm>

#include "web_driver.h"

namespace web {

bool GuardHeld(const char *name) {
  return std::find(State.guards.begin(), State.guards.end(), name) !=
         State.guards.end();
}

bool ClaimGuard(const char *name) {
  if (GuardHeld(name)) {
    return false;
  }
  State.guards.emplace_back(name);
  return true;
}

} // namespace web
