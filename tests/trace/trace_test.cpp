// Runs vorlantis-trace and recomputes every plotted pixel and every state
// line from the pattern and state lines before it, with the step formulas.
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "named_case.h"
#include "pattern_math.h"

namespace {

// The command that runs the tool: under an emulator where it is cross-built.
std::string TracePath() {
  return std::string(VORLANTIS_TRACE_RUNNER) + VORLANTIS_TRACE_PATH;
}

struct TraceRun {
  std::vector<std::string> lines;
  int status = -1;
};

TraceRun Trace(const std::string &arguments) {
  TraceRun run;
  const std::string command = TracePath() + " " + arguments + " 2>/dev/null";
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return run;
  }
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    line[std::strcspn(line, "\n")] = '\0';
    run.lines.emplace_back(line);
  }
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool StartsWith(const std::string &line, const char *word) {
  return line.compare(0, std::strlen(word), word) == 0;
}

const char *After(const std::string &line, const char *key) {
  const char *found = std::strstr(line.c_str(), key);
  return found == nullptr ? "" : found + std::strlen(key);
}

Real RealField(const std::string &line, const char *key) {
  return Real(std::strtold(After(line, key), nullptr));
}

long IntField(const std::string &line, const char *key) {
  return std::strtol(After(line, key), nullptr, 10);
}

unsigned long ColorField(const std::string &line, const char *key) {
  return std::strtoul(After(line, key), nullptr, 16);
}

int Channel(unsigned long color, int shift) {
  return static_cast<int>((color >> shift) & 0xFF);
}

// The signed change between two 8-bit channel values, modulo 256.
int Change(int from, int to) {
  const int change = (to - from + 256) % 256;
  return change >= 128 ? change - 256 : change;
}

struct Area {
  long width, height;
  Real zoom;
};

// The pattern as the trace last described it.
struct Model {
  Real amplitude = 0, frequency = 0, damping = 0, turnSin = 0, turnCos = 0;
  Real x = 0, y = 0;
  long count = 0;
  unsigned long pen = 0;
};

Model FromPattern(const std::string &line) {
  Model model;
  model.amplitude = RealField(line, "amplitude=");
  model.frequency = RealField(line, "frequency=");
  model.damping = RealField(line, "damping=");
  const long symmetry = IntField(line, " symmetry=");
  EXPECT_TRUE(symmetry >= 3 && symmetry <= 5) << line;
  model.turnSin = TurnFor(static_cast<int>(symmetry)).sin;
  model.turnCos = TurnFor(static_cast<int>(symmetry)).cos;
  model.x = RealField(line, " x=");
  model.y = RealField(line, " y=");
  model.pen = ColorField(line, "color=0x");
  for (int shift : {0, 8, 16}) {
    EXPECT_GE(Channel(model.pen, shift), 70) << line;
    EXPECT_LE(Channel(model.pen, shift), 209) << line;
  }
  return model;
}

struct Step {
  long plotX, plotY;
  Real nextX, nextY;
  bool leaves;
};

Step Advance(const Model &m, const Area &area) {
  const Real kick =
      m.amplitude * Sine(m.frequency * m.x + KickPhase) - m.damping * m.x;
  Step step = {0, 0, 0, 0, false};
  step.nextX = m.x * m.turnCos - (m.y + kick) * m.turnSin;
  step.nextY = m.x * m.turnSin + (m.y + kick) * m.turnCos;
  const Real limit = static_cast<Real>(60 * area.width);
  const Real r2 = step.nextX * step.nextX + step.nextY * step.nextY;
  const Real depth =
      r2 < limit ? -SquareRoot(limit - r2) : 60 - DepthSlope * step.nextY;
  const Real scale = area.zoom * ProjectionScale;
  step.plotX =
      static_cast<std::int32_t>(Round(step.nextY * scale)) + area.width / 2;
  step.plotY =
      static_cast<std::int32_t>(Round(((depth - step.nextX) / 2) * scale)) +
      area.height / 2;
  step.leaves = step.plotX > 2 * area.width || step.plotY > 2 * area.height;
  return step;
}

