#include "wayland_test.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace wayland_e2e {

Picture::Picture(Display *display) {
  XWindowAttributes attributes = {};
  const Window root = DefaultRootWindow(display);
  if (XGetWindowAttributes(display, root, &attributes) == 0) {
    return;
  }
  XImage *image =
      XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    return;
  }
  width_ = attributes.width;
  height_ = attributes.height;
  pixels_.resize(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      pixels_[static_cast<size_t>(y) * width_ + x] =
          XGetPixel(image, x, y) & 0xFFFFFF;
    }
  }
  XDestroyImage(image);
}

Box Picture::Whole(const Box &box) const {
  if (box.width == 0 || box.height == 0) {
    return {0, 0, width_, height_};
  }
  Box clipped = box;
  clipped.width = std::min(box.width, width_ - box.x);
  clipped.height = std::min(box.height, height_ - box.y);
  return clipped;
}

long Picture::CountOf(unsigned long color, const Box &box) const {
  const Box area = Whole(box);
  long count = 0;
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      count += At(x, y) == color;
    }
  }
  return count;
}

long Picture::Lit(const Box &box) const {
  const Box area = Whole(box);
  long count = 0;
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      count += At(x, y) != 0;
    }
  }
  return count;
}

long Picture::StillShowing(const Picture &earlier) const {
  if (earlier.width_ != width_ || earlier.height_ != height_) {
    return static_cast<long>(pixels_.size());
  }
  long count = 0;
  for (size_t i = 0; i < pixels_.size(); ++i) {
    count += earlier.pixels_[i] != 0 && earlier.pixels_[i] == pixels_[i];
  }
  return count;
}

double Picture::ShareInUniformBlocks() const {
  long lit = 0;
  long uniform = 0;
  for (int y = 0; y + 1 < height_; y += 2) {
    for (int x = 0; x + 1 < width_; x += 2) {
      const unsigned long color = At(x, y);
      const unsigned long block[4] = {color, At(x + 1, y), At(x, y + 1),
                                      At(x + 1, y + 1)};
      const long litHere =
          std::count_if(std::begin(block), std::end(block),
                        [](unsigned long c) { return c != 0; });
      lit += litHere;
      if (color != 0 &&
          std::all_of(std::begin(block), std::end(block),
                      [color](unsigned long c) { return c == color; })) {
        uniform += 4;
      }
    }
  }
  return lit == 0 ? 0.0 : static_cast<double>(uniform) / lit;
}

void WaylandTest::SetUp() {
  session_ = std::make_unique<WaylandSession>(options_);
  ASSERT_TRUE(session_->Started()) << session_->Failure();
  display_ = session_->Outer().Connection();
  // The pointer rests inside the output, where the saver appears under it.
  e2e::MovePointer(display_, options_.width / 2, options_.height / 2);
  before_ = std::make_unique<Picture>(display_);
}

std::unique_ptr<SaverProcess>
WaylandTest::Start(const std::vector<std::string> &args,
                   const std::optional<std::string> &display) {
  before_ = std::make_unique<Picture>(display_);
  auto run = session_->Run(VORLANTIS_BINARY, args, display);
  EXPECT_TRUE(run->Started()) << "could not start " << VORLANTIS_BINARY;
  return run;
}

std::unique_ptr<SaverProcess>
WaylandTest::StartOnXWayland(const std::vector<std::string> &args) {
  support::Launch launch = session_->ClientLaunch(session_->XWaylandDisplay());
  launch.environment.erase(
      std::remove_if(launch.environment.begin(), launch.environment.end(),
                     [](const std::string &entry) {
                       return entry.rfind("WAYLAND_DISPLAY=", 0) == 0;
                     }),
      launch.environment.end());
  before_ = std::make_unique<Picture>(display_);
  auto run = std::make_unique<SaverProcess>(VORLANTIS_BINARY, args, launch);
  EXPECT_TRUE(run->Started()) << "could not start " << VORLANTIS_BINARY;
  return run;
}

bool WaylandTest::ShownOnXWayland(const std::string &title) {
  auto query = session_->Run("xwininfo", {"-root", "-tree"},
                             session_->XWaylandDisplay(), true);
  query->WaitForExit(Patience);
  std::istringstream text(query->Output());
  std::string line;
  while (std::getline(text, line)) {
    // Only mapped windows have a map state; -tree lists every window, so
    // each named one is asked about on its own below.
    const size_t quote = line.find(" \"" + title + "\"");
    if (quote == std::string::npos) {
      continue;
    }
    std::istringstream words(line);
    std::string id;
    words >> id;
    auto state = session_->Run("xwininfo", {"-id", id},
                               session_->XWaylandDisplay(), true);
    state->WaitForExit(Patience);
    if (state->Output().find("IsViewable") != std::string::npos) {
      return true;
    }
  }
  return false;
}

