// MessageBoxA over plain Xlib: a small fixed-size dialog with the text and
// one OK button, centred on the primary monitor. It runs its own modal loop
// and takes only its own window's events, so input meant for other windows
// stays queued for the message loop.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

#include "x11_driver.h"

namespace {

const int Margin = 16;
const int ButtonMinWidth = 80;
const int ButtonPadding = 8;
const int MinBoxWidth = 200;

// The same shape serves two origins: the dialog's place is in root coordinates, the button's in
// coordinates of the dialog window.
struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Everything the dialog needs while it is open; freed in one place.
struct Box {
  Display *display = nullptr;
  Window window = None;
  GC gc = nullptr;
  XFontStruct *font = nullptr;
  // Set only for a font opened by XLoadQueryFont. It decides whether fid may go into a GC and how
  // the font is released, since the metrics XQueryFont gives for a GC carry that GC's id in fid,
  // not a font's.
  bool fontLoaded = false;
  unsigned long foreground = 0;
  unsigned long background = 0;
  unsigned long buttonFace = 0;
  std::vector<std::string> lines;
  Area button;
  int width = 0;
  int height = 0;
  // Whether the latest button press was Button1 inside OK; the release that follows counts as a
  // click only then.
  bool buttonPressed = false;
};

// There is at least one line, even for null or empty text, so the layout keeps room for one.
// Carriage returns are dropped and each newline opens a line: "a\r\nb\n" gives "a", "b" and an
// empty third.
std::vector<std::string> SplitLines(const char *text) {
  std::vector<std::string> lines(1);
  for (const char *c = text ? text : ""; *c != '\0'; ++c) {
    if (*c == '\n') {
      lines.emplace_back();
    } else if (*c != '\r') {
      lines.back().push_back(*c);
    }
  }
  return lines;
}

// The core "fixed" font exists on practically every server; if even that
// is missing the default GC's font still has metrics we can query.
void LoadFont(Box &box) {
  // Tried in order of preference; the last pattern matches whatever font the server has.
  const char *const names[] = {"-misc-fixed-medium-r-normal--13-*-*-*-*-*-*-*",
                               "fixed", "*"};
  for (const char *name : names) {
    box.font = XLoadQueryFont(box.display, name);
    if (box.font != nullptr) {
      box.fontLoaded = true;
      return;
    }
  }
  const GC defaultGc = DefaultGC(box.display, DefaultScreen(box.display));
  // This too may give null, so the code that measures or draws text has fixed numbers to fall back
  // on: a line of 13 pixels, 10 of them ascent, and 7 for each character.
  box.font = XQueryFont(box.display, XGContextFromGC(defaultGc));
}

int LineHeight(const Box &box) {
  return box.font ? box.font->ascent + box.font->descent : 13;
}

int TextWidth(const Box &box, const std::string &text) {
  if (box.font == nullptr) {
    return static_cast<int>(text.size()) * 7;
  }
  return XTextWidth(box.font, text.c_str(), static_cast<int>(text.size()));
}

unsigned long NamedColour(Display *display, const char *name,
                          unsigned long fallback) {
  XColor exact = {};
  XColor onScreen = {};
  const Colormap map = DefaultColormap(display, DefaultScreen(display));
  // A cell may be refused, for example on a full colormap, and the caller's fallback pixel keeps
  // the dialog drawable. The pixel used is that of the colour the screen can show, not of the
  // exact one in the server's database.
  if (XAllocNamedColor(display, map, name, &onScreen, &exact) == 0) {
    return fallback;
  }
  return onScreen.pixel;
}

// Needs the lines and the font in place, and gives the size CreateBox makes the window with. Lines
// are not wrapped, so the longest one sets the width. With no font, two lines of at most 30
// characters give a text width of 210 and a box of 242 by 103 (16 + 26 + 16 + 29 + 16), with an 80
// by 29 button at 81, 58.
void Layout(Box &box) {
  int textWidth = 0;
  for (const std::string &line : box.lines) {
    textWidth = std::max(textWidth, TextWidth(box, line));
  }
  const int lineHeight = LineHeight(box);
  box.button.width =
      std::max(ButtonMinWidth, TextWidth(box, "OK") + 4 * ButtonPadding);
  box.button.height = lineHeight + 2 * ButtonPadding;
  box.width = std::max(
      {MinBoxWidth, textWidth + 2 * Margin, box.button.width + 2 * Margin});
  const int textHeight = lineHeight * static_cast<int>(box.lines.size());
  box.height = Margin + textHeight + Margin + box.button.height + Margin;
  box.button.x = (box.width - box.button.width) / 2;
  box.button.y = box.height - Margin - box.button.height;
}

// A dialog that cannot be resized, asks for focus and lets the window
// manager's close button dismiss it.
void SetWindowManagerHints(const Box &box, const Area &place,
                           core::NativeWindow owner) {
  XSizeHints *size = XAllocSizeHints();
  size->flags = USPosition | PPosition | PMinSize | PMaxSize;
  size->x = place.x;
  size->y = place.y;
  // Equal minimum and maximum sizes are how a window manager learns that the window has a fixed
  // size.
  size->min_width = size->max_width = box.width;
  size->min_height = size->max_height = box.height;
  XSetWMNormalHints(box.display, box.window, size);
  XFree(size);

  XWMHints *hints = XAllocWMHints();
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = NormalState;
  XSetWMHints(box.display, box.window, hints);
  XFree(hints);

  Atom deleteWindow = x11::InternAtom("WM_DELETE_WINDOW");
  XSetWMProtocols(box.display, box.window, &deleteWindow, 1);

  Atom dialog = x11::InternAtom("_NET_WM_WINDOW_TYPE_DIALOG");
  // Format 32 means an array of C longs to Xlib, whatever their size in memory, so an Atom can be
  // passed as it is.
  XChangeProperty(
      box.display, box.window, x11::InternAtom("_NET_WM_WINDOW_TYPE"), XA_ATOM,
      32, PropModeReplace, reinterpret_cast<unsigned char *>(&dialog), 1);

  if (owner != 0) {
    XSetTransientForHint(box.display, box.window, static_cast<Window>(owner));
  }
}

bool CreateBox(Box &box, core::NativeWindow owner, const char *caption) {
  // The monitor's own offset is added, as root coordinates span all monitors. On one of 1920 by
  // 1080 at 0, 0 a box of 242 by 103 goes to 839, 488.
  const x11::Monitor &monitor = x11::State.primary;
  const Area place = {monitor.x + (monitor.width - box.width) / 2,
                      monitor.y + (monitor.height - box.height) / 2, box.width,
                      box.height};
  box.window = XCreateSimpleWindow(box.display, x11::Root(), place.x, place.y,
                                   static_cast<unsigned>(box.width),
                                   static_cast<unsigned>(box.height), 1,
                                   box.foreground, box.background);
  if (box.window == None) {
    return false;
  }
  // Selected before the window is mapped; otherwise the first Expose and the MapNotify that brings
  // the focus could be missed, and the dialog would stay blank.
  XSelectInput(box.display, box.window,
               ExposureMask | KeyPressMask | ButtonPressMask |
                   ButtonReleaseMask | StructureNotifyMask);
  x11::SetTitle(box.window, caption);
  SetWindowManagerHints(box, place, owner);
  box.gc = XCreateGC(box.display, box.window, 0, nullptr);
  // Without a loaded font the GC keeps its default one, as there is no font id to set.
  if (box.font != nullptr && box.fontLoaded) {
    XSetFont(box.display, box.gc, box.font->fid);
  }
  return true;
}

void DrawCentred(const Box &box, const Area &area, const std::string &text) {
  const int x = area.x + (area.width - TextWidth(box, text)) / 2;
  const int ascent = box.font ? box.font->ascent : 10;
  // XDrawString takes the baseline, not the top of the text, hence the ascent. In a button 29 high
  // with a 13 pixel line and an ascent of 10, the baseline is 8 + 10 = 18 below the button's top.
  const int y = area.y + (area.height - LineHeight(box)) / 2 + ascent;
  XDrawString(box.display, box.window, box.gc, x, y, text.c_str(),
              static_cast<int>(text.size()));
}

void DrawButton(const Box &box) {
  const Area &b = box.button;
  XSetForeground(box.display, box.gc, box.buttonFace);
  XFillRectangle(box.display, box.window, box.gc, b.x, b.y,
                 static_cast<unsigned>(b.width),
                 static_cast<unsigned>(b.height));
  XSetForeground(box.display, box.gc, box.foreground);
  // The double frame marks the default button, the one Return presses.
  XDrawRectangle(box.display, box.window, box.gc, b.x, b.y,
                 static_cast<unsigned>(b.width - 1),
                 static_cast<unsigned>(b.height - 1));
  // XDrawRectangle covers one pixel more than the width and height it is given. For a button 80
  // wide the outer frame takes 79 and covers columns 0 to 79; the inner one starts at 1, takes 77
  // and covers 1 to 78.
  XDrawRectangle(box.display, box.window, box.gc, b.x + 1, b.y + 1,
                 static_cast<unsigned>(b.width - 3),
                 static_cast<unsigned>(b.height - 3));
  DrawCentred(box, b, "OK");
}

void Draw(const Box &box) {
  XClearWindow(box.display, box.window);
  // A new GC does not start with our text colour, so it is set before the first line is drawn.
  XSetForeground(box.display, box.gc, box.foreground);
  const int lineHeight = LineHeight(box);
  const int ascent = box.font ? box.font->ascent : 10;
  int y = Margin + ascent;
  for (const std::string &line : box.lines) {
    const int x = (box.width - TextWidth(box, line)) / 2;
    XDrawString(box.display, box.window, box.gc, x, y, line.c_str(),
                static_cast<int>(line.size()));
    y += lineHeight;
  }
  DrawButton(box);
  XFlush(box.display);
}

bool InsideButton(const Box &box, int x, int y) {
  const Area &b = box.button;
  // The right and bottom edges are outside: a button 80 wide at 81 takes x from 81 to 160.
  return x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
}

// A Win32 message box closes on Alt+F4 too; with no window manager
// nothing else would close it.
bool IsDismissKey(XKeyEvent &key) {
  // Index 0 is the key's symbol without modifiers, so Shift or Caps Lock does not change the
  // answer.
  const KeySym symbol = XLookupKeysym(&key, 0);
  const bool altF4 = symbol == XK_F4 && (key.state & Mod1Mask) != 0;
  return symbol == XK_Return || symbol == XK_KP_Enter || symbol == XK_space ||
         symbol == XK_Escape || altF4;
}

bool IsCloseRequest(const XClientMessageEvent &message) {
  // Other protocols arrive under the same message type, so the first data word must name the close
  // request as well.
  return message.message_type == x11::InternAtom("WM_PROTOCOLS") &&
         static_cast<Atom>(message.data.l[0]) ==
             x11::InternAtom("WM_DELETE_WINDOW");
}

// Without a window manager nobody gives the dialog the focus, and Return
// must still reach it.
void TakeFocus(const Box &box) {
  XSetInputFocus(box.display, box.window, RevertToParent, CurrentTime);
  XFlush(box.display);
}

// Handles one event of the dialog; true once the user has dismissed it.
bool HandleEvent(Box &box, XEvent &event) {
  switch (event.type) {
  case Expose:
    // One exposure may come as several events, with count telling how many follow; the whole
    // dialog is redrawn once, at the last.
    if (event.xexpose.count == 0) {
      Draw(box);
    }
    return false;
  case MapNotify:
    // Not sooner: the server refuses the focus to a window that is not viewable.
    TakeFocus(box);
    return false;
  case KeyPress:
    return IsDismissKey(event.xkey);
  case ButtonPress:
    // Every press rewrites the flag, so one outside the button, or with another mouse button,
    // cancels an earlier one.
    box.buttonPressed = event.xbutton.button == Button1 &&
                        InsideButton(box, event.xbutton.x, event.xbutton.y);
    return false;
  case ButtonRelease:
    // As with usual buttons, a press on OK can still be taken back by releasing elsewhere. The
    // release reaches this window even then, because X grabs the pointer for it while a button is
    // down.
    return event.xbutton.button == Button1 && box.buttonPressed &&
           InsideButton(box, event.xbutton.x, event.xbutton.y);
  case ClientMessage:
    return IsCloseRequest(event.xclient);
  case DestroyNotify:
    // Someone else closed it; there is nothing left to wait for.
    box.window = None;
    return true;
  default:
    return false;
  }
}

// Xlib runs this while it holds its event queue, so it must only compare and must not call Xlib
// itself.
Bool IsEventOfWindow(Display *, XEvent *event, XPointer window) {
  return event->xany.window == *reinterpret_cast<Window *>(window);
}

void RunModalLoop(Box &box) {
  Window window = box.window;
  bool dismissed = false;
  while (!dismissed) {
    XEvent event = {};
    // Blocks until an event of this window comes and leaves the others queued in their order.
    XIfEvent(box.display, &event, IsEventOfWindow,
             reinterpret_cast<XPointer>(&window));
    dismissed = HandleEvent(box, event);
  }
}

// Also drops what is still queued for the window, so the message loop
// never meets events of a window it does not know.
void DestroyBox(Box &box) {
  // Each part is checked on its own, so this also serves a box that CreateBox gave up on. The
  // window is None too when DestroyNotify was handled, and must not be destroyed twice.
  if (box.gc != nullptr) {
    XFreeGC(box.display, box.gc);
  }
  if (box.font != nullptr) {
    if (box.fontLoaded) {
      XFreeFont(box.display, box.font);
    } else {
      XFreeFontInfo(nullptr, box.font, 0);
    }
  }
  if (box.window == None) {
    return;
  }
  Window window = box.window;
  XDestroyWindow(box.display, window);
  // The round trip brings in the last events, the DestroyNotify among them, so that the loop below
  // finds them all; False keeps the events of other windows.
  XSync(box.display, False);
  XEvent event = {};
  while (XCheckIfEvent(box.display, &event, IsEventOfWindow,
                       reinterpret_cast<XPointer>(&window))) {
  }
}

} // namespace

namespace x11 {

// The style flags are ignored: there is one button, and every way of closing the dialog, Escape
// and the close button included, gives IDOK. 0 means that it was not shown, for want of a display
// or a window.
int MessageBox(core::NativeWindow owner, const char *text, const char *caption,
               UINT) {
  Box box;
  box.display = x11::State.display;
  if (box.display == nullptr) {
    return 0;
  }
  const int screen = DefaultScreen(box.display);
  box.foreground = BlackPixel(box.display, screen);
  box.background =
      NamedColour(box.display, "gray90", WhitePixel(box.display, screen));
  box.buttonFace =
      NamedColour(box.display, "gray80", WhitePixel(box.display, screen));
  // The order matters: the font measures the lines, the layout needs both, and the window is
  // created at the size the layout found.
  box.lines = SplitLines(text);
  LoadFont(box);
  Layout(box);
  if (!CreateBox(box, owner, caption)) {
    DestroyBox(box);
    return 0;
  }
  XMapRaised(box.display, box.window);
  XFlush(box.display);
  RunModalLoop(box);
  DestroyBox(box);
  return IDOK;
}

} // namespace x11