// A drift may only come at multiples of 400 and moves each channel within
// its range; between drifts the pen stays put.
void CheckPen(Model &model, unsigned long color, const std::string &line) {
  if (model.count % 400 != 0) {
    ASSERT_EQ(color, model.pen) << line << " at count " << model.count;
    return;
  }
  const int red = Change(Channel(model.pen, 0), Channel(color, 0));
  const int green = Change(Channel(model.pen, 8), Channel(color, 8));
  const int blue = Change(Channel(model.pen, 16), Channel(color, 16));
  ASSERT_TRUE(red >= -5 && red <= 4) << line;
  ASSERT_TRUE(green >= -10 && green <= 9) << line;
  ASSERT_TRUE(blue >= -15 && blue <= 14) << line;
  model.pen = color;
}

struct Summary {
  long patterns = 0;
  long steps = 0;
  long earlyEnds = 0;
  long colourChanges = 0;
};

// Walks the whole trace; every deviation from the formulas fails the test.
Summary Recompute(const std::vector<std::string> &lines, const Area &area,
                  bool preview) {
  Summary summary;
  std::size_t at = 0;
  auto next = [&]() -> const std::string & {
    static const std::string end = "<end of trace>";
    return at < lines.size() ? lines[at++] : end;
  };
  if (preview) {
    EXPECT_EQ(next(), "GetClientRect 1");
  }
  EXPECT_EQ(next(), "GetDC 1");
  const std::string clear = "PatBlt 0 0 " + std::to_string(area.width) + " " +
                            std::to_string(area.height) + " BLACKNESS";
  EXPECT_EQ(next(), clear);
  Model model = FromPattern(next());
  ++summary.patterns;
  while (at < lines.size() && StartsWith(lines[at], "SetPixel ")) {
    const std::string &pixel = next();
    const Step step = Advance(model, area);
    long x = 0, y = 0;
    unsigned long color = 0;
    EXPECT_EQ(
        std::sscanf(pixel.c_str(), "SetPixel %ld %ld 0x%lX", &x, &y, &color),
        3);
    EXPECT_EQ(x, step.plotX) << pixel << " step " << summary.steps;
    EXPECT_EQ(y, step.plotY) << pixel << " step " << summary.steps;
    const unsigned long before = model.pen;
    CheckPen(model, color, pixel);
    summary.colourChanges += model.pen != before ? 1 : 0;
    ++summary.steps;
    model.x = step.nextX;
    model.y = step.nextY;
    model.count += 1;
    // A preview looks at its window's size every 4000 steps and at the end
    // of every pattern.
    const bool ends = step.leaves || model.count >= 200000;
    if (preview && (ends || model.count % 4000 == 0)) {
      EXPECT_EQ(next(), "GetClientRect 1") << "after step " << summary.steps;
    }
    if (ends) {
      summary.earlyEnds += step.leaves ? 1 : 0;
      EXPECT_EQ(next(), clear) << "after step " << summary.steps;
      model = FromPattern(next());
      ++summary.patterns;
    }
    const std::string &state = next();
    EXPECT_EQ(IntField(state, " count="), model.count) << state;
    EXPECT_EQ(RealField(state, " x="), model.x) << state;
    EXPECT_EQ(RealField(state, " y="), model.y) << state;
    if (::testing::Test::HasFailure()) {
      return summary;
    }
  }
  EXPECT_EQ(next(), "ReleaseDC 1 1");
  EXPECT_EQ(at, lines.size());
  return summary;
}

struct RecomputeCase : support::NamedCase {
  const char *arguments;
  Area area;
  bool preview;
  long steps;
  long minPatterns;      // more than one: the run crosses pattern ends
  long minColourChanges; // more than none: the colour drift is checked too
};

class RecomputeTest : public ::testing::TestWithParam<RecomputeCase> {};

