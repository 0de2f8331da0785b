// Runs WinMain on the recording driver: a fresh world per test, a preview
// host window that is always there, and helpers to read the call log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform.h"
#include "recording.h"

namespace saver_test {

// Handles the recording driver hands out in order: the preview host is
// made first, so the saver's own window comes second.
inline HWND Handle(std::uintptr_t number) {
  return reinterpret_cast<HWND>(number);
}
const HWND PreviewHost = Handle(1);
const HWND SaverWindowHandle = Handle(2);
const HINSTANCE Instance = reinterpret_cast<HINSTANCE>(0x400000);

constexpr int ScreenW = 320;
constexpr int ScreenH = 240;
// Far more idle passes than any test needs: reaching it means the run did
// not end by itself.
constexpr std::int64_t IdleBudget = 3000;

// Destroys a window from outside once the loop has idled a given number of
// times, as the owner of a preview area would.
struct DestroyLater {
  HWND window = NULL;
  std::int64_t afterIdle = 0;
  bool done = false;
};

inline void DestroyWhenDue(const std::string &line, void *context) {
  DestroyLater &plan = *static_cast<DestroyLater *>(context);
  if (!plan.done && line.rfind("PeekMessageA", 0) == 0 &&
      recording::IdlePasses() >= plan.afterIdle) {
    plan.done = true;
    recording::DestroyFromOutside(plan.window);
  }
}

class SaverFixture : public ::testing::Test {
protected:
  void SetUp() override {
    recording::Reset();
    recording::SetScreenSize(ScreenW, ScreenH);
    recording::SetIdleBudget(IdleBudget);
    recording::SetTimeOfDay(12345678);
    ASSERT_EQ(recording::AddForeignWindow(152, 112, "Settings"), PreviewHost);
  }

  void TearDown() override { recording::SetSink(nullptr, nullptr); }

  int RunSaver(const std::string &commandLine) {
    recording::SetCommandLine(commandLine);
    char ignored[] = "";
    return WinMain(Instance, NULL, ignored, SW_SHOWDEFAULT);
  }

  // Ends a preview run the way the settings dialog does: by destroying the
  // window it handed over.
  void DestroyPreviewHostAfter(std::int64_t idlePasses) {
    destroyLater_ = {PreviewHost, idlePasses, false};
    recording::SetSink(DestroyWhenDue, &destroyLater_);
  }

  // Nothing shown, nothing drawn anywhere, no loop.
  static void ExpectNoRun() {
    EXPECT_EQ(recording::CountOf("ShowWindow"), 0u);
    EXPECT_EQ(recording::CountOf("ShowCursor"), 0u);
    EXPECT_EQ(recording::CountOf("GetDC"), 0u);
    EXPECT_EQ(recording::CountOf("PatBlt"), 0u);
    EXPECT_EQ(recording::CountOf("SetPixel"), 0u);
    EXPECT_EQ(recording::CountOf("PeekMessageA"), 0u);
    EXPECT_EQ(recording::LitPixels(NULL), 0);
  }

  static bool Logged(const std::string &line) {
    for (const std::string &logged : recording::Log()) {
      if (logged == line) {
        return true;
      }
    }
    return false;
  }

  // The log up to the first PeekMessageA, keeping only the calls named.
  static std::vector<std::string>
  StartUpCalls(const std::vector<std::string> &names) {
    std::vector<std::string> calls;
    for (const std::string &line : recording::Log()) {
      const std::string name = line.substr(0, line.find(' '));
      if (name == "PeekMessageA") {
        break;
      }
      for (const std::string &wanted : names) {
        if (name == wanted) {
          calls.push_back(line);
        }
      }
    }
    return calls;
  }

private:
  DestroyLater destroyLater_;
};

} // namespace saver_test
