// vorlantis-kick-range: runs the renderer on the recording driver over many
// seeds and prints how far the argument of the kick's sine reaches, which
// is the range over which the sine's accuracy matters. Run by hand.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pattern_math.h"
#include "recording.h"
#include "renderer.h"

namespace {

struct Settings {
  std::uint32_t seeds = 1000;
  std::uint32_t patterns = 4;
  int width = 640;
  int height = 480;
  int previewWidth = 0;
  int previewHeight = 0;
};

// The largest argument seen, and where, so that a trace can show it again.
struct Reach {
  long double argument = 0;
  std::uint32_t seed = 0;
  std::uint32_t pattern = 0;
  std::uint64_t steps = 0;
  std::uint64_t patterns = 0;
  // Steps whose argument reaches 2^k or more, for k up to 40.
  std::uint64_t atLeast[41] = {};
};

[[noreturn]] void Usage() {
  std::fprintf(stderr, "usage: vorlantis-kick-range [--seeds N] [--patterns N] "
                       "[--size WxH] [--preview WxH]\n");
  std::exit(2);
}

void ReadSize(const char *text, int &width, int &height) {
  if (std::sscanf(text, "%dx%d", &width, &height) != 2 || width <= 0 ||
      height <= 0) {
    Usage();
  }
}

Settings ReadSettings(int argc, char **argv) {
  Settings settings;
  for (int index = 1; index < argc; index += 2) {
    if (index + 1 >= argc) {
      Usage();
    }
    const std::string option = argv[index];
    const char *value = argv[index + 1];
    if (option == "--seeds") {
      settings.seeds =
          static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
    } else if (option == "--patterns") {
      settings.patterns =
          static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
    } else if (option == "--size") {
      ReadSize(value, settings.width, settings.height);
    } else if (option == "--preview") {
      ReadSize(value, settings.previewWidth, settings.previewHeight);
    } else {
      Usage();
    }
  }
  if (settings.seeds == 0 || settings.seeds > 86400000) {
    Usage();
  }
  return settings;
}

// The argument the next step hands the sine, computed as the step does.
void Note(Reach &reach, std::uint32_t seed, std::uint32_t pattern) {
  const long double argument = static_cast<long double>(
      Abs(Renderer.Frequency * Renderer.PosX + KickPhase));
  for (int k = 0; k <= 40 && argument >= std::ldexp(1.0L, k); ++k) {
    ++reach.atLeast[k];
  }
  if (argument > reach.argument) {
    reach.argument = argument;
    reach.seed = seed;
    reach.pattern = pattern;
  }
  ++reach.steps;
}

// The window every run draws into: one for all seeds, as a framebuffer the
// size of a large screen takes longer to make than a pattern to draw.
HWND MakeWindow(const Settings &settings) {
  recording::Reset();
  recording::SetDrawing(false);
  recording::SetLogging(false);
  recording::SetScreenSize(settings.width, settings.height);
  if (settings.previewWidth > 0) {
    return recording::AddForeignWindow(settings.previewWidth,
                                       settings.previewHeight);
  }
  return recording::AddForeignWindow(settings.width, settings.height);
}

// One seed's first patterns, as a run started at that time of day draws
// them.
void RunSeed(const Settings &settings, HWND window, std::uint32_t seed,
             Reach &reach) {
  recording::SetTimeOfDay(seed);
  Renderer.SaverMode = settings.previewWidth > 0 ? "P" : "S";
  StartSaver(window, settings.width, settings.height);
  for (std::uint32_t pattern = 0; pattern < settings.patterns; ++pattern) {
    do {
      if (Renderer.PointCount < PointsPerPattern) {
        Note(reach, seed, pattern);
      }
      PlotNextPoint();
    } while (Renderer.PointCount != 0);
    ++reach.patterns;
  }
  StopSaver();
}

} // namespace

int main(int argc, char **argv) {
  const Settings settings = ReadSettings(argc, argv);
  Reach reach;
  const HWND window = MakeWindow(settings);
  const std::uint32_t stride = 86400000 / settings.seeds;
  for (std::uint32_t index = 0; index < settings.seeds; ++index) {
    RunSeed(settings, window, index * stride, reach);
  }
  std::printf("%" PRIu64 " patterns, %" PRIu64
              " steps; largest |argument| %.6Lg (seed %" PRIu32
              ", pattern %" PRIu32 ")\n",
              reach.patterns, reach.steps, reach.argument, reach.seed,
              reach.pattern + 1);
  for (int k = 0; k <= 40 && reach.atLeast[k] != 0; ++k) {
    std::printf("  |argument| >= 2^%d: %" PRIu64 " steps\n", k,
                reach.atLeast[k]);
  }
  return 0;
}
