// The trace tool's command line: what a run is asked to do, read and
// checked before anything runs.
#pragma once

#include <cstdint>
#include <string>

namespace trace {

struct Options {
  std::uint32_t seed = 0;
  long width = 640;
  long height = 480;
  bool preview = false;
  long previewWidth = 0;
  long previewHeight = 0;
  std::uint64_t points = 200000;
  bool state = false;
  bool quiet = false;
  std::string png;
  std::string webp;
};

// The options of the command line; a bad one ends the process with status
// 2 and one line, --help with the usage.
Options ParseOptions(int argc, char **argv);

} // namespace trace
