// The flashes a user sees of the saver on Wayland, read from the outer
// Xvfb's root.
#include "flashes.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench_loop.h"
#include "key_latency.h"
#include "wayland_bench.h"

namespace bench {

namespace {

// sRGB channel values to linear light.
std::array<double, 256> LinearTable() {
  std::array<double, 256> table = {};
  for (int i = 0; i < 256; ++i) {
    const double c = i / 255.0;
    // Dark values use the straight part of the curve, the others the power part: 10 is 0.0392 and
    // is divided by 12.92, while 11 is 0.0431 and takes the power. 0 maps to 0 and 255 to 1.
    table[static_cast<size_t>(i)] =
        c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  return table;
}

// The mean relative luminance of each region a quarter of the screen in
// area, at steps of a quarter of the screen's sides: nine regions.
std::vector<double> RegionLuminance(Display *outer) {
  static const std::array<double, 256> linear = LinearTable();
  const int w = ScreenWidth;
  const int h = ScreenHeight;
  XImage *image = XGetImage(outer, DefaultRootWindow(outer), 0, 0, w, h,
                            AllPlanes, ZPixmap);
  // An empty result tells ReportFlashes to stop sampling.
  if (image == nullptr) {
    return {};
  }
  // Sums by rows of cells a quarter of a side across, so that each region
  // is four by four... two by two cells of a 4x4 grid.
  double cells[4][4] = {};
  for (int y = 0; y < h; ++y) {
    // Rows are found through bytes_per_line, as a row may be padded. The cast relies on 32 bits
    // per pixel, with red in bits 16 to 23.
    const auto *row = reinterpret_cast<const std::uint32_t *>(
        image->data + static_cast<long>(y) * image->bytes_per_line);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t pixel = row[x];
      // The three weights add up to 1, so a white pixel counts as 1 and a black one as 0.
      const double luminance = 0.2126 * linear[(pixel >> 16) & 0xFF] +
                               0.7152 * linear[(pixel >> 8) & 0xFF] +
                               0.0722 * linear[pixel & 0xFF];
      // Integer division picks the cell: at a width of 800, x 399 falls in column 1 and x 400 in
      // column 2.
      cells[y * 4 / h][x * 4 / w] += luminance;
    }
  }
  XDestroyImage(image);
  const double regionPixels = (w / 2.0) * (h / 2.0);
  std::vector<double> regions;
  for (int top = 0; top < 3; ++top) {
    for (int left = 0; left < 3; ++left) {
      // Regions overlap, so an inner cell such as row 1, column 1 counts in four of them. This
      // catches a flash that straddles the middle of the screen.
      const double sum = cells[top][left] + cells[top][left + 1] +
                         cells[top + 1][left] + cells[top + 1][left + 1];
      regions.push_back(sum / regionPixels);
    }
  }
  return regions;
}

} // namespace

void ReportFlashes(support::WaylandSession &session,
                   const std::string &saverPath, double seconds) {
  if (access(saverPath.c_str(), X_OK) != 0) {
    std::printf("general flashes: %s not found, skipped\n", saverPath.c_str());
    return;
  }
  Display *outer = session.Outer().Connection();
  auto saver = session.Run(saverPath, {"/s"});
  if (!saver->Started()) {
    std::printf("general flashes: %s did not start\n", saverPath.c_str());
    return;
  }
  std::vector<double> peaks;
  std::vector<double> flashes;
  double brightest = 0;
  long samples = 0;
  const double start = Now();
  while (Now() - start < seconds && saver->Running()) {
    const std::vector<double> regions = RegionLuminance(outer);
    if (regions.empty()) {
      break;
    }
    ++samples;
    // The first look only sets the reference, so it can never count as a flash.
    if (peaks.empty()) {
      peaks = regions;
    }
    bool flash = false;
    for (size_t i = 0; i < regions.size(); ++i) {
      brightest = std::max(brightest, regions[i]);
      // The drop is measured from the region's peak, not from the last look, so a fall spread over
      // several looks counts too. From a peak of 0.50, a look at 0.45 changes nothing and one at
      // 0.38 is a flash. The peak then becomes 0.38, so staying dark is not counted again, and a
      // later rise lifts it anew.
      if (regions[i] <= peaks[i] - 0.1) {
        flash = true;
        peaks[i] = regions[i];
      } else {
        peaks[i] = std::max(peaks[i], regions[i]);
      }
    }
    // Several regions dropping in the same look make one flash.
    if (flash) {
      flashes.push_back(Now());
    }
  }
  const double watched = Now() - start;
  size_t most = 0;
  // A one-second window is started at each flash, as fixed seconds could split a burst. With
  // flashes at 0.0, 0.9, 1.2 and 1.5, the window from 0.0 holds two, but the one from 0.9 holds
  // three.
  for (size_t first = 0; first < flashes.size(); ++first) {
    size_t last = first;
    while (last < flashes.size() && flashes[last] < flashes[first] + 1.0) {
      ++last;
    }
    most = std::max(most, last - first);
  }
  const KeyCode key = XKeysymToKeycode(outer, XK_a);
  const double pressed = Now();
  SendKey(outer, key, true);
  SendKey(outer, key, false);
  // A status of -1 is printed when no exit status came within five seconds.
  const int status = saver->WaitForExit(std::chrono::seconds(5)).value_or(-1);
  const double ended = Now() - pressed;
  // The lower bound on the time keeps the looks per second finite if sampling ended at once.
  std::printf("general flashes of the saver over %.1f s (%ld looks, %.0f a "
              "second; brightest region %.3f): %zu in all, at most %zu in any "
              "one second (goal <= 3)\n",
              watched, samples, samples / std::max(1e-9, watched), brightest,
              flashes.size(), most);
  std::printf("then a key ended the run in %.1f ms, status %d\n", ended * 1e3,
              status);
}

} // namespace bench
