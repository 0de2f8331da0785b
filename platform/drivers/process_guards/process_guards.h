// The guards behind CreateMutexA for a driver whose whole session is one
// process (the recording driver's model, a web page): a name is held once
// taken, until the driver forgets them all.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace process_guards {

// The names taken, in the order they were.
typedef std::vector<std::string> Names;

inline bool Held(const Names &names, const char *name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Takes the name unless it is held already.
inline bool Claim(Names &names, const char *name) {
  if (Held(names, name)) {
    return false;
  }
  names.emplace_back(name);
  return true;
}

} // namespace process_guards