TEST_P(RecomputeTest, EveryLineFollowsFromTheOnesBefore) {
  const RecomputeCase &c = GetParam();
  const TraceRun run = Trace(c.arguments);
  ASSERT_EQ(run.status, 0);
  const Summary summary = Recompute(run.lines, c.area, c.preview);
  EXPECT_EQ(summary.steps, c.steps);
  EXPECT_GE(summary.patterns, c.minPatterns);
  EXPECT_GE(summary.colourChanges, c.minColourChanges);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RecomputeTest,
    ::testing::Values(
        RecomputeCase{{"FullScreen"},
                      "--seed 12345 --points 20000 --state",
                      {640, 480, 8},
                      false,
                      20000,
                      1,
                      1},
        RecomputeCase{{"OddSize"},
                      "--seed 86399999 --size 639x479 --points 5000 --state",
                      {639, 479, 8},
                      false,
                      5000,
                      1,
                      0},
        RecomputeCase{{"Preview"},
                      "--seed 4242 --size 1024x768 --preview 152x112 "
                      "--points 20000 --state",
                      {152, 112, 2},
                      true,
                      20000,
                      1,
                      0},
        // A preview window as large as the screen draws at the full-screen
        // scale, one a pixel narrower at the preview scale.
        RecomputeCase{{"PreviewCoveringTheScreen"},
                      "--seed 4242 --size 320x240 --preview 320x240 "
                      "--points 20000 --state",
                      {320, 240, 8},
                      true,
                      20000,
                      1,
                      0},
        RecomputeCase{{"PreviewNarrowerThanTheScreen"},
                      "--seed 4242 --size 320x240 --preview 319x240 "
                      "--points 20000 --state",
                      {319, 240, 2},
                      true,
                      20000,
                      1,
                      0},
        // A window that keeps its size gets the same clears and pixels from
        // one pattern to the next as it would without the looks at its size.
        RecomputeCase{{"PreviewCrossesPatternEnds"},
                      "--seed 4 --preview 152x112 --points 30000 --state",
                      {152, 112, 2},
                      true,
                      30000,
                      2,
                      0},
        // Long enough that at least one pattern ends, early or after its
        // full length, and the next one is picked up from its own pattern
        // line.
        RecomputeCase{{"CrossesPatternEnds"},
                      "--seed 777 --points 200500 --state",
                      {640, 480, 8},
                      false,
                      200500,
                      2,
                      0}),
    support::CaseName());

TEST(Trace, SameSeedSameTrace) {
  const TraceRun first = Trace("--seed 31 --points 3000 --state");
  const TraceRun again = Trace("--seed 31 --points 3000 --state");
  const TraceRun other = Trace("--seed 32 --points 3000 --state");
  EXPECT_EQ(first.lines, again.lines);
  EXPECT_NE(first.lines, other.lines);
}

TEST(Trace, QuietLeavesOutPixelsAndState) {
  const TraceRun run = Trace("--seed 5 --points 1000 --state --quiet");
  ASSERT_EQ(run.status, 0);
  ASSERT_GE(run.lines.size(), 4U);
  for (const std::string &line : run.lines) {
    EXPECT_FALSE(StartsWith(line, "SetPixel") || StartsWith(line, "state"))
        << line;
  }
  EXPECT_EQ(run.lines.front(), "GetDC 1");
  EXPECT_EQ(run.lines.back(), "ReleaseDC 1 1");
}

TEST(Trace, BadOptionsExitWithStatusTwo) {
  for (const char *arguments :
       {"--seed 86400000", "--seed -1", "--seed", "--size 640", "--size 0x",
        "--preview ax3", "--points many", "--png", "--webp",
        "--points 8000000001 --webp x.webp", "--what"}) {
    const std::string command =
        TracePath() + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << arguments;
    EXPECT_EQ(WEXITSTATUS(status), 2) << arguments;
  }
}

// What a shell command made of the trace tool ended with, and said on
// standard error.
struct Ended {
  int status = -1;
  std::string said;
};

std::string ReadFile(const std::string &path);

// `command` is a shell command in which TRACE stands for the tool; it runs
// in `folder`.
Ended RunInShell(const std::string &folder, std::string command) {
  const std::size_t at = command.find("TRACE");
  if (at != std::string::npos) {
    command.replace(at, 5, TracePath());
  }
  const std::string said = folder + "/said.txt";
  const std::string line =
      "cd '" + folder + "' && { " + command + "; } 2>'" + said + "'";
  const int status = std::system(line.c_str());
  Ended ended;
  ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ended.said = ReadFile(said);
  std::remove(said.c_str());
  return ended;
}

// A fresh folder of the test's own, since the tests run side by side.
std::string FreshFolder() {
  std::string folder = ::testing::TempDir() + "vorlantis-trace-XXXXXX";
  EXPECT_NE(mkdtemp(&folder[0]), nullptr);
  return folder;
}

