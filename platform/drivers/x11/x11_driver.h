// The X11 driver's state, in one record, and what its files share. Only
// the X11 driver's own sources include it.
#pragma once

#include <X11/Xlib.h>

#include <unordered_map>
#include <vector>

#include "core.h"
#include "x11.h"

namespace x11 {

// Where the primary monitor sits on the X screen; Windows' (0, 0) is its
// top-left corner.
struct Monitor {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Where one colour channel sits in a pixel, from the visual's mask.
struct ChannelLayout {
  unsigned long mask = 0;
  int shift = 0; // of the mask's lowest bit
  int bits = 0;  // in the mask
};
ChannelLayout LayoutOf(unsigned long mask);

// The colours a device context draws with where pixels are colormap cells.
struct Palette {
  Colormap colormap = None;
  int size = 0;        // the colormap's cells
  bool direct = false; // DirectColor: an index per channel, in these places
  ChannelLayout red;
  ChannelLayout green;
  ChannelLayout blue;
  std::unordered_map<COLORREF, unsigned long> pixels; // each colour's pixel
  std::vector<unsigned long> allocated; // cells we hold, freed at the end
  std::vector<XColor> cells; // the colormap's colours, read once it is full
};

struct X11State {
  Display *display = nullptr; // the one connection; null until opened
  unsigned long errors = 0;   // X errors seen; the handler counts, not aborts
  Monitor primary;            // the RandR primary output, or the whole screen
  Cursor blankCursor = None;  // made the first time the cursor is hidden
  Atom deleteWindow = None;   // WM_DELETE_WINDOW, the close button's message
  Window guardOwner = None;   // owns the guards' selections while we run
  // A full-screen window the server would not give the keyboard to, told
  // to the core on the next pass; None once told.
  Window keyboardRefused = None;
  // The full-screen run's window while it is shown: raised again whenever
  // another window comes over it. None for a preview or no run.
  Window keptOnTop = None;
};

extern X11State State;

Window Root();
int Screen();
Atom InternAtom(const char *name);
// The title a window manager shows: WM_NAME and _NET_WM_NAME; null is "".
void SetTitle(Window window, const char *title);

// A window's parent and children as the server has them now; false when
// the window is gone or the id names none.
struct Family {
  Window parent = None;
  std::vector<Window> children;
};
bool ReadFamily(Window window, Family &family);

// A COLORREF's pixel in a colormap: a cell allocated for it, or the nearest
// one once the colormap is full; a round trip only the first time.
void OpenPalette(Palette &palette, Colormap colormap, const Visual &visual);
unsigned long PaletteEntry(Palette &palette, COLORREF color);
// Gives back the cells the palette holds.
void ClosePalette(Palette &palette);

// The cursor our windows wear now: the blank one while it is hidden.
Cursor CurrentCursor();
// The full-screen window takes the keyboard, the pointer and the focus.
void TakeInput(Window window);
// The core hears of a keyboard grab the server refused.
void ReportRefusedKeyboard();
// The full-screen run stays above what other clients map or raise, as a
// screen saver daemon's window does; None stops it.
void KeepOnTop(Window window);
// Raises the run's window again when the event says another came over it.
void RaiseIfCovered(const XEvent &event);
// Win32 sends a window that appears under the pointer a WM_MOUSEMOVE.
void QueueMoveUnderPointer(Window window);
// Win32's mouse-key flags of an X state mask.
WPARAM MouseKeys(unsigned int state);
// An X root position in Windows' screen coordinates.
POINT ScreenPoint(int rootX, int rootY);

// The driver's entries, defined across its files, and the record of them.
#include "driver_entries.h"

} // namespace x11
