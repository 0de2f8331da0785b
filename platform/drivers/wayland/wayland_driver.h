// The Wayland driver's state, in one record, and what its files share. Only
// the Wayland driver's own sources include it.
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core.h"
#include "shm_buffer.h"
#include "surface.h"
#include "wayland.h"

struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zwp_keyboard_shortcuts_inhibit_manager_v1;
struct zwp_keyboard_shortcuts_inhibitor_v1;

namespace wayland {

// Where a device context draws: shared with the contexts, so that one that
// outlives its window draws nowhere rather than into freed memory.
struct Canvas {
  std::uint32_t *pixels = nullptr; // the picture's rows; null: nowhere
  int stride = 0;                  // pixels from one row to the next
  int width = 0;                   // the window's size within the picture
  int height = 0;
  // What changed since the last frame, in device pixels; empty while
  // right <= left.
  int damageLeft = 0;
  int damageTop = 0;
  int damageRight = 0;
  int damageBottom = 0;
};

// A black surface over an output other than the screen's, while a
// full-screen window is shown: nothing beneath it can take input, and what
// it gets counts as the full-screen window's.
struct OutputCover {
  SurfaceRole role;              // the same kind as the window's own
  core::NativeWindow window = 0; // the full-screen window it stands for
  std::uint32_t output = 0;      // the output's registry name
  ShmBuffer buffer;              // black, the size the compositor asked for
};

// What a shown top-level window has on the compositor: made on show,
// dropped on hide, so each show starts from a fresh surface and role.
struct ShownWindow {
  SurfaceRole role;             // a layer surface for a full-screen run
  wl_callback *frame = nullptr; // a frame asked for and not yet done
  bool fullScreen = false;      // covers the output and takes the input
  int scale = 1;                // buffer pixels per surface unit
  bool configured = false;      // a configure with a final size was acked
  bool mapped = false;          // a buffer is committed
  bool pointerSeen = false;     // the pointer has entered since the show
  std::vector<std::unique_ptr<OutputCover>> covers; // the other outputs'
};

// A window the program made: the core knows it by `id`.
struct Window {
  core::NativeWindow id = 0;
  core::NativeWindow parent = 0; // 0: top level
  std::string className;
  std::string title;
  int width = 0; // the Win32 client size, in device pixels
  int height = 0;
  Picture picture;                    // what it shows; black when made
  FramePool frames;                   // the picture's frames on the compositor
  std::shared_ptr<Canvas> canvas;     // the drawable part of `picture`
  std::unique_ptr<ShownWindow> shown; // null while hidden or a child
};

// One output as the compositor describes it.
struct Output {
  wl_output *output = nullptr;
  std::uint32_t name = 0; // the registry's global name
  int width = 0;          // the current mode, in device pixels, as shown
  int height = 0;
  int modeWidth = 0; // the current mode before the output's transform
  int modeHeight = 0;
  int transform = 0;
  int scale = 1;
  int x = 0; // its place among the outputs, in surface units
  int y = 0;
};

// Whether the full-screen run holds the keyboard (focus.cpp), from its
// show until it is hidden.
struct RunFocus {
  core::NativeWindow window = 0; // the full-screen window; 0: none shown
  // Its shortcuts held for it, where the compositor offers that.
  zwp_keyboard_shortcuts_inhibitor_v1 *inhibitor = nullptr;
  bool inhibiting = false;        // the compositor said it holds them now
  bool wasInhibiting = false;     // it ever did
  bool hadKeyboard = false;       // the keyboard entered one of its surfaces
  bool activated = false;         // its toplevel's last configure said so
  bool wasActivated = false;      // some configure ever did
  long long keyboardDeadline = 0; // when a mapped run must have had it by
  // A round trip asked once the run was mapped, null once answered: the
  // compositor has then handled the map, and any enter it made of it.
  wl_callback *mapHandled = nullptr;
  bool mapSeen = false; // that round trip came back
  bool lost = false;    // the core has heard it went
};

struct MessageBoxState; // the open message box (message_box.cpp)

// The points drawn in the current slice of time, and its end (pace.cpp).
struct Pace {
  long long sliceEnd = 0; // CLOCK_MONOTONIC, nanoseconds
  int slicePoints = 0;
};

struct WaylandState {
  wl_display *display = nullptr; // the one connection; null until made
  wl_registry *registry = nullptr;
  wl_compositor *compositor = nullptr;
  std::uint32_t compositorVersion = 0; // 4 and up has damage_buffer
  wl_shm *shm = nullptr;
  wl_seat *seat = nullptr;
  wl_keyboard *keyboard = nullptr; // while the seat has one
  wl_pointer *pointer = nullptr;   // while the seat has one
  xdg_wm_base *wmBase = nullptr;
  zwlr_layer_shell_v1 *layerShell = nullptr; // null where not offered
  std::vector<Output> outputs;               // the first stands for the screen
  // Where offered: shortcuts held for a surface with the keyboard.
  zwp_keyboard_shortcuts_inhibit_manager_v1 *shortcutsInhibit = nullptr;

