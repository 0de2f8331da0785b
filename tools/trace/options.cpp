// Reading the trace tool's command line.
#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "output_file.h"
#include "webp_animation.h"

namespace trace {

namespace {

constexpr int UsageError = 2;
// The usage text and the message in ReadSize spell this number out, so all three must change
// together.
constexpr long MaxSide = 16384;

// Callers rely on this not returning: ReadSize uses the pointer to the 'x' right after its null
// check.
[[noreturn]] void Fail(const char *option, const char *problem) {
  std::fprintf(stderr, "vorlantis-trace: %s: %s\n", option, problem);
  std::exit(UsageError);
}

const char *const Usage =
    "usage: vorlantis-trace [--seed MS] [--size WxH] [--preview WxH] "
    "[--points N]\n"
    "                       [--state] [--quiet] [--png FILE] [--webp FILE]\n"
    "\n"
    "Runs the pattern renderer on a recording of the platform and prints its\n"
    "drawing calls, one line each, with every pattern's parameters.\n"
    "\n"
    "  --seed MS      milliseconds since midnight that seed the run, 0 to\n"
    "                 86399999 (default 0)\n"
    "  --size WxH     the screen's size, each side 0 to 16384 (default "
    "640x480)\n"
    "  --preview WxH  a preview into a window of this size, each side 0 to "
    "16384;\n"
    "                 one at least the screen's size draws at the "
    "full-screen\n"
    "                 scale (default: a full-screen run)\n"
    "  --points N     points to plot, 0 to 1000000000000 (default 200000)\n"
    "  --state        after every point, a line with the count and the orbit\n"
    "                 point\n"
    "  --quiet        no SetPixel and no state lines: only the other calls "
    "and\n"
    "                 the pattern lines\n"
    "  --png FILE     the picture at the end, as a PNG\n"
    "  --webp FILE    the drawing as it grows, as a lossless WebP animation "
    "that\n"
    "                 loops: a frame every 8000 points, 25 frames a second; "
    "at\n"
    "                 most 16383 pixels a side and 8000000000 points\n"
    "  -h, --help     this text\n"
    "\n"
    "Exit status: 0 done, 1 a file or the output could not be written, 2 a "
    "bad\n"
    "option.\n";

// Decimal digits only, no sign, at most `limit`.
bool ReadCount(const char *text, std::uint64_t limit, std::uint64_t &value) {
  // Without this check an empty string would pass as 0, as in "x480".
  if (*text == '\0') {
    return false;
  }
  std::uint64_t result = 0;
  for (const char *digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') {
      return false;
    }
    result = result * 10 + static_cast<std::uint64_t>(*digit - '0');
    // Checked after each digit, so result is within the limit before the next multiplication and
    // cannot wrap with the limits used here. With limit 16384, "16385" goes from 1638 to 16385 and
    // is refused.
    if (result > limit) {
      return false;
    }
  }
  // Written only on success; a refused text leaves the caller's value alone.
  value = result;
  return true;
}

void ReadSize(const char *option, const char *text, long &width, long &height) {
  // The first 'x' splits the text: "640x480" gives 640 and 480. In "640x480x2" the second one
  // falls into the height, where ReadCount refuses it.
  const char *cross = std::strchr(text, 'x');
  if (cross == nullptr) {
    Fail(option, "expected WIDTHxHEIGHT");
  }
  const std::string left(text, cross);
  std::uint64_t w = 0;
  std::uint64_t h = 0;
  if (!ReadCount(left.c_str(), MaxSide, w) ||
      !ReadCount(cross + 1, MaxSide, h)) {
    Fail(option, "expected WIDTHxHEIGHT, each 0 to 16384");
  }
  width = static_cast<long>(w);
  height = static_cast<long>(h);
}

// Moves the caller's index onto the value, so that the loop in ParseOptions steps past it. The
// value is not examined: "--png --quiet" names a file "--quiet".
const char *ValueOf(int argc, char **argv, int &index) {
  if (index + 1 >= argc) {
    Fail(argv[index], "missing value");
  }
  ++index;
  return argv[index];
}

// Each file option once: a second would silently replace the first.
void ReadFileName(const char *option, const char *text, std::string &name) {
  // A name that is not empty marks the option as already given, which works because an empty one
  // is refused below.
  if (!name.empty()) {
    Fail(option, "given twice");
  }
  name = text;
  if (name.empty()) {
    Fail(option, "expected a file name");
  }
}

// Refuses files that would overwrite each other, and a drawing larger than
// WebP can hold: the preview window's size, or the screen's.
void CheckOutputs(const Options &options) {
  if (!options.png.empty() && !options.webp.empty() &&
      SameFile(options.png, options.webp)) {
    Fail("--webp", "names the same file as --png");
  }
  // The limits below are WebP's alone; a side of 16384 is accepted when no animation is asked for.
  if (options.webp.empty()) {
    return;
  }
  const long width = options.preview ? options.previewWidth : options.width;
  const long height = options.preview ? options.previewHeight : options.height;
  if (width > MaxWebpSide || height > MaxWebpSide) {
    Fail(options.preview ? "--preview" : "--size",
         "WebP holds at most 16383 pixels a side");
  }
  // At 8000 points a frame and 25 frames a second, 8000000000 points make 1000000 frames, or
  // 40000000 milliseconds.
  if (options.points > MaxAnimatedPoints) {
    Fail("--webp", "at most 8000000000 points");
  }
}

} // namespace

Options ParseOptions(int argc, char **argv) {
  Options options;
  for (int index = 1; index < argc; ++index) {
    const std::string option = argv[index];
    std::uint64_t number = 0;
    if (option == "--seed") {
      // The limit is one less than the 86400000 milliseconds of a day, and fits the 32-bit seed.
      if (!ReadCount(ValueOf(argc, argv, index), 86399999, number)) {
        Fail("--seed", "expected milliseconds since midnight, 0 to 86399999");
      }
      options.seed = static_cast<std::uint32_t>(number);
    } else if (option == "--size") {
      ReadSize("--size", ValueOf(argc, argv, index), options.width,
               options.height);
    } else if (option == "--preview") {
      // A flag of its own, as 0x0 is a valid preview size and the sizes alone could not tell
      // whether one was asked for.
      options.preview = true;
      ReadSize("--preview", ValueOf(argc, argv, index), options.previewWidth,
               options.previewHeight);
    } else if (option == "--points") {
      if (!ReadCount(ValueOf(argc, argv, index), 1000000000000ULL, number)) {
        Fail("--points", "expected a count, 0 to 1000000000000");
      }
      options.points = number;
    } else if (option == "--state") {
      options.state = true;
    } else if (option == "--quiet") {
      options.quiet = true;
    } else if (option == "--png") {
      ReadFileName("--png", ValueOf(argc, argv, index), options.png);
    } else if (option == "--webp") {
      ReadFileName("--webp", ValueOf(argc, argv, index), options.webp);
    } else if (option == "--help" || option == "-h") {
      // Ends the run at once, so later arguments are not read, though a bad one before it has
      // already failed. The flush makes a failed write show in the exit status.
      std::fputs(Usage, stdout);
      std::exit(std::fflush(stdout) == 0 ? 0 : 1);
    } else {
      Fail(argv[index], "unknown option");
    }
  }
  // Waits until the whole line is read, because the options may come in any order: --webp can
  // precede the --size or --preview that it is checked against.
  CheckOutputs(options);
  return options;
}

} // namespace trace
