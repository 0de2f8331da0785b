// The picture in the colours drawn, whatever the screen's visual: on an
// 8-bit PseudoColor screen through the colormap (the nearest cell once it
// is full), on 16-bit TrueColor through its 5-6-5 masks. The run's clock is
// frozen, so its seed is known and the trace tool tells which colours each
// pixel may show; every lit pixel must show one of them, as near as the
// screen can.
#include <signal.h>
#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "saver_test.h"

#include <X11/Xutil.h>

namespace e2e {
namespace {

constexpr int Width = 640;
constexpr int Height = 480;
// The run's clock stands at ten seconds past midnight, its seed 10000.
constexpr const char *FrozenTime = "2026-01-01 00:00:10";
constexpr const char *Seed = "10000";
// Far more points than a run draws before the test stops it.
constexpr const char *TracedPoints = "1000000";

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

Rgb FromColorref(unsigned long color) {
  return {static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
          static_cast<int>((color >> 16) & 0xFF)};
}

Rgb FromXColor(const XColor &color) {
  return {color.red >> 8, color.green >> 8, color.blue >> 8};
}

double Distance(const Rgb &a, const Rgb &b) {
  const double r = a.red - b.red;
  const double g = a.green - b.green;
  const double b2 = a.blue - b.blue;
  return std::sqrt(r * r + g * g + b2 * b2);
}

// Colours are asked for every 400 points, so past this many points the run
// has asked for more colours than an 8-bit colormap has cells.
constexpr long PointsPastTheCells = 160000;

struct Trace {
  // Every colour the trace plots at each pixel.
  std::map<std::pair<int, int>, std::set<unsigned long>> drawn;
  // A pixel first lit after PointsPastTheCells points in its pattern: once
  // it shows, the run has drawn that far. (-1, -1) when none.
  std::pair<int, int> landmark = {-1, -1};
};

Trace TraceOfTheRun() {
  Trace result;
  const std::string command = std::string(VORLANTIS_TRACE) + " --seed " + Seed +
                              " --size " + std::to_string(Width) + "x" +
                              std::to_string(Height) + " --points " +
                              TracedPoints;
  FILE *trace = popen(command.c_str(), "r");
  if (trace == nullptr) {
    return result;
  }
  std::set<std::pair<int, int>> litInPattern;
  long points = 0;
  char line[256];
  while (fgets(line, sizeof line, trace) != nullptr) {
    int x = 0;
    int y = 0;
    unsigned long color = 0;
    if (std::strncmp(line, "PatBlt", 6) == 0) {
      litInPattern.clear();
    } else if (sscanf(line, "SetPixel %d %d %lx", &x, &y, &color) == 3) {
      result.drawn[{x, y}].insert(color);
      const bool fresh = litInPattern.insert({x, y}).second;
      if (++points >= PointsPastTheCells && fresh &&
          result.landmark.first < 0 && x >= 0 && y >= 0 && x < Width &&
          y < Height) {
        result.landmark = {x, y};
      }
    }
  }
  pclose(trace);
  return result;
}

struct ColormapCase : support::NamedCase {
  int depth;
  int visualClass;
};

class ColormapTest : public ::testing::TestWithParam<ColormapCase> {
protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Started()) << "Xvfb did not start";
    display_ = server_.Connection();
    visual_ = DefaultVisual(display_, DefaultScreen(display_));
    colormap_ = DefaultColormap(display_, DefaultScreen(display_));
  }

  std::unique_ptr<SaverProcess> StartWithFrozenClock() {
    support::Launch launch;
    launch.environment = support::EnvironmentWith(server_.Name());
    // Only the time of day is held; the monotonic clock runs on.
    launch.environment.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
    launch.environment.push_back(std::string("FAKETIME=") + FrozenTime);
    launch.environment.push_back(std::string("LD_PRELOAD=") +
                                 VORLANTIS_FAKETIME);
    return std::make_unique<SaverProcess>(
        VORLANTIS_BINARY, std::vector<std::string>{"/s"}, launch);
  }

  // The colour of every pixel on the screen, through the colormap.
  std::vector<Rgb> Screenshot() {
    XImage *image = XGetImage(display_, DefaultRootWindow(display_), 0, 0,
                              Width, Height, AllPlanes, ZPixmap);
    std::vector<Rgb> shown;
    if (image == nullptr) {
      return shown;
    }
    std::map<unsigned long, Rgb> known;
    for (int y = 0; y < Height; ++y) {
      for (int x = 0; x < Width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        auto found = known.find(pixel);
        if (found == known.end()) {
          XColor color = {};
          color.pixel = pixel;
          XQueryColor(display_, colormap_, &color);
          found = known.emplace(pixel, FromXColor(color)).first;
        }
        shown.push_back(found->second);
      }
    }
    XDestroyImage(image);
    return shown;
  }

  long LitPixels() {
    long lit = 0;
    for (const Rgb &pixel : Screenshot()) {
      lit += pixel.red + pixel.green + pixel.blue > 0 ? 1 : 0;
    }
    return lit;
  }

