// Drawing over X: a device context is a drawable with its own GC. SetPixel
// runs once per point, so it converts and changes the GC colour only when
// the colour changes, and otherwise costs one buffered XDrawPoint. A
// TrueColor pixel is made from the visual's masks; on any other visual it
// is a colormap cell, which the context's palette finds and remembers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <climits>

#include "x11_driver.h"

// GDI's device context, as far as the program uses one.
struct PlatformDeviceContextTag {
  Drawable drawable = None;
  GC gc = nullptr;
  COLORREF color = 0;     // colour of the GC's foreground
  bool trueColor = false; // a pixel is made from the masks below
  x11::ChannelLayout red;
  x11::ChannelLayout green;
  x11::ChannelLayout blue;
  unsigned long opaque = 0; // bits beyond the colour ones, e.g. alpha
  x11::Palette palette;     // the colormap's cells, on other visuals
};

namespace x11 {

ChannelLayout LayoutOf(unsigned long mask) {
  ChannelLayout layout;
  layout.mask = mask;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++layout.shift;
  }
  while ((mask & 1) != 0) {
    mask >>= 1;
    ++layout.bits;
  }
  return layout;
}

} // namespace x11

namespace {

using x11::ChannelLayout;
using x11::LayoutOf;

unsigned long Channel(unsigned value, const ChannelLayout &layout) {
  const unsigned long scaled =
      layout.bits >= 8 ? static_cast<unsigned long>(value) << (layout.bits - 8)
                       : static_cast<unsigned long>(value) >> (8 - layout.bits);
  return (scaled << layout.shift) & layout.mask;
}

// 0x00BBGGRR to the visual's pixel value.
unsigned long ToPixel(HDC dc, COLORREF color) {
  if (!dc->trueColor) {
    return x11::PaletteEntry(dc->palette, color);
  }
  return Channel(color & 0xFF, dc->red) |
         Channel((color >> 8) & 0xFF, dc->green) |
         Channel((color >> 16) & 0xFF, dc->blue) | dc->opaque;
}

// The drawable's own visual and colormap: a foreign window may use others
// than the screen's default (e.g. a 32-bit visual with alpha).
void ReadVisual(HDC dc, const XWindowAttributes &attributes) {
  Display *display = x11::State.display;
  Visual *visual = DefaultVisual(display, x11::Screen());
  int depth = DefaultDepth(display, x11::Screen());
  Colormap colormap = DefaultColormap(display, x11::Screen());
  if (attributes.visual != nullptr) {
    visual = attributes.visual;
    depth = attributes.depth;
  }
  if (attributes.colormap != None) {
    colormap = attributes.colormap;
  }
  dc->trueColor = visual->c_class == TrueColor;
  if (!dc->trueColor) {
    x11::OpenPalette(dc->palette, colormap, *visual);
    return;
  }
  dc->red = LayoutOf(visual->red_mask);
  dc->green = LayoutOf(visual->green_mask);
  dc->blue = LayoutOf(visual->blue_mask);
  const unsigned long all =
      depth >= static_cast<int>(sizeof(unsigned long) * CHAR_BIT)
          ? ~0ul
          : (1ul << depth) - 1;
  dc->opaque = all & ~(dc->red.mask | dc->green.mask | dc->blue.mask);
}

bool InCoordinateRange(int x, int y) {
  // X coordinates are 16-bit; farther points would wrap onto the window.
  return x >= SHRT_MIN && x <= SHRT_MAX && y >= SHRT_MIN && y <= SHRT_MAX;
}

void Fill(HDC dc, COLORREF color, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0 || !InCoordinateRange(x, y)) {
    return;
  }
  Display *display = x11::State.display;
  if (dc->color != color) {
    XSetForeground(display, dc->gc, ToPixel(dc, color));
    dc->color = color;
  }
  XFillRectangle(
      display, dc->drawable, dc->gc, x, y,
      static_cast<unsigned>(width > USHRT_MAX ? USHRT_MAX : width),
      static_cast<unsigned>(height > USHRT_MAX ? USHRT_MAX : height));
}

} // namespace

namespace x11 {

HDC GetDC(core::NativeWindow window) {
  Display *display = State.display;
  if (display == nullptr) {
    return NULL;
  }
  const Window id =
      window == 0 ? Root()
                  : static_cast<Window>(static_cast<std::uint32_t>(window));
  // A window that is gone has no device context, as on Win32.
  XWindowAttributes attributes = {};
  if (id == None || !XGetWindowAttributes(display, id, &attributes)) {
    return NULL;
  }
  HDC dc = new PlatformDeviceContextTag;
  dc->drawable = id;
  XGCValues values = {};
  values.foreground = BlackPixel(display, Screen());
  // On the root, drawing must show over the windows on it, as on a desktop.
  values.subwindow_mode = window == 0 ? IncludeInferiors : ClipByChildren;
  values.graphics_exposures = False;
  dc->gc =
      XCreateGC(display, id,
                GCForeground | GCSubwindowMode | GCGraphicsExposures, &values);
  ReadVisual(dc, attributes);
  XSetForeground(display, dc->gc, ToPixel(dc, 0));
  dc->color = 0;
  return dc;
}

int ReleaseDC(core::NativeWindow, HDC dc) {
  if (dc == NULL) {
    return 0;
  }
  XFreeGC(State.display, dc->gc);
  ClosePalette(dc->palette);
  delete dc;
  return 1;
}

bool FillRect(HDC dc, int x, int y, int width, int height, COLORREF color) {
  if (dc == NULL) {
    return false;
  }
  Fill(dc, color, x, y, width, height);
  return true;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  if (dc == NULL) {
    return 0xFFFFFFFF;
  }
  if (dc->color != color) {
    XSetForeground(State.display, dc->gc, ToPixel(dc, color));
    dc->color = color;
  }
  if (InCoordinateRange(x, y)) {
    XDrawPoint(State.display, dc->drawable, dc->gc, x, y);
  }
  return color;
}

} // namespace x11
