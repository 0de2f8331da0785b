// GDI over X: a device context is a drawable with its own GC. SetPixel runs
// once per point, so it converts and changes the GC colour only when the
// colour changes, and otherwise costs one buffered XDrawPoint.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <climits>

#include "platform.h"
#include "x11_layer.h"

namespace {

// GDI's failure value for colours, and the white fill.
const COLORREF InvalidColor = 0xFFFFFFFF;
const DWORD Whiteness = 0x00FF0062;

// Where one colour channel sits in a TrueColor pixel.
struct ChannelLayout {
  unsigned long mask = 0;
  int shift = 0;
  int bits = 0;
};

} // namespace

// GDI's device context, as far as the program uses one.
struct PlatformDeviceContextTag {
  Drawable drawable = None;
  GC gc = nullptr;
  COLORREF color = 0; // colour of the GC's foreground
  ChannelLayout red;
  ChannelLayout green;
  ChannelLayout blue;
  unsigned long opaque = 0; // bits beyond the colour ones, e.g. alpha
};

namespace {

char BlackBrushMarker = 0;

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

unsigned long Channel(unsigned value, const ChannelLayout &layout) {
  const unsigned long scaled =
      layout.bits >= 8 ? static_cast<unsigned long>(value) << (layout.bits - 8)
                       : static_cast<unsigned long>(value) >> (8 - layout.bits);
  return (scaled << layout.shift) & layout.mask;
}

// 0x00BBGGRR to the visual's pixel value.
unsigned long ToPixel(const HDC dc, COLORREF color) {
  return Channel(color & 0xFF, dc->red) |
         Channel((color >> 8) & 0xFF, dc->green) |
         Channel((color >> 16) & 0xFF, dc->blue) | dc->opaque;
}

// The masks of the drawable's own visual: a foreign window may use another
// one than the screen's default (e.g. a 32-bit visual with alpha).
void ReadVisual(HDC dc, const XWindowAttributes &attributes) {
  Display *display = x11::Connection();
  Visual *visual = DefaultVisual(display, x11::Screen());
  int depth = DefaultDepth(display, x11::Screen());
  if (attributes.visual != nullptr) {
    visual = attributes.visual;
    depth = attributes.depth;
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
  Display *display = x11::Connection();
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

HDC WINAPI GetDC(HWND window) {
  Display *display = x11::Connection();
  if (display == nullptr) {
    return NULL;
  }
  const Window id = window == NULL ? x11::Root() : x11::WindowOf(window);
  // A window that is gone has no device context, as on Win32.
  XWindowAttributes attributes = {};
  if (id == None || !XGetWindowAttributes(display, id, &attributes)) {
    return NULL;
  }
  HDC dc = new PlatformDeviceContextTag;
  dc->drawable = id;
  XGCValues values = {};
  values.foreground = BlackPixel(display, x11::Screen());
  // On the root, drawing must show over the windows on it, as on a desktop.
  values.subwindow_mode = window == NULL ? IncludeInferiors : ClipByChildren;
  values.graphics_exposures = False;
  dc->gc =
      XCreateGC(display, id,
                GCForeground | GCSubwindowMode | GCGraphicsExposures, &values);
  ReadVisual(dc, attributes);
  XSetForeground(display, dc->gc, ToPixel(dc, 0));
  dc->color = 0;
  return dc;
}

int WINAPI ReleaseDC(HWND, HDC dc) {
  if (dc == NULL) {
    return 0;
  }
  XFreeGC(x11::Connection(), dc->gc);
  delete dc;
  return 1;
}

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  if (dc == NULL) {
    return FALSE;
  }
  switch (rop) {
  case BLACKNESS:
    Fill(dc, RGB(0, 0, 0), x, y, width, height);
    return TRUE;
  case Whiteness:
    Fill(dc, RGB(255, 255, 255), x, y, width, height);
    return TRUE;
  default:
    return FALSE;
  }
}

COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color) {
  if (dc == NULL) {
    return InvalidColor;
  }
  if (dc->color != color) {
    XSetForeground(x11::Connection(), dc->gc, ToPixel(dc, color));
    dc->color = color;
  }
  if (InCoordinateRange(x, y)) {
    XDrawPoint(x11::Connection(), dc->drawable, dc->gc, x, y);
  }
  return color;
}

HGDIOBJ WINAPI GetStockObject(int) { return &BlackBrushMarker; }
