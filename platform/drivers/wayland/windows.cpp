// Windows over Wayland: a handle is a number of ours, since a client sees
// no other client's windows. A shown top-level window gets a surface
// (shown.cpp). Child windows keep their pixels but are not shown; only a
// preview makes them, and a preview always runs on X11.
#include <strings.h>

#include <algorithm>

#include "wayland_driver.h"

namespace wayland {

namespace {

// Climbs the parent links from the window itself, so a direct child matches on the first step, and
// a window is not below itself. The climb ends only because SetParent refuses any link that would
// close a loop.
bool IsBelow(const Window &window, core::NativeWindow ancestor) {
  for (const Window *at = &window; at != nullptr;
       at = FindWindowRecord(at->parent)) {
    if (at->parent == ancestor) {
      return true;
    }
  }
  return false;
}

// Only top-level windows match; a null name accepts any, and letter case is ignored.
bool Matches(const Window &window, const char *className, const char *title) {
  return window.parent == 0 &&
         (className == nullptr ||
          strcasecmp(window.className.c_str(), className) == 0) &&
         (title == nullptr || strcasecmp(window.title.c_str(), title) == 0);
}

} // namespace

Window *FindWindowRecord(core::NativeWindow id) {
  for (const std::unique_ptr<Window> &window : State.windows) {
    if (window->id == id) {
      return window.get();
    }
  }
  return nullptr;
}

core::NativeWindow CreateWindow(const core::WindowSpec &spec) {
  if (State.display == nullptr ||
      (spec.parent != 0 && FindWindowRecord(spec.parent) == nullptr)) {
    return 0;
  }
  auto window = std::make_unique<Window>();
  // The id is spent even if the picture then cannot be made; a gap does no harm, since ids are
  // never reused.
  window->id = State.nextId++;
  window->parent = spec.parent;
  window->className = spec.className;
  window->title = spec.title;
  // A zero or negative size becomes 1, so the picture always has a pixel.
  window->width = std::max(1, spec.width);
  window->height = std::max(1, spec.height);
  window->canvas = std::make_shared<Canvas>();
  if (!ResizePicture(window->picture, window->width, window->height)) {
    return 0;
  }
  FitCanvas(*window);
  State.windows.push_back(std::move(window));
  return State.windows.back()->id;
}

void DestroyWindow(core::NativeWindow id) {
  std::vector<core::NativeWindow> family = {id};
  // The list grows while it is walked, hence the index: with 6 under 5 and 7 under 6, destroying 5
  // makes it {5}, {5, 6}, then {5, 6, 7}.
  for (std::size_t i = 0; i < family.size(); ++i) {
    for (const std::unique_ptr<Window> &window : State.windows) {
      if (window->parent == family[i]) {
        family.push_back(window->id);
      }
    }
  }
  for (const core::NativeWindow member : family) {
    // Looked up afresh for each member, since every erase shifts the windows after it.
    auto it = std::find_if(
        State.windows.begin(), State.windows.end(),
        [member](const std::unique_ptr<Window> &w) { return w->id == member; });
    if (it == State.windows.end()) {
      continue;
    }
    // The surface goes first, while the record is whole. Blanking the shared canvas then leaves
    // any device context that still holds it with null pixels.
    Withdraw(**it);
    *(*it)->canvas = Canvas();
    FreePool((*it)->frames);
    State.windows.erase(it);
  }
}

bool WindowExists(core::NativeWindow id) {
  return id == DesktopId || FindWindowRecord(id) != nullptr;
}

// Returns whether the window was shown before the call, not whether it worked. A window already
// shown is not presented again, so `takeInput` has no effect on it.
bool ShowWindow(core::NativeWindow id, bool show, bool takeInput) {
  Window *window = FindWindowRecord(id);
  if (window == nullptr) {
    return id == DesktopId;
  }
  const bool wasShown = window->shown != nullptr;
  if (!show) {
    Withdraw(*window);
  } else if (!wasShown && window->parent == 0) {
    Present(*window, takeInput);
  }
  return wasShown;
}

core::NativeWindow SetParent(core::NativeWindow child,
                             core::NativeWindow parent) {
  Window *window = FindWindowRecord(child);
  if (window == nullptr || (parent != 0 && parent != DesktopId &&
                            FindWindowRecord(parent) == nullptr)) {
    return 0;
  }
  const core::NativeWindow newParent = parent == DesktopId ? 0 : parent;
  // With 3 under 2, putting 2 under 3 is refused: the loop would keep IsBelow and DestroyWindow
  // from ending.
  if (newParent == child ||
      (newParent != 0 && IsBelow(*FindWindowRecord(newParent), child))) {
    return 0;
  }
  const core::NativeWindow previous =
      window->parent == 0 ? DesktopId : window->parent;
  // A child has no surface of its own. Going back to top level does not show the window; that
  // takes a ShowWindow call.
  if (newParent != 0) {
    Withdraw(*window);
  }
  window->parent = newParent;
  return previous;
}

// Only our own windows can be seen; another instance is found through the
// session's guard.
core::NativeWindow FindWindow(const char *className, const char *title) {
  // The oldest match wins, hidden or shown.
  for (const std::unique_ptr<Window> &window : State.windows) {
    if (Matches(*window, className, title)) {
      return window->id;
    }
  }
  return 0;
}

bool ClientSize(core::NativeWindow id, int *width, int *height) {
  if (id == DesktopId) {
    ScreenSize(width, height);
    return true;
  }
  const Window *window = FindWindowRecord(id);
  if (window == nullptr) {
    return false;
  }
  *width = window->width;
  *height = window->height;
  return true;
}

} // namespace wayland
