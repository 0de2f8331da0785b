// The recording driver's framebuffer, read out as RGB rows.
#include "framebuffer.h"

#include "recording.h"

namespace trace {

std::vector<std::uint8_t> FramebufferRgb(HWND window, int width, int height) {
  // Each side is widened before it is multiplied, so the byte count is not computed in int.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3 *
                                static_cast<std::size_t>(height));
  std::size_t at = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF pixel = recording::Pixel(window, x, y);
      // COLORREF keeps red in its lowest byte, then green, then blue: 0x000080FF becomes 255, 128,
      // 0.
      rgb[at++] = static_cast<std::uint8_t>(pixel & 0xFF);
      rgb[at++] = static_cast<std::uint8_t>((pixel >> 8) & 0xFF);
      rgb[at++] = static_cast<std::uint8_t>((pixel >> 16) & 0xFF);
    }
  }
  return rgb;
}

} // namespace trace
