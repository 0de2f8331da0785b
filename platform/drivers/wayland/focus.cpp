// Whether the full-screen run holds the keyboard. Where the compositor
// offers it, the run asks that its shortcuts (Alt+Tab, Super) come to us as
// ordinary keys. Whatever the compositor does anyway, the core hears when
// the run's surfaces lose the keyboard they had, when its toplevel stops
// being the activated one, when the keyboard never comes, or when the
// compositor stops holding its shortcuts: a run must not cover a window or
// a desktop that gets what the user types.
#include <cstring>

#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"
#include "surface.h"
#include "wayland_driver.h"
#include "xdg-shell-client-protocol.h"

namespace wayland {

namespace {

// How long a mapped run waits for the keyboard to enter it. Compositors
// send the enter as they handle the map; the wait ends no sooner than the
// compositor is seen to have handled it, so a busy one is not taken for a
// refusal.
const long long KeyboardWaitNs = 1000000000LL;

void MapHandled(void *, wl_callback *callback, std::uint32_t) {
  wl_callback_destroy(callback);
  State.focus.mapHandled = nullptr;
  State.focus.mapSeen = true;
}

const wl_callback_listener MapHandledListener = {.done = MapHandled};

bool KeyboardOnRun(const Window &window) {
  return State.keyboardFocus != nullptr &&
         WindowOfSurface(State.keyboardFocus) == &window;
}

// A seat without a keyboard sends nothing a hidden window could get.
bool KeyboardNeverCame(const Window &window, long long now) {
  RunFocus &focus = State.focus;
  if (focus.hadKeyboard || State.keyboard == nullptr || !window.shown->mapped) {
    return false;
  }
  if (focus.keyboardDeadline == 0) {
    focus.keyboardDeadline = now + KeyboardWaitNs;
    focus.mapHandled = wl_display_sync(State.display);
    wl_callback_add_listener(focus.mapHandled, &MapHandledListener, nullptr);
  }
  return focus.mapSeen && now >= focus.keyboardDeadline;
}

// A compositor that stops holding its shortcuts for the run does so at the
// user's word (sway's `shortcuts_inhibitor deactivate`, bound to a key):
// from then on they would act on the desktop beneath, so the run ends as at
// any key.
bool ShortcutsReleased() {
  const RunFocus &focus = State.focus;
  return focus.wasInhibiting && !focus.inhibiting;
}

bool KeyboardGone(const Window &window) {
  const RunFocus &focus = State.focus;
  return (focus.hadKeyboard && !KeyboardOnRun(window)) ||
         (focus.wasActivated && !focus.activated) || ShortcutsReleased();
}

void ShortcutsHeld(void *, zwp_keyboard_shortcuts_inhibitor_v1 *) {
  State.focus.inhibiting = true;
  State.focus.wasInhibiting = true;
}

void ShortcutsLet(void *, zwp_keyboard_shortcuts_inhibitor_v1 *) {
  State.focus.inhibiting = false;
}

const zwp_keyboard_shortcuts_inhibitor_v1_listener InhibitorListener = {
    .active = ShortcutsHeld,
    .inactive = ShortcutsLet,
};

} // namespace

bool BindFocusGlobal(wl_registry *registry, std::uint32_t name,
                     const char *interface) {
  if (std::strcmp(interface,
                  zwp_keyboard_shortcuts_inhibit_manager_v1_interface.name) !=
      0) {
    return false;
  }
  State.shortcutsInhibit =
      static_cast<zwp_keyboard_shortcuts_inhibit_manager_v1 *>(wl_registry_bind(
          registry, name, &zwp_keyboard_shortcuts_inhibit_manager_v1_interface,
          1));
  return true;
}

// Only a layer surface asks: GNOME, where the run is a toplevel, answers
// the request with a dialog over the run that takes the keyboard from it.
// There a shortcut ends the run instead, as any key does.
void WatchFocus(const Window &window) {
  State.focus = RunFocus();
  State.focus.window = window.id;
  if (State.shortcutsInhibit != nullptr && State.seat != nullptr &&
      window.shown->role.kind == RoleKind::Layer) {
    State.focus.inhibitor =
        zwp_keyboard_shortcuts_inhibit_manager_v1_inhibit_shortcuts(
            State.shortcutsInhibit, window.shown->role.surface, State.seat);
    zwp_keyboard_shortcuts_inhibitor_v1_add_listener(
        State.focus.inhibitor, &InhibitorListener, nullptr);
  }
}

void StopWatchingFocus(const Window &window) {
  if (State.focus.window != window.id) {
    return;
  }
  if (State.focus.inhibitor != nullptr) {
    zwp_keyboard_shortcuts_inhibitor_v1_destroy(State.focus.inhibitor);
  }
  if (State.focus.mapHandled != nullptr) {
    wl_callback_destroy(State.focus.mapHandled);
  }
  State.focus = RunFocus();
}

void NoteKeyboardEnter(wl_surface *surface) {
  const Window *window = WindowOfSurface(surface);
  if (window != nullptr && window->id == State.focus.window) {
    State.focus.hadKeyboard = true;
  }
}

void NoteToplevelStates(wl_surface *surface, wl_array *states) {
  const Window *window = WindowOfSurface(surface);
  if (window == nullptr || window->id != State.focus.window ||
      window->shown == nullptr || window->shown->role.surface != surface ||
      states == nullptr) {
    return;
  }
  bool activated = false;
  const std::uint32_t *state = static_cast<const std::uint32_t *>(states->data);
  const std::size_t count = states->size / sizeof(std::uint32_t);
  for (std::size_t i = 0; i < count; ++i) {
    activated = activated || state[i] == XDG_TOPLEVEL_STATE_ACTIVATED;
  }
  State.focus.activated = activated;
  State.focus.wasActivated = State.focus.wasActivated || activated;
}

void CheckFocus() {
  RunFocus &focus = State.focus;
  const Window *window = FindWindowRecord(focus.window);
  if (focus.lost || window == nullptr || window->shown == nullptr) {
    return;
  }
  if (KeyboardGone(*window) || KeyboardNeverCame(*window, MonotonicNs())) {
    focus.lost = true;
    core::KeyboardFocus(focus.window, false);
  }
}

} // namespace wayland