  bool Lit(std::pair<int, int> spot) {
    XImage *image = XGetImage(display_, DefaultRootWindow(display_), spot.first,
                              spot.second, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
      return false;
    }
    XColor color = {};
    color.pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    XQueryColor(display_, colormap_, &color);
    return color.red != 0 || color.green != 0 || color.blue != 0;
  }

  // A DirectColor pixel holds the cell's index in each channel.
  std::vector<Rgb> Cells() {
    std::vector<XColor> cells(static_cast<std::size_t>(visual_->map_entries));
    for (std::size_t i = 0; i < cells.size(); ++i) {
      cells[i].pixel =
          visual_->c_class == DirectColor
              ? (Spread(i, visual_->red_mask) | Spread(i, visual_->green_mask) |
                 Spread(i, visual_->blue_mask))
              : i;
    }
    XQueryColors(display_, colormap_, cells.data(),
                 static_cast<int>(cells.size()));
    std::vector<Rgb> result;
    for (const XColor &cell : cells) {
      result.push_back(FromXColor(cell));
    }
    return result;
  }

  // As near as this screen can show the colour: within a step of each
  // channel's bits on TrueColor; on a colormap, about as near as its
  // nearest cell, whatever measure of nearness chose it.
  bool NearEnough(const Rgb &shown, const Rgb &drawn,
                  const std::vector<Rgb> &cells) {
    if (visual_->c_class == TrueColor) {
      const auto step = [](unsigned long mask) {
        int bits = 0;
        for (; mask != 0; mask >>= 1) {
          bits += static_cast<int>(mask & 1);
        }
        return (256 >> bits) + 1;
      };
      return std::abs(shown.red - drawn.red) <= step(visual_->red_mask) &&
             std::abs(shown.green - drawn.green) <= step(visual_->green_mask) &&
             std::abs(shown.blue - drawn.blue) <= step(visual_->blue_mask);
    }
    double nearest = 1e9;
    for (const Rgb &cell : cells) {
      nearest = std::min(nearest, Distance(cell, drawn));
    }
    return Distance(shown, drawn) <= 1.5 * nearest + 2;
  }

  static unsigned long Spread(unsigned long index, unsigned long mask) {
    for (unsigned long low = mask & -mask; low > 1; low >>= 1) {
      index <<= 1;
    }
    return index & mask;
  }

  support::XServer server_{Width, Height, GetParam().depth,
                           GetParam().visualClass};
  Display *display_ = nullptr;
  Visual *visual_ = nullptr;
  Colormap colormap_ = None;
};

TEST_P(ColormapTest, PointsShowTheColoursDrawn) {
  ASSERT_EQ(visual_->c_class, GetParam().visualClass)
      << "Xvfb's screen is not of the visual this case is for";
  const Trace trace = TraceOfTheRun();
  ASSERT_FALSE(trace.drawn.empty()) << "the trace tool gave no points";
  auto run = StartWithFrozenClock();
  ASSERT_TRUE(run->Started());
  ASSERT_TRUE(WaitUntil([&] { return LitPixels() >= 200; }, Patience))
      << "no points appeared on the screen";
  if (visual_->c_class != TrueColor) {
    // Past the point where the colormap has no room, so that colours taken
    // from its nearest cells are on the screen too.
    ASSERT_GE(trace.landmark.first, 0) << "the trace is too short";
    ASSERT_TRUE(WaitUntil([&] { return Lit(trace.landmark); }, Patience))
        << "the run never drew its " << PointsPastTheCells << "th point";
  }
  // Held still, so that the screen and the colormap are read as one.
  run->Signal(SIGSTOP);
  const std::vector<Rgb> shown = Screenshot();
  const std::vector<Rgb> cells =
      visual_->c_class == TrueColor ? std::vector<Rgb>{} : Cells();
  run->Signal(SIGCONT);

  long lit = 0;
  long wrong = 0;
  std::ostringstream firstWrong;
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      const Rgb &pixel = shown[static_cast<std::size_t>(y * Width + x)];
      if (pixel.red + pixel.green + pixel.blue == 0) {
        continue;
      }
      ++lit;
      const auto colours = trace.drawn.find({x, y});
      bool near = false;
      if (colours != trace.drawn.end()) {
        for (const unsigned long color : colours->second) {
          near = near || NearEnough(pixel, FromColorref(color), cells);
        }
      }
      if (!near && wrong++ == 0) {
        firstWrong << "(" << x << ", " << y << ") shows " << pixel.red << ","
                   << pixel.green << "," << pixel.blue;
      }
    }
  }
  EXPECT_GE(lit, 200);
  EXPECT_EQ(wrong, 0) << "of " << lit << " lit pixels; the first, "
                      << firstWrong.str();
  TapKey(display_, "a");
  EXPECT_TRUE(EndsWith(*run, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Visuals, ColormapTest,
    ::testing::Values(ColormapCase{{"PseudoColor8"}, 8, PseudoColor},
                      ColormapCase{{"TrueColor16"}, 16, TrueColor},
                      ColormapCase{{"TrueColor24"}, 24, TrueColor},
                      ColormapCase{{"DirectColor24"}, 24, DirectColor}),
    support::CaseName());

} // namespace
} // namespace e2e