  xkb_context *xkb = nullptr;
  xkb_keymap *keymap = nullptr;  // the compositor's, once it sent one
  xkb_state *keyState = nullptr; // the modifiers as last reported

  std::vector<std::unique_ptr<Window>> windows; // in the order made
  core::NativeWindow nextId = 2; // 1 is the desktop; ids are never reused

  wl_surface *keyboardFocus = nullptr; // ours, or null
  wl_surface *pointerFocus = nullptr;  // ours, or null
  std::uint32_t pointerSerial = 0;     // the last enter's, for set_cursor
  int pointerX = 0;                    // in the focused surface, device px
  int pointerY = 0;
  unsigned buttons = 0; // held, bit n for X button n
  int wheelSteps = 0;   // notches of the axis event to come

  Pace pace; // how many points the current slice of time has drawn

  RunFocus focus; // the full-screen run's hold on the keyboard

  MessageBoxState *messageBox = nullptr; // while a message box is open

  // The socket of a compositor that was there and did not answer in time,
  // kept for the start's last word when X11 cannot take over; empty else.
  std::string silentSocket;
};

extern WaylandState State;

// The desktop: the parent SetParent names for a top-level window.
constexpr core::NativeWindow DesktopId = 1;

// SetPixel counts every point it is asked for, drawn or clipped.
inline void CountPacedPoint() { ++State.pace.slicePoints; }
// How long PumpEvents waits for the pace: nothing while the slice has
// points left, else the rest of the slice (at most 4 ms), starting a new
// slice once the old one is over.
long long PaceWait();

// Ends the process with status 1 and one line: the compositor is gone.
[[noreturn]] void Lost();
// Sends what is queued, reads what arrives within `timeoutNs` (negative:
// until something does) and dispatches it; never returns on a lost
// connection.
void Wait(long long timeoutNs);
// Sends what is queued, reads what arrives within `timeoutNs` (negative:
// until something does) and dispatches it; false on a failed connection.
bool ReadEvents(wl_display *display, long long timeoutNs);
// Connects, binds the globals the listener meets and hears what they say
// of themselves, each answer within a second (handshake.cpp); false with
// nothing held when the compositor is not there or does not answer.
bool Handshake(const wl_registry_listener *listener);
// A round trip; never returns on a lost connection.
void Roundtrip();
// The output that stands for the screen, or null without one.
Output *PrimaryOutput();
long long MonotonicNs();

// Shows the window on the compositor, waiting up to 2 s for its first
// frame; false when the compositor offers no shell for it (shown.cpp).
bool Present(Window &window, bool fullScreen);
// Takes the window off the compositor; nothing for a hidden one.
void Withdraw(Window &window);
// Windows, by id or by their surface; null for none of ours.
Window *FindWindowRecord(core::NativeWindow id);
Window *WindowOfSurface(wl_surface *surface);
// Where a surface of a window is: its buffer scale and, in device pixels,
// its corner's offset from the screen's. True for the window's own
// surface, false for a cover's or none.
bool SurfacePlace(wl_surface *surface, int *scale, int *offsetX, int *offsetY);
Output *FindOutputByName(std::uint32_t name);
// Commits what changed in each shown window the compositor can take a
// frame of.
void CommitFrames();
// Points the window's canvas at its picture, within the Win32 size.
void FitCanvas(Window &window);
// Gives the window's picture the size its shown surface was configured to,
// keeping what was drawn, and marks it all changed.
void FitPicture(Window &window, int width, int height);

// Win32's mouse-key flags: the buttons held and Shift and Control.
WPARAM MouseKeys();
// The cursor over our surface hidden, when the core hides it.
void ApplyCursor();
// A keymap in the compositor's format 1, from its file.
void LoadKeymap(int fd, std::uint32_t size);
// The keysym of a key with no modifier and the first layout, as X11's
// XLookupKeysym(event, 0) gives it.
std::uint32_t PlainKeysym(std::uint32_t keycode);
bool ModifierActive(const char *name);
void BindSeatInput(std::uint32_t capabilities);
// What the keyboard and the pointer tell us (events.cpp).
extern const wl_keyboard_listener KeyboardListener;
extern const wl_pointer_listener PointerListener;

// The run's hold on the keyboard (focus.cpp): the global that offers to
// hold shortcuts, a full-screen window's show and hide, what the compositor
// says of the keyboard and the toplevel, and the core told of a loss.
bool BindFocusGlobal(wl_registry *registry, std::uint32_t name,
                     const char *interface);
void WatchFocus(const Window &window);
void StopWatchingFocus(const Window &window);
void NoteKeyboardEnter(wl_surface *surface);
// A toplevel's states, from its configure; only the run's own surface's
// count.
void NoteToplevelStates(wl_surface *surface, wl_array *states);
void CheckFocus();

// The message box's share of the input (message_box.cpp).
bool IsMessageBoxSurface(wl_surface *surface);
void MessageBoxKey(std::uint32_t keysym, bool pressed);
void MessageBoxButton(int button, bool pressed);

// The driver's entries, defined across its files, and the record of them.
#include "driver_entries.h"

} // namespace wayland