void WaylandTest::StartWitness() {
  witness_ = session_->Run(VORLANTIS_WITNESS, witnessArguments_, {}, true);
  ASSERT_TRUE(witness_->Started());
  const bool ready = WaitUntil(
      [&] {
        const std::vector<std::string> lines = WitnessLines();
        return std::find(lines.begin(), lines.end(), "ready") != lines.end();
      },
      Patience);
  ASSERT_TRUE(ready) << "the witness never had the focus: "
                     << witness_->ErrorOutput();
  // Shown means its grey is on the screen.
  ASSERT_TRUE(WaitUntil(
      [&] { return Picture(display_).CountOf(WitnessGrey) > 1000; }, Patience))
      << "the witness is not on the screen";
  // The pointer is known to be over the witness: weston may miss the
  // session's first motions, and then it takes the tests' first move as
  // the pointer arriving.
  const auto pointerSeen = [&] {
    for (const std::string &line : WitnessLines()) {
      if (line.rfind("pointer ", 0) == 0) {
        return true;
      }
    }
    return false;
  };
  // Nudged until it is heard, within the suite's patience rather than a
  // count of nudges: a compositor on a busy machine may take seconds.
  const auto nudgeUntil = std::chrono::steady_clock::now() + Patience;
  for (int nudge = 0;
       !pointerSeen() && std::chrono::steady_clock::now() < nudgeUntil;
       ++nudge) {
    e2e::MovePointer(display_, options_.width / 2 + 1 - nudge % 2,
                     options_.height / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(pointerSeen()) << "the pointer never reached the witness";
  // The pointer goes to the centre by way of a point the nudges never
  // reached, so that each move is one the witness hears; the mark goes
  // after it has heard the last.
  for (const int x : {options_.width / 2 + 2, options_.width / 2}) {
    const std::size_t heard = WitnessLines().size();
    e2e::MovePointer(display_, x, options_.height / 2);
    ASSERT_TRUE(WaitUntil(
        [&] {
          const std::vector<std::string> lines = WitnessLines();
          return std::any_of(lines.begin() + static_cast<long>(heard),
                             lines.end(), [](const std::string &line) {
                               return line.rfind("pointer motion", 0) == 0;
                             });
        },
        Patience))
        << "the witness never heard the pointer move to x " << x;
  }
  witnessMark_ = WitnessLines().size();
}

std::vector<std::string> WaylandTest::WitnessLines() const {
  std::vector<std::string> lines;
  if (witness_ == nullptr) {
    return lines;
  }
  std::istringstream text(witness_->Output());
  std::string line;
  while (std::getline(text, line)) {
    lines.push_back(line);
  }
  return lines;
}

bool WaylandTest::WitnessLostTheKeyboard() const {
  const std::vector<std::string> lines = WitnessLines();
  return std::find(lines.begin() +
                       static_cast<long>(std::min(witnessMark_, lines.size())),
                   lines.end(), "keyboard leave") != lines.end();
}

bool WaylandTest::WaitForCover() {
  return WaitUntil(
      [&] {
        const Picture now(display_);
        return now.Lit() > 0 && now.StillShowing(*before_) == 0;
      },
      Patience);
}

bool WaylandTest::WaitForFullScreenRun(SaverProcess &run) {
  const bool covered = WaitUntil(
      [&] {
        if (!run.Running()) {
          return true;
        }
        const Picture now(display_);
        return now.Lit() > 0 && now.StillShowing(*before_) == 0;
      },
      Patience);
  if (!covered || !run.Running()) {
    return false;
  }
  // A busy compositor may show the run a moment before it moves the
  // keyboard to it, and a key in that moment goes to the window beneath.
  if (witness_ != nullptr && witness_->Running() &&
      !WaitUntil([&] { return WitnessLostTheKeyboard(); }, Patience)) {
    ADD_FAILURE() << "the run never took the keyboard from the window beneath";
    return false;
  }
  return run.Running();
}

// The spot a pointer line of the witness names; false for another line.
bool PointerSpot(const std::string &line, int &x, int &y) {
  return std::sscanf(line.c_str(), "pointer motion %d %d", &x, &y) == 2 ||
         std::sscanf(line.c_str(), "pointer enter %d %d", &x, &y) == 2;
}

// A motion within a pixel of where the witness last heard the pointer
// before the mark is no move of the user's: gnome-shell repeats the spot as
// a window maps, and a busy compositor may deliver the fixture's own last
// nudge late.
bool RestingMotion(const std::vector<std::string> &lines, size_t mark,
                   const std::string &line) {
  int x = 0;
  int y = 0;
  if (line.rfind("pointer motion ", 0) != 0 || !PointerSpot(line, x, y)) {
    return false;
  }
  for (size_t i = std::min(mark, lines.size()); i > 0; --i) {
    int restX = 0;
    int restY = 0;
    if (PointerSpot(lines[i - 1], restX, restY)) {
      return std::abs(x - restX) <= 1 && std::abs(y - restY) <= 1;
    }
  }
  return false;
}

::testing::AssertionResult WaylandTest::NothingReachedTheWitness() const {
  const std::vector<std::string> lines = WitnessLines();
  bool refocused = false;
  for (size_t i = witnessMark_; i < lines.size(); ++i) {
    const std::string &line = lines[i];
    const bool leaving = line == "keyboard leave" || line == "pointer leave" ||
                         RestingMotion(lines, witnessMark_, line);
    // Whichever focus comes back first (sway gives the keyboard first,
    // weston the pointer), the saver's surface has gone. mutter announces
    // the modifiers held just before the keyboard's enter.
    const bool enterNext =
        i + 1 < lines.size() && lines[i + 1] == "keyboard enter";
    if (line == "keyboard enter" || line.rfind("pointer enter", 0) == 0 ||
        (line.rfind("keyboard modifiers", 0) == 0 && enterNext)) {
      refocused = true;
    }
    const bool allowedAfter =
        line == "keyboard enter" || line.rfind("pointer enter", 0) == 0 ||
        line.find(" released") != std::string::npos ||
        line.rfind("keyboard modifiers", 0) == 0 || leaving;
    if (!(refocused ? allowedAfter : leaving)) {
      std::ostringstream all;
      for (size_t j = witnessMark_; j < lines.size(); ++j) {
        all << "\n  " << lines[j];
      }
      return ::testing::AssertionFailure()
             << "the window beneath the saver heard \"" << line
             << "\"; all it heard:" << all.str();
    }
  }
  return ::testing::AssertionSuccess();
}

namespace {

void AltReturn(Display *display) { e2e::TapWithAlt(display, "Return"); }

void AltShiftQ(Display *display) { e2e::TapWithAltAndShift(display, "q"); }

} // namespace

void WaylandTest::PressTheBindingsBeforeAndDuringARun(bool onXWayland) {
  const std::string trace = session_->UserDir() + "/" + support::BindingTrace;
  const auto traced = [&] { return std::filesystem::exists(trace); };
  // Without a run the bindings are live, or the rest would prove nothing.
  StartWitness();
  AltReturn(display_);
  ASSERT_TRUE(WaitUntil(traced, Patience))
      << "Alt+Return never ran the compositor's command";
  std::filesystem::remove(trace);
  AltShiftQ(display_);
  ASSERT_TRUE(witness_->WaitForExit(Patience).has_value())
      << "Alt+Shift+Q never closed the focused window";

  StartWitness();
  auto run = onXWayland ? StartOnXWayland({"/s"}) : Start({"/s"});
  // The run holds the bindings once it has the keyboard.
  ASSERT_TRUE(WaitForFullScreenRun(*run));
  AltReturn(display_);
  AltShiftQ(display_);
  std::this_thread::sleep_for(Settle);
  EXPECT_FALSE(traced()) << "Alt+Return ran the compositor's command";
  EXPECT_TRUE(witness_->Running()) << "Alt+Shift+Q closed the window beneath";
  EXPECT_TRUE(run->Running()) << "a binding's keys ended the run";
  EXPECT_TRUE(NothingReachedTheWitness());
  Key("a");
  EXPECT_TRUE(EndsWith(*run, 0));
  EXPECT_TRUE(NothingReachedTheWitness());
  EXPECT_FALSE(traced()) << "Alt+Return ran the compositor's command";
}

void WaylandTest::SwayidleStartsTheSaverAndAKeyEndsIt(
    int timeout, const IdleLook &whileIdle) {
  StartWitness();
  const std::string statusFile = session_->UserDir() + "/saver-status";
  const std::string command =
      SaverCopyIn(session_->UserDir()) + " /s; echo $? >> " + statusFile;
  before_ = std::make_unique<Picture>(display_);
  const auto started = std::chrono::steady_clock::now();
  auto idle = session_->Run(
      "swayidle", {"-w", "timeout", std::to_string(timeout), command});
  ASSERT_TRUE(idle->Started());
  if (whileIdle) {
    whileIdle(started);
  }
  ASSERT_TRUE(WaitForCover())
      << "swayidle never started a covering run: " << idle->ErrorOutput();
  std::this_thread::sleep_for(Settle);
  Key("a");
  std::string status;
  EXPECT_TRUE(WaitUntil(
      [&] {
        std::ifstream file(statusFile);
        std::getline(file, status);
        return !status.empty();
      },
      Patience))
      << "the run did not end";
  EXPECT_EQ(status, "0");
  idle->Signal(SIGTERM);
  idle->WaitForExit(Patience);
  EXPECT_TRUE(NothingReachedTheWitness());
}

std::string SaverCopyIn(const std::string &folder) {
  const std::filesystem::path copy = folder + "/vorlantis";
  std::filesystem::copy_file(VORLANTIS_BINARY, copy,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec |
                                         std::filesystem::perms::others_read |
                                         std::filesystem::perms::others_exec);
  return copy.string();
}

} // namespace wayland_e2e
