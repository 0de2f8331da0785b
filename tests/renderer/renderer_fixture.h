// A renderer bound to a window of the recording driver, with helpers to
// put a step into an exactly known state.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "recording.h"
#include "renderer.h"

class RendererTest : public ::testing::Test {
protected:
  void SetUp() override { recording::Reset(); }
  void TearDown() override { Renderer.SaverMode.clear(); }

  // A window of the given client size, the renderer bound to it.
  HWND Start(const std::string &mode, int clientWidth, int clientHeight,
             int passedWidth, int passedHeight, std::uint32_t seed = 1234) {
    recording::SetTimeOfDay(seed);
    const HWND window = recording::AddForeignWindow(clientWidth, clientHeight);
    Renderer.SaverMode = mode;
    StartSaver(window, passedWidth, passedHeight);
    return window;
  }

  HWND StartFullScreen(int width, int height) {
    return Start("S", width, height, width, height);
  }

  // No kick and no turn: the next point equals the current one, so a test
  // chooses NextX and NextY directly. PointCount 1 skips the colour drift.
  static void FreezeMap(Real x, Real y) {
    Renderer.Amplitude = 0;
    Renderer.Damping = 0;
    Renderer.TurnSin = 0;
    Renderer.TurnCos = 1;
    Renderer.PosX = x;
    Renderer.PosY = y;
    Renderer.PointCount = 1;
  }
};
