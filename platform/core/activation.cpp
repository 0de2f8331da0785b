// Activation as Win32 reports it: a full-screen window of ours becomes the
// active window when it is shown, and stops being it when the window system
// gives the keyboard to somebody else or never gives it to us. Both changes
// reach the window's procedure as Win32 sends them.
#include "state.h"

namespace core {

namespace {

// Coming in, Win32 tells the program first and then the window.
void Activate(NativeWindow window) {
  Core.activeWindow = window;
  Send(window, WM_ACTIVATEAPP, TRUE, 0);
  Send(window, WM_ACTIVATE, WA_ACTIVE, 0);
}

// Going out, the window hears it first and then the program.
void Deactivate(NativeWindow window) {
  Core.activeWindow = 0;
  Send(window, WM_ACTIVATE, WA_INACTIVE, 0);
  Send(window, WM_ACTIVATEAPP, FALSE, 0);
}

} // namespace

void NoteShown(const OwnWindow &window) {
  if (window.shown && window.fullScreen && Core.activeWindow != window.id) {
    Activate(window.id);
  } else if (!window.shown && Core.activeWindow == window.id) {
    Deactivate(window.id);
  }
}

void NoteDestroying(NativeWindow window) {
  if (Core.activeWindow == window) {
    Deactivate(window);
  }
}

void KeyboardFocus(NativeWindow window, bool held) {
  const OwnWindow *own = FindOwn(window);
  if (own == nullptr || own->destroying) {
    return;
  }
  if (held && own->shown && own->fullScreen && Core.activeWindow != window) {
    Activate(window);
  } else if (!held && Core.activeWindow == window) {
    Deactivate(window);
  }
}

} // namespace core
