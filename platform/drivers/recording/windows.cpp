// Windows of the model: a handle is the window's slot number. Windows of
// other programs live here too, made and destroyed by the tests.
#include <strings.h>

#include "core.h"
#include "recording_driver.h"

namespace recording {

namespace {

// Win32's desktop window, which SetParent names as a top-level window's
// former parent: never NULL, so that success is told from failure, and far
// beyond any window's number.
const core::NativeWindow Desktop = 0xFFFF0000u;

// The walk starts at the candidate itself, so a window counts as its own descendant. It ends
// because parent links lead to slot 0, and SetParent refuses moves that would close a loop.
bool IsDescendant(std::size_t candidate, std::size_t ancestor) {
  for (std::size_t slot = candidate; slot != 0;
       slot = State.windows[slot].parent) {
    if (slot == ancestor) {
      return true;
    }
  }
  return false;
}

} // namespace

// Only `alive` is tested, so a window marked `dying` still counts as live. Slot 0, the screen, is
// never reported as a window.
std::size_t LiveSlot(core::NativeWindow window) {
  const std::size_t slot = SlotOf(window);
  if (slot == 0 || slot >= State.windows.size()) {
    return 0;
  }
  return State.windows[slot].alive ? slot : 0;
}

// The pointer goes into State.windows, so it must not be kept across AddWindow, whose push_back
// may move the records.
Window *LiveWindow(core::NativeWindow window) {
  const std::size_t slot = LiveSlot(window);
  return slot == 0 ? nullptr : &State.windows[slot];
}

Window &Screen() { return State.windows[0]; }

// Keeps `pixels` at exactly width * height entries, which the drawing code relies on when it
// indexes by row. Negative sizes become 0, and old contents are lost even when the size is
// unchanged.
void SizeFramebuffer(Window &window, int width, int height) {
  window.width = width < 0 ? 0 : width;
  window.height = height < 0 ? 0 : height;
  window.pixels.assign(static_cast<std::size_t>(window.width) *
                           static_cast<std::size_t>(window.height),
                       0);
}

std::size_t AddWindow(int width, int height, std::size_t parent,
                      const std::string &className, const std::string &title,
                      bool shown) {
  Window window;
  window.alive = true;
  window.shown = shown;
  window.parent = parent;
  window.className = className;
  window.title = title;
  SizeFramebuffer(window, width, height);
  State.windows.push_back(window);
  return State.windows.size() - 1;
}

// Depth first, appending to `family`: if 2 and 4 are children of 1, and 3 is a child of 2, slot 1
// gives 1, 2, 3, 4.
void CollectFamily(std::size_t slot, std::vector<std::size_t> &family) {
  family.push_back(slot);
  for (std::size_t child = 1; child < State.windows.size(); ++child) {
    if (State.windows[child].alive && State.windows[child].parent == slot) {
      CollectFamily(child, family);
    }
  }
}

// The framebuffer keeps the size asked for, 0 included, so that the tests
// see exactly what the program asked.
core::NativeWindow CreateWindow(const core::WindowSpec &spec) {
  if (State.createFails) {
    return 0;
  }
  // A parent that is no longer live yields slot 0, making the new window top level. Scripted
  // messages without a window go to `lastCreated`.
  State.lastCreated = AddWindow(spec.width, spec.height, LiveSlot(spec.parent),
                                spec.className, spec.title, false);
  return State.lastCreated;
}

void DestroyWindow(core::NativeWindow window) {
  std::vector<std::size_t> family;
  CollectFamily(LiveSlot(window), family);
  // The family is gathered before any flag is cleared, since CollectFamily skips children that are
  // not alive.
  for (const std::size_t member : family) {
    State.windows[member].alive = false;
    State.windows[member].shown = false;
  }
}

bool WindowExists(core::NativeWindow window) { return LiveSlot(window) != 0; }

bool ShowWindow(core::NativeWindow window, bool show, bool) {
  Window *target = LiveWindow(window);
  if (target == nullptr) {
    return false;
  }
  const bool wasShown = target->shown;
  target->shown = show;
  return wasShown;
}

core::NativeWindow SetParent(core::NativeWindow child,
                             core::NativeWindow parent) {
  const bool toTopLevel = parent == 0 || parent == Desktop;
  const std::size_t childSlot = LiveSlot(child);
  const std::size_t parentSlot = toTopLevel ? 0 : LiveSlot(parent);
  // Refuses a dead child, a dead parent, and a parent inside the child's own family: with 5 under
  // 3, moving 3 under 5 would make IsDescendant loop forever.
  if (childSlot == 0 || (!toTopLevel && parentSlot == 0) ||
      (parentSlot != 0 && IsDescendant(parentSlot, childSlot))) {
    return 0;
  }
  Window &target = State.windows[childSlot];
  const std::size_t previous = target.parent;
  target.parent = parentSlot;
  // Desktop is also accepted as `parent`, so the value returned can be passed back to undo the
  // move.
  return previous == 0 ? Desktop : previous;
}

// A null class or title matches any, and the lowest slot, the earliest made, wins.
core::NativeWindow FindWindow(const char *className, const char *title) {
  for (std::size_t slot = 1; slot < State.windows.size(); ++slot) {
    const Window &window = State.windows[slot];
    if (window.alive && window.parent == 0 &&
        (className == nullptr ||
         strcasecmp(window.className.c_str(), className) == 0) &&
        (title == nullptr || strcasecmp(window.title.c_str(), title) == 0)) {
      return slot;
    }
  }
  return 0;
}

// On failure the outputs are left untouched.
bool ClientSize(core::NativeWindow window, int *width, int *height) {
  const Window *target = LiveWindow(window);
  if (target == nullptr) {
    return false;
  }
  *width = target->width;
  *height = target->height;
  return true;
}

} // namespace recording
