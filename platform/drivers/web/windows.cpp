// Windows in a page: a handle is the window's slot. The page's canvas is
// slot 2, a window the page owns, which a preview draws in; the program's
// windows follow. A shown top-level window, or the canvas, is what the
// canvas shows.
#include <strings.h>

#include <algorithm>

#include "web_driver.h"

namespace web {

namespace {

// Climbs the parent links from the candidate, which counts as its own descendant. The slots are
// indexed unchecked, so the caller must pass a valid id; the climb ends at 0 because SetParent
// refuses any link that would close a loop.
bool IsDescendant(core::NativeWindow candidate, core::NativeWindow ancestor) {
  for (core::NativeWindow id = candidate; id != 0;
       id = State.windows[id].parent) {
    if (id == ancestor) {
      return true;
    }
  }
  return false;
}

// The slot stays in the list, dead, so later windows keep their numbers and an old handle can't
// come to name a new window. Losing the shown window also sets reshaped, which makes the next
// Present hand the page an empty picture.
void Forget(core::NativeWindow id) {
  Window &window = State.windows[id];
  window.alive = false;
  window.shown = false;
  window.pixels.clear();
  window.pixels.shrink_to_fit();
  if (State.shown == id) {
    State.shown = 0;
    State.reshaped = true;
  }
  if (State.inputWindow == id) {
    State.inputWindow = 0;
  }
}

} // namespace

Window *LiveWindow(core::NativeWindow id) {
  if (id == 0 || id >= State.windows.size() || !State.windows[id].alive) {
    return nullptr;
  }
  return &State.windows[id];
}

// Negative sizes become 0. Rows are copied one by one because the row length changes: going from
// 4x3 to 6x2 copies two rows of 4 pixels, the second from offset 4 to offset 6, and leaves the new
// columns black.
void ResizePixels(Window &window, int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height,
                                    Black);
  for (int y = 0; y < std::min(height, window.height); ++y) {
    std::copy_n(window.pixels.begin() + static_cast<long>(y) * window.width,
                std::min(width, window.width),
                pixels.begin() + static_cast<long>(y) * width);
  }
  window.pixels.swap(pixels);
  window.width = width;
  window.height = height;
  // Compared by address, so a window still being built in CreateWindow never matches. The new size
  // must be stored by now, since DamageAll reads it.
  if (&window == LiveWindow(State.shown)) {
    State.reshaped = true;
    DamageAll();
  }
}

// A parent that isn't live makes the window top-level, and each side is at least 1 pixel. Adding
// the slot may move the whole list, so a Window pointer or reference taken earlier must not be
// used afterwards.
core::NativeWindow CreateWindow(const core::WindowSpec &spec) {
  Window window;
  window.alive = true;
  window.parent = LiveWindow(spec.parent) != nullptr ? spec.parent : 0;
  window.className = spec.className;
  window.title = spec.title;
  ResizePixels(window, std::max(1, spec.width), std::max(1, spec.height));
  State.windows.push_back(std::move(window));
  return State.windows.size() - 1;
}

void DestroyWindow(core::NativeWindow window) {
  if (LiveWindow(window) == nullptr || State.windows[window].page) {
    return;
  }
  std::vector<core::NativeWindow> family = {window};
  // The list grows while it is walked: if 4 is a child of 3 and 5 of 4, destroying 3 collects 3,
  // 4, 5. An index is used because push_back may move the elements.
  for (std::size_t i = 0; i < family.size(); ++i) {
    for (core::NativeWindow id = PageWindow + 1; id < State.windows.size();
         ++id) {
      if (State.windows[id].alive && State.windows[id].parent == family[i]) {
        family.push_back(id);
      }
    }
  }
  for (const core::NativeWindow id : family) {
    Forget(id);
  }
}

bool WindowExists(core::NativeWindow window) {
  return LiveWindow(window) != nullptr;
}

// Only a top-level window or the page's canvas can be what the canvas
// shows; a child window keeps its pixels unseen, as a preview's saver
// window does.
bool ShowWindow(core::NativeWindow window, bool show, bool takeInput) {
  Window *target = LiveWindow(window);
  if (target == nullptr) {
    return false;
  }
  const bool wasShown = target->shown;
  target->shown = show;
  // Showing the window already on the canvas again costs no full redraw. State.shown must change
  // before DamageAll, which marks whichever window it names.
  if (show && target->parent == 0 && State.shown != window) {
    State.shown = window;
    State.reshaped = true;
    DamageAll();
  } else if (!show && State.shown == window) {
    State.shown = 0;
    State.reshaped = true;
  }
  if (show && takeInput) {
    State.inputWindow = window;
    State.pointerSeen = false;
  } else if (!show && State.inputWindow == window) {
    State.inputWindow = 0;
  }
  return wasShown;
}

core::NativeWindow SetParent(core::NativeWindow child,
                             core::NativeWindow parent) {
  const bool toTopLevel = parent == 0 || parent == DesktopId;
  Window *target = LiveWindow(child);
  // The parent must be known live before IsDescendant indexes its slot. That test also refuses a
  // window as its own parent.
  if (target == nullptr || target->page ||
      (!toTopLevel && LiveWindow(parent) == nullptr) ||
      (!toTopLevel && IsDescendant(parent, child))) {
    return 0;
  }
  const core::NativeWindow previous = target->parent;
  target->parent = toTopLevel ? 0 : parent;
  if (target->parent != 0 && State.shown == child) {
    State.shown = 0;
    State.reshaped = true;
  }
  // A former top-level window reports the desktop, so that 0 is left to mean failure.
  return previous == 0 ? DesktopId : previous;
}

// The lowest matching slot wins, among top-level windows only; a null name matches anything, and
// case is ignored.
core::NativeWindow FindWindow(const char *className, const char *title) {
  for (core::NativeWindow id = PageWindow; id < State.windows.size(); ++id) {
    const Window &window = State.windows[id];
    if (window.alive && window.parent == 0 &&
        (className == nullptr ||
         strcasecmp(window.className.c_str(), className) == 0) &&
        (title == nullptr || strcasecmp(window.title.c_str(), title) == 0)) {
      return id;
    }
  }
  return 0;
}

bool ClientSize(core::NativeWindow window, int *width, int *height) {
  const Window *target = LiveWindow(window);
  if (target == nullptr) {
    return false;
  }
  *width = target->width;
  *height = target->height;
  return true;
}

// The page laid its canvas out anew: a preview follows at its next look.
extern "C" __attribute__((export_name("vorlantis_canvas_size"))) void
CanvasSize(int width, int height) {
  Window &canvas = State.windows[PageWindow];
  // An unchanged size returns early, sparing a new pixel buffer and a full redraw.
  if (!canvas.alive || (canvas.width == width && canvas.height == height)) {
    return;
  }
  ResizePixels(canvas, width, height);
}

} // namespace web