// The names in a folder, sorted.
std::string Listing(const std::string &folder) {
  const std::string list = folder + ".list";
  const std::string command = "ls -A '" + folder + "' >'" + list + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  const std::string names = ReadFile(list);
  std::remove(list.c_str());
  return names;
}

TEST(Trace, HelpPrintsTheUsageAndTheDefaults) {
  for (const char *option : {"--help", "-h"}) {
    const TraceRun run = Trace(option);
    EXPECT_EQ(run.status, 0) << option;
    ASSERT_FALSE(run.lines.empty()) << option;
    EXPECT_EQ(run.lines.front().rfind("usage: vorlantis-trace", 0), 0U);
    std::string text;
    for (const std::string &line : run.lines) {
      text += line + "\n";
    }
    for (const char *said :
         {"--seed", "(default 0)", "(default 640x480)", "--points",
          "(default 200000)", "--quiet", "no SetPixel and no state lines",
          "16383 pixels a side", "-h, --help"}) {
      EXPECT_NE(text.find(said), std::string::npos) << option << ": " << said;
    }
  }
}

// Outputs the tool cannot give are refused before it runs, with a status
// of 2 and a line that names the problem; nothing is written.
struct RefusedCase : support::NamedCase {
  const char *arguments;
  const char *said;
};

class RefusedOutputTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedOutputTest, SaysWhyAndWritesNothing) {
  const RefusedCase &c = GetParam();
  const std::string folder = FreshFolder();
  const Ended ended =
      RunInShell(folder, std::string("TRACE --points 100 ") + c.arguments);
  EXPECT_EQ(ended.status, 2);
  EXPECT_EQ(ended.said, std::string("vorlantis-trace: ") + c.said + "\n");
  EXPECT_EQ(Listing(folder), "");
  rmdir(folder.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Options, RefusedOutputTest,
    ::testing::Values(
        RefusedCase{{"ScreenTooWideForWebp"},
                    "--size 16384x480 --webp a.webp",
                    "--size: WebP holds at most 16383 pixels a side"},
        RefusedCase{{"PreviewTooTallForWebp"},
                    "--preview 100x16384 --webp a.webp",
                    "--preview: WebP holds at most 16383 pixels a side"},
        RefusedCase{{"SameFileForBoth"},
                    "--png a.out --webp ./a.out",
                    "--webp: names the same file as --png"},
        RefusedCase{
            {"PngTwice"}, "--png a.png --png b.png", "--png: given twice"},
        RefusedCase{{"WebpTwice"},
                    "--webp a.webp --webp a.webp",
                    "--webp: given twice"}),
    support::CaseName());

// Only the drawing is encoded, so a screen too wide for WebP is fine for a
// preview; 16383 itself is within the limit.
TEST(Trace, WebpTakesTheSizeItEncodes) {
  const std::string folder = FreshFolder();
  for (const char *arguments :
       {"--size 16384x480 --preview 152x112", "--size 16383x2"}) {
    const Ended ended = RunInShell(
        folder, std::string("TRACE --quiet --points 10 --webp a.webp ") +
                    arguments + " >/dev/null");
    EXPECT_EQ(ended.status, 0) << arguments << ": " << ended.said;
    EXPECT_EQ(Listing(folder), "a.webp\n") << arguments;
    std::remove((folder + "/a.webp").c_str());
  }
  rmdir(folder.c_str());
}

// A write that fails ends with status 1 and one line of ours saying what
// failed: on a device written directly, and on a file, whose old contents
// stay as they were, with no temporary file left beside it. The limit on
// file sizes makes the second fail part-way; its signal is ignored, so the
// write itself reports the failure.
// FOLDER in `said` stands for the test's folder, links resolved. Where the
// system's own words differ between root and other users (writing in /proc),
// `said` is the line up to them.
struct WriteFailureCase : support::NamedCase {
  const char *command;
  const char *said;
  bool anyCause = false;
};

// `text` with every FOLDER in it replaced by `folder`.
std::string InFolder(std::string text, const std::string &folder) {
  for (std::size_t at = text.find("FOLDER"); at != std::string::npos;
       at = text.find("FOLDER", at + folder.size())) {
    text.replace(at, 6, folder);
  }
  return text;
}

class WriteFailureTest : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(WriteFailureTest, SaysWhatFailedAndKeepsTheOldFile) {
  const WriteFailureCase &c = GetParam();
  const std::string folder = FreshFolder();
  {
    std::ofstream old(folder + "/old");
    old << "the old file\n";
  }
  const Ended ended = RunInShell(folder, c.command);
  EXPECT_EQ(ended.status, 1);
  char resolved[PATH_MAX];
  ASSERT_NE(realpath(folder.c_str(), resolved), nullptr);
  const std::string said =
      std::string("vorlantis-trace: ") + InFolder(c.said, resolved);
  if (c.anyCause) {
    EXPECT_EQ(ended.said.rfind(said, 0), 0U) << ended.said;
    EXPECT_EQ(ended.said.find('\n'), ended.said.size() - 1) << ended.said;
  } else {
    EXPECT_EQ(ended.said, said + "\n");
  }
  EXPECT_EQ(ended.said.find("Write Error"), std::string::npos);
  EXPECT_EQ(ReadFile(folder + "/old"), "the old file\n");
  EXPECT_EQ(Listing(folder), "old\n");
  std::remove((folder + "/old").c_str());
  rmdir(folder.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, WriteFailureTest,
    ::testing::Values(
        WriteFailureCase{{"PngToAFullDevice"},
                         "TRACE --quiet --png /dev/full >/dev/null",
                         "--png: cannot write /dev/full: No space left on "
                         "device"},
        WriteFailureCase{{"WebpToAFullDevice"},
                         "TRACE --quiet --webp /dev/full >/dev/null",
                         "--webp: cannot write /dev/full: No space left on "
                         "device"},
        WriteFailureCase{{"TraceToAFullDevice"},
                         "TRACE --points 1000 >/dev/full",
                         "cannot write the trace to standard output: No "
                         "space left on device"},
        // A trace cut short writes no picture over the old one.
        WriteFailureCase{{"TraceToAFullDeviceBesideAPicture"},
                         "TRACE --points 20000 --webp old >/dev/full",
                         "cannot write the trace to standard output: No "
                         "space left on device"},
        WriteFailureCase{{"PngOverAnOldFile"},
                         "trap '' XFSZ; ulimit -f 1; TRACE --quiet --points "
                         "50000 --png old >/dev/null",
                         "--png: cannot write old: File too large"},
        WriteFailureCase{{"WebpOverAnOldFile"},
                         "trap '' XFSZ; ulimit -f 1; TRACE --quiet --points "
                         "50000 --webp old >/dev/null",
                         "--webp: cannot write old: File too large"},
        WriteFailureCase{{"PngIntoAMissingFolder"},
                         "TRACE --quiet --png missing/a.png >/dev/null",
                         "--png: cannot write missing/a.png: cannot create "
                         "a file in FOLDER/missing/: No such file or "
                         "directory"},
        WriteFailureCase{{"PngNamedAsAFolder"},
                         "TRACE --quiet --points 10 --png new/ >/dev/null",
                         "--png: cannot write new/: Is a directory"},
        // The file is there, but nothing can be made beside it.
        WriteFailureCase{{"PngOverAFileOfTheKernel"},
                         "TRACE --quiet --points 10 --png /proc/version "
                         ">/dev/null",
                         "--png: cannot write /proc/version: cannot create a "
                         "file in /proc/: ",
                         true}),
    support::CaseName());

// Names that reach one file through symbolic links are one output, whether
// the file exists yet or not; a link is written through, to the file it
// names, and stays a link.
struct LinkedOutputCase : support::NamedCase {
  const char *links;
  const char *arguments;
  int status;
  const char *said;
  const char *listing;
};

class LinkedOutputTest : public ::testing::TestWithParam<LinkedOutputCase> {};

TEST_P(LinkedOutputTest, ResolvesEveryLink) {
  const LinkedOutputCase &c = GetParam();
  const std::string folder = FreshFolder();
  const Ended ended =
      RunInShell(folder, std::string(c.links) + " && TRACE --quiet --points " +
                             "100 " + c.arguments + " >/dev/null");
  EXPECT_EQ(ended.status, c.status);
  EXPECT_EQ(ended.said, c.said);
  EXPECT_EQ(Listing(folder), c.listing);
  EXPECT_EQ(std::system(("rm -r '" + folder + "'").c_str()), 0);
}

constexpr const char *SameFileSaid =
    "vorlantis-trace: --webp: names the same file as --png\n";

INSTANTIATE_TEST_SUITE_P(
    Links, LinkedOutputTest,
    ::testing::Values(LinkedOutputCase{{"DanglingLinkToTheOther"},
                                       "ln -s a.png b.png",
                                       "--png a.png --webp b.png",
                                       2,
                                       SameFileSaid,
                                       "b.png\n"},
                      LinkedOutputCase{{"ChainOfDanglingLinks"},
                                       "ln -s a.png b && ln -s b c",
                                       "--png c --webp a.png",
                                       2,
                                       SameFileSaid,
                                       "b\nc\n"},
                      LinkedOutputCase{{"LinkReadInItsOwnFolder"},
                                       "mkdir d && ln -s ../a.png d/b.png",
                                       "--png a.png --webp d/b.png",
                                       2,
                                       SameFileSaid,
                                       "d\n"},
                      LinkedOutputCase{{"AbsoluteLink"},
                                       "ln -s \"$PWD/a.png\" b.png",
                                       "--png b.png --webp a.png",
                                       2,
                                       SameFileSaid,
                                       "b.png\n"},
                      LinkedOutputCase{{"NewFileThroughALinkedFolder"},
                                       "mkdir real && ln -s real via",
                                       "--png real/a --webp via/../via/a",
                                       2,
                                       SameFileSaid,
                                       "real\nvia\n"},
                      LinkedOutputCase{{"ExistingFileThroughALink"},
                                       "echo old >a && ln -s a b",
                                       "--png b --webp a",
                                       2,
                                       SameFileSaid,
                                       "a\nb\n"},
                      LinkedOutputCase{{"DanglingLinkWrittenThrough"},
                                       "ln -s a.png b.png",
                                       "--png b.png --webp c.webp",
                                       0,
                                       "",
                                       "a.png\nb.png\nc.webp\n"},
                      LinkedOutputCase{
                          {"LoopOfLinks"},
                          "ln -s x y && ln -s y x",
                          "--png x",
                          1,
                          "vorlantis-trace: --png: cannot write x: Too many "
                          "levels of symbolic links\n",
                          "x\ny\n"}),
    support::CaseName());

// A write that succeeds replaces the old file whole, keeping its
// permissions, and leaves nothing else.
TEST(Trace, WrittenFilesReplaceTheOldOnes) {
  const std::string folder = FreshFolder();
  for (const char *option : {"--png", "--webp"}) {
    const std::string path = folder + "/picture";
    {
      std::ofstream old(path);
      old << "the old file\n";
    }
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const Ended ended =
        RunInShell(folder, std::string("TRACE --quiet --points 1000 ") +
                               option + " picture");
    EXPECT_EQ(ended.status, 0) << option << ": " << ended.said;
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.substr(0, 4),
              option == std::string("--png") ? "\x89PNG" : "RIFF");
    struct stat written;
    ASSERT_EQ(stat(path.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 0777, 0640U) << option;
    EXPECT_EQ(Listing(folder), "picture\n") << option;
    std::remove(path.c_str());
  }
  rmdir(folder.c_str());
}

// What a trace's drawing calls leave in the window, pixel by pixel, as
// 0x00BBGGRR values.
struct Canvas {
  long width, height;
  std::vector<unsigned long> pixels;
};

void Draw(Canvas &canvas, const std::string &line) {
  long x = 0, y = 0;
  unsigned long color = 0;
  if (std::sscanf(line.c_str(), "SetPixel %ld %ld 0x%lX", &x, &y, &color) ==
          3 &&
      x >= 0 && y >= 0 && x < canvas.width && y < canvas.height) {
    canvas.pixels[static_cast<std::size_t>(y * canvas.width + x)] = color;
  } else if (StartsWith(line, "PatBlt ")) {
    canvas.pixels.assign(canvas.pixels.size(), 0);
  }
}

// The canvas after every slice of `slice` points, and after a last shorter
// slice; a point's slice ends with the clear its point may bring.
std::vector<Canvas> Slices(const std::vector<std::string> &lines,
                           const Canvas &blank, long slice) {
  std::vector<Canvas> slices;
  Canvas canvas = blank;
  long points = 0;
  for (const std::string &line : lines) {
    if (StartsWith(line, "SetPixel ") && points > 0 && points % slice == 0) {
      slices.push_back(canvas);
    }
    points += StartsWith(line, "SetPixel ") ? 1 : 0;
    Draw(canvas, line);
  }
  slices.push_back(canvas);
  return slices;
}

std::string ReadFile(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

struct Animation {
  WebPAnimInfo info = {};
  std::vector<Canvas> frames;
  std::vector<int> timestamps;
};

// Read back with libwebp's own demuxer and animation decoder.
Animation Decode(const std::string &bytes) {
  Animation animation;
  WebPData data = {reinterpret_cast<const uint8_t *>(bytes.data()),
                   bytes.size()};
  WebPBitstreamFeatures features;
  EXPECT_EQ(WebPGetFeatures(data.bytes, data.size, &features), VP8_STATUS_OK);
  EXPECT_TRUE(features.has_animation);
  WebPAnimDecoderOptions options;
  EXPECT_TRUE(WebPAnimDecoderOptionsInit(&options));
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder *decoder = WebPAnimDecoderNew(&data, &options);
  if (decoder == nullptr) {
    ADD_FAILURE() << "not a WebP animation";
    return animation;
  }
  EXPECT_TRUE(WebPAnimDecoderGetInfo(decoder, &animation.info));
  const long width = animation.info.canvas_width;
  const long height = animation.info.canvas_height;
  uint8_t *rgba = nullptr;
  int timestamp = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder) &&
         WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) {
    Canvas frame = {width, height, {}};
    for (long at = 0; at < width * height; ++at) {
      const uint8_t *pixel = rgba + at * 4;
      EXPECT_EQ(pixel[3], 255) << "frame " << animation.frames.size();
      frame.pixels.push_back(pixel[0] | (pixel[1] << 8) |
                             (static_cast<unsigned long>(pixel[2]) << 16));
    }
    animation.frames.push_back(frame);
    animation.timestamps.push_back(timestamp);
  }
  WebPAnimDecoderDelete(decoder);
  return animation;
}

struct WebpCase {
  const char *arguments;
  long width, height;
  std::size_t frames;
};

class WebpTest : public ::testing::TestWithParam<WebpCase> {};

// Every frame is the drawing after its slice of 8000 points, exactly, shown
// for 40 ms, and the animation loops forever.
TEST_P(WebpTest, FramesAreTheDrawingAfterEachSlice) {
  const WebpCase &c = GetParam();
  const std::string path = ::testing::TempDir() + "vorlantis-trace-" +
                           std::to_string(c.frames) + ".webp";
  const TraceRun run = Trace(std::string(c.arguments) + " --webp " + path);
  ASSERT_EQ(run.status, 0);
  const Animation animation = Decode(ReadFile(path));
  std::remove(path.c_str());
  EXPECT_EQ(animation.info.canvas_width, c.width);
  EXPECT_EQ(animation.info.canvas_height, c.height);
  EXPECT_EQ(animation.info.loop_count, 0U);
  EXPECT_EQ(animation.info.frame_count, c.frames);
  const Canvas blank = {c.width, c.height,
                        std::vector<unsigned long>(
                            static_cast<std::size_t>(c.width * c.height), 0)};
  const std::vector<Canvas> slices = Slices(run.lines, blank, 8000);
  ASSERT_EQ(slices.size(), c.frames);
  ASSERT_EQ(animation.frames.size(), c.frames);
  for (std::size_t i = 0; i < c.frames; ++i) {
    EXPECT_EQ(animation.timestamps[i], static_cast<int>(40 * (i + 1)));
    EXPECT_TRUE(animation.frames[i].pixels == slices[i].pixels)
        << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WebpTest,
    ::testing::Values(
        // Crosses the clear after the first pattern, seen as its own frame.
        WebpCase{"--seed 12345 --size 320x240 --points 216000", 320, 240, 27},
        WebpCase{"--seed 4242 --size 1024x768 --preview 152x112 "
                 "--points 20001",
                 152, 112, 3}));

TEST(Trace, WebpThatCannotBeMadeExitsWithStatusOne) {
  for (const char *arguments :
       {"--webp /nonexistent/vorlantis.webp", "--preview 0x0 --webp x.webp"}) {
    const std::string command =
        TracePath() + " --quiet --points 100 " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << arguments;
    EXPECT_EQ(WEXITSTATUS(status), 1) << arguments;
  }
}

} // namespace
