// Input over Wayland: the seat's keyboard and pointer, the compositor's
// keymap, the modifiers, and the cursor hidden over our surfaces.
#include <sys/mman.h>

#include <cstring>

#include "wayland_driver.h"

namespace wayland {

namespace {

void SeatCapabilities(void *, wl_seat *, std::uint32_t capabilities) {
  BindSeatInput(capabilities);
}

void SeatName(void *, wl_seat *, const char *) {}

const wl_seat_listener SeatListener = {
    .capabilities = SeatCapabilities,
    .name = SeatName,
};

} // namespace

// Called first with no capabilities, to listen to the seat; then as the
// seat's devices come and go.
void BindSeatInput(std::uint32_t capabilities) {
  if (capabilities == 0 && State.keyboard == nullptr &&
      State.pointer == nullptr) {
    wl_seat_add_listener(State.seat, &SeatListener, nullptr);
    return;
  }
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (keyboard && State.keyboard == nullptr) {
    State.keyboard = wl_seat_get_keyboard(State.seat);
    wl_keyboard_add_listener(State.keyboard, &KeyboardListener, nullptr);
  } else if (!keyboard && State.keyboard != nullptr) {
    wl_keyboard_destroy(State.keyboard);
    State.keyboard = nullptr;
    State.keyboardFocus = nullptr;
  }
  if (pointer && State.pointer == nullptr) {
    State.pointer = wl_seat_get_pointer(State.seat);
    wl_pointer_add_listener(State.pointer, &PointerListener, nullptr);
  } else if (!pointer && State.pointer != nullptr) {
    wl_pointer_destroy(State.pointer);
    State.pointer = nullptr;
    State.pointerFocus = nullptr;
  }
}

void LoadKeymap(int fd, std::uint32_t size) {
  if (State.xkb == nullptr || size == 0) {
    return;
  }
  void *text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (text == MAP_FAILED) {
    return;
  }
  const char *keys = static_cast<const char *>(text);
  xkb_keymap *keymap = xkb_keymap_new_from_buffer(
      State.xkb, keys, strnlen(keys, size), XKB_KEYMAP_FORMAT_TEXT_V1,
      XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap == nullptr) {
    return;
  }
  xkb_state *keyState = xkb_state_new(keymap);
  if (keyState == nullptr) {
    xkb_keymap_unref(keymap);
    return;
  }
  if (State.keyState != nullptr) {
    xkb_state_unref(State.keyState);
  }
  if (State.keymap != nullptr) {
    xkb_keymap_unref(State.keymap);
  }
  State.keymap = keymap;
  State.keyState = keyState;
}

std::uint32_t PlainKeysym(std::uint32_t keycode) {
  if (State.keymap == nullptr) {
    return 0;
  }
  const xkb_keysym_t *symbols = nullptr;
  const int count =
      xkb_keymap_key_get_syms_by_level(State.keymap, keycode, 0, 0, &symbols);
  return count > 0 ? symbols[0] : 0;
}

bool ModifierActive(const char *name) {
  return State.keyState != nullptr &&
         xkb_state_mod_name_is_active(State.keyState, name,
                                      XKB_STATE_MODS_EFFECTIVE) > 0;
}

WPARAM MouseKeys() {
  WPARAM keys = 0;
  keys |= (State.buttons & (1u << 1)) != 0 ? core::MkLeft : 0;
  keys |= (State.buttons & (1u << 2)) != 0 ? core::MkMiddle : 0;
  keys |= (State.buttons & (1u << 3)) != 0 ? core::MkRight : 0;
  keys |= ModifierActive(XKB_MOD_NAME_SHIFT) ? core::MkShift : 0;
  keys |= ModifierActive(XKB_MOD_NAME_CTRL) ? core::MkControl : 0;
  return keys;
}

// A pointer with no cursor surface shows nothing over ours. The serial is
// the last enter's, so this holds for the surface the pointer is on now.
void ApplyCursor() {
  if (State.pointer != nullptr && State.pointerFocus != nullptr &&
      core::CursorHidden()) {
    wl_pointer_set_cursor(State.pointer, State.pointerSerial, nullptr, 0, 0);
  }
}

// Hiding reaches the surface the pointer is on now and every later enter;
// showing it again is left to the compositor's own cursor on the next
// enter, as this driver carries no cursor theme.
void ShowPointer(bool) {
  if (State.display == nullptr) {
    return;
  }
  ApplyCursor();
  wl_display_flush(State.display);
}

} // namespace wayland
