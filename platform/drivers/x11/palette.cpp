// Colours on a visual whose pixels are colormap cells (PseudoColor,
// StaticColor, GrayScale, StaticGray, DirectColor): a COLORREF is asked of
// the server once, and the answer remembered, so that a pass of the loop
// still costs one buffered request. A full colormap gives its nearest cell.
#include <X11/Xlib.h>

#include <climits>

#include "nearest_cell.h"
#include "x11_driver.h"

namespace x11 {

namespace {

// Enough for every colour a long run meets again; beyond it the memory of
// answers starts afresh rather than grow without end.
const std::size_t MaxRemembered = 1 << 16;

unsigned short Wide(unsigned channel) {
  return static_cast<unsigned short>(channel * 0x101);
}

XColor Requested(COLORREF color) {
  XColor wanted = {};
  wanted.red = Wide(color & 0xFF);
  wanted.green = Wide((color >> 8) & 0xFF);
  wanted.blue = Wide((color >> 16) & 0xFF);
  wanted.flags = DoRed | DoGreen | DoBlue;
  return wanted;
}

unsigned long Spread(unsigned long index, const ChannelLayout &channel) {
  return (index << channel.shift) & channel.mask;
}

// A PseudoColor pixel is the cell's index; a DirectColor one holds an index
// for each channel, and the cells of one index stand for a grey ramp.
unsigned long CellPixel(const Palette &palette, unsigned long index) {
  if (!palette.direct) {
    return index;
  }
  return Spread(index, palette.red) | Spread(index, palette.green) |
         Spread(index, palette.blue);
}

// The colormap's cells as they are now: read once, when it has no room.
void ReadCells(Palette &palette) {
  palette.cells.resize(static_cast<std::size_t>(palette.size));
  for (int i = 0; i < palette.size; ++i) {
    palette.cells[static_cast<std::size_t>(i)].pixel =
        CellPixel(palette, static_cast<unsigned long>(i));
  }
  XQueryColors(State.display, palette.colormap, palette.cells.data(),
               palette.size);
}

// A cell of our own for the colour, shared with any client that asked for
// the same; false when the colormap has no room, or we hold our share of it.
bool Allocate(Palette &palette, XColor &color) {
  if (palette.allocated.size() >= static_cast<std::size_t>(palette.size) ||
      !XAllocColor(State.display, palette.colormap, &color)) {
    return false;
  }
  palette.allocated.push_back(color.pixel);
  return true;
}

unsigned long Look(Palette &palette, COLORREF color) {
  XColor wanted = Requested(color);
  if (palette.cells.empty() && Allocate(palette, wanted)) {
    return wanted.pixel;
  }
  if (palette.cells.empty()) {
    ReadCells(palette);
  }
  if (palette.cells.empty()) {
    return BlackPixel(State.display, Screen());
  }
  return palette
      .cells[NearestCell(palette.cells.data(), palette.cells.size(), wanted)]
      .pixel;
}

} // namespace

std::size_t NearestCell(const XColor *cells, std::size_t count,
                        const XColor &wanted) {
  const auto gap = [](unsigned short a, unsigned short b) {
    const long long d = static_cast<long long>(a) - b;
    return static_cast<unsigned long long>(d * d);
  };
  std::size_t best = 0;
  unsigned long long bestDistance = ULLONG_MAX;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned long long distance = 2 * gap(cells[i].red, wanted.red) +
                                        4 * gap(cells[i].green, wanted.green) +
                                        3 * gap(cells[i].blue, wanted.blue);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void OpenPalette(Palette &palette, Colormap colormap, const Visual &visual) {
  palette.colormap = colormap;
  palette.size = visual.map_entries > 0 ? visual.map_entries : 0;
  palette.direct = visual.c_class == DirectColor;
  palette.red = LayoutOf(visual.red_mask);
  palette.green = LayoutOf(visual.green_mask);
  palette.blue = LayoutOf(visual.blue_mask);
}

unsigned long PaletteEntry(Palette &palette, COLORREF color) {
  const auto known = palette.pixels.find(color);
  if (known != palette.pixels.end()) {
    return known->second;
  }
  if (palette.pixels.size() >= MaxRemembered) {
    palette.pixels.clear();
  }
  const unsigned long pixel = Look(palette, color);
  palette.pixels.emplace(color, pixel);
  return pixel;
}

void ClosePalette(Palette &palette) {
  if (!palette.allocated.empty()) {
    XFreeColors(State.display, palette.colormap, palette.allocated.data(),
                static_cast<int>(palette.allocated.size()), 0);
  }
  palette = {};
}

} // namespace x11
