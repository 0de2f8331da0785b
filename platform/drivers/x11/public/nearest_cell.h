// The colour a full colormap gives for one it has no room for: a choice
// made apart from the server, so that tests reach it without a display.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>

namespace x11 {

// The index of the cell nearest `wanted` among `count` cells, the first of
// equally near ones; 0 when there are none. Near as the eye sees it: green
// weighs most and blue least.
std::size_t NearestCell(const XColor *cells, std::size_t count,
                        const XColor &wanted);

} // namespace x11
