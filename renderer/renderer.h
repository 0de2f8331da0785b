// The pattern renderer: orbits of a random planar map, one pixel per call,
// drawn straight into a window's device context. One renderer per process;
// the host sets Renderer.SaverMode, calls StartSaver once, PlotNextPoint
// whenever it is idle, and StopSaver once at the end.
#pragma once

#include <cstdint>
#include <string>

#include "platform.h"
#include "real.h"

constexpr std::int32_t PointsPerPattern = 200000;
constexpr std::int32_t ColorDriftPeriod = 400;
// Steps between looks at a preview window's size: a resize shows within a
// frame or two, and asking the window system costs next to nothing.
constexpr std::int32_t SizeCheckPeriod = 4000;

// Every piece of the renderer's state, in one record so that no name of
// it meets a name of the platform's.
struct RendererState {
  std::string SaverMode;          // set by the host; "P" selects a preview
  HWND TargetWindow = NULL;       // the window drawn into
  HDC TargetDC = NULL;            // its device context, held for the run
  std::int32_t SurfaceWidth = 0;  // width of the drawing area in pixels
  std::int32_t SurfaceHeight = 0; // height of the drawing area in pixels
  std::int32_t CenterX = 0;       // SurfaceWidth / 2, truncated
  std::int32_t CenterY = 0;       // SurfaceHeight / 2, truncated
  std::int32_t ScreenWidth = 0;   // the screen width StartSaver was handed
  std::int32_t ScreenHeight = 0;  // the screen height StartSaver was handed
  std::int32_t Detail = 0;        // 64 on the whole screen, 16 in preview
  Real Zoom = 0;                  // Detail / 8
  std::int32_t PointCount = 0;    // steps taken in the current pattern
  std::uint8_t Red = 0;           // pen channel, wrapping modulo 256
  std::uint8_t Green = 0;         // pen channel, wrapping modulo 256
  std::uint8_t Blue = 0;          // pen channel, wrapping modulo 256
  COLORREF PenColor = 0;          // the channels packed as 0x00BBGGRR
  Real Amplitude = 0;             // size of the sine kick
  Real Frequency = 0;             // the kick's sine frequency
  Real Damping = 0;               // weight of the kick's linear pull back
  int Symmetry = 0;               // turns per full circle: 3, 4 or 5
  Real TurnSin = 0;               // sine of the turn angle
  Real TurnCos = 0;               // cosine of the turn angle
  Real PosX = 0;                  // current orbit point, first coordinate
  Real PosY = 0;                  // current orbit point, second coordinate
  std::int8_t RedDrift = 0;       // change of Red at the latest drift
  std::int8_t GreenDrift = 0;     // change of Green at the latest drift
  std::int8_t BlueDrift = 0;      // change of Blue at the latest drift
  Real Kick = 0;                  // forcing term of the latest step
  Real NextX = 0;                 // point after the latest step, first
  Real NextY = 0;                 // point after the latest step, second
  Real SphereLimit = 0;           // 60 * SurfaceWidth: the sphere's radius^2
  Real Depth = 0;                 // projected depth of the latest point
  std::int32_t PlotX = 0;         // column of the pixel the latest step plotted
  std::int32_t PlotY = 0;         // row of the pixel the latest step plotted
};

extern RendererState Renderer;

// Milliseconds since midnight (UTC) by the system clock: the seed of every
// run, and the host's measure of time gone by.
std::uint64_t MillisecondsOfDay();

void StartSaver(HWND window, std::int32_t width, std::int32_t height);
void NewPattern();
void PlotNextPoint();
void StopSaver();
