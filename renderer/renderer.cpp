#include "renderer.h"

#include <cmath>

#include "pattern_math.h"
#include "random.h"

std::string SaverMode;

HWND TargetWindow = NULL;
HDC TargetDC = NULL;
std::int32_t SurfaceWidth = 0;
std::int32_t SurfaceHeight = 0;
std::int32_t CenterX = 0;
std::int32_t CenterY = 0;
std::int32_t Detail = 0;
Real Zoom = 0;
std::int32_t PointCount = 0;
std::uint8_t Red = 0;
std::uint8_t Green = 0;
std::uint8_t Blue = 0;
COLORREF PenColor = 0;
Real Amplitude = 0;
Real Frequency = 0;
Real Damping = 0;
int Symmetry = 0;
Real TurnSin = 0;
Real TurnCos = 0;
Real PosX = 0;
Real PosY = 0;

std::int8_t RedDrift = 0;
std::int8_t GreenDrift = 0;
std::int8_t BlueDrift = 0;
Real Kick = 0;
Real NextX = 0;
Real NextY = 0;
Real SphereLimit = 0;
Real Depth = 0;
std::int32_t PlotX = 0;
std::int32_t PlotY = 0;

namespace {

constexpr Real FullTurn = 6.283185307179586477L;

// Milliseconds since midnight (UTC), the seed of every run.
std::uint64_t MillisecondsOfDay() {
  SYSTEMTIME now = {0, 0, 0, 0, 0, 0, 0, 0};
  GetSystemTime(&now);
  const std::uint64_t seconds =
      (static_cast<std::uint64_t>(now.wHour) * 60 + now.wMinute) * 60 +
      now.wSecond;
  return seconds * 1000 + now.wMilliseconds;
}

bool IsPreviewMode() {
  std::string mode = SaverMode;
  for (char &letter : mode) {
    if (letter >= 'a' && letter <= 'z') {
      letter = static_cast<char>(letter - 'a' + 'A');
    }
  }
  return mode == "P";
}

// A preview draws into whatever client area the system's preview window has.
void TakePreviewSize(HWND window) {
  RECT client = {0, 0, 0, 0};
  GetClientRect(window, &client);
  SurfaceWidth = client.right - client.left;
  CenterX = SurfaceWidth / 2;
  SurfaceHeight = client.bottom - client.top;
  CenterY = SurfaceHeight / 2;
  Detail = 16;
}

std::uint8_t StartingChannel() {
  return static_cast<std::uint8_t>(Random(140) + 70);
}

void DriftColor() {
  RedDrift = static_cast<std::int8_t>(Random(10) - 5);
  GreenDrift = static_cast<std::int8_t>(Random(20) - 10);
  BlueDrift = static_cast<std::int8_t>(Random(30) - 15);
  Red = WrapChannel(Red, RedDrift);
  Green = WrapChannel(Green, GreenDrift);
  Blue = WrapChannel(Blue, BlueDrift);
  PenColor = PackColor(Red, Green, Blue);
}

// Only the low 32 bits of the rounded value take part, as in 32-bit
// arithmetic; unsigned addition keeps the wrap well defined.
std::int32_t PixelFrom(Real scaled, std::int32_t center) {
  const std::uint32_t low = static_cast<std::uint32_t>(Round(scaled));
  return static_cast<std::int32_t>(low + static_cast<std::uint32_t>(center));
}

// Works on local copies and writes every field once at the end: the
// calls in between (sine, rounding) could otherwise force each field to be
// stored and reloaded around them.
void StepAndPlot() {
  const Real x = PosX;
  const Real y = PosY;
  const Real kick = Amplitude * Sine(Frequency * x + 0.5L) - Damping * x;
  const Real nextX = x * TurnCos - (y + kick) * TurnSin;
  const Real nextY = x * TurnSin + (y + kick) * TurnCos;
  const Real sphereLimit = static_cast<Real>(60 * SurfaceWidth);
  const Real radiusSquared = nextX * nextX + nextY * nextY;
  const Real depth = radiusSquared < sphereLimit
                         ? -std::sqrt(sphereLimit - radiusSquared)
                         : 60.0L - 0.1L * nextY;
  const Real scale = Zoom * 0.15L;
  const std::int32_t plotX = PixelFrom(nextY * scale, CenterX);
  const std::int32_t plotY =
      PixelFrom(((depth - nextX) / 2.0L) * scale, CenterY);
  if (plotX > 2 * static_cast<std::int64_t>(SurfaceWidth) ||
      plotY > 2 * static_cast<std::int64_t>(SurfaceHeight)) {
    PointCount = PointsPerPattern;
  }
  Kick = kick;
  NextX = nextX;
  NextY = nextY;
  SphereLimit = sphereLimit;
  Depth = depth;
  PlotX = plotX;
  PlotY = plotY;
  PosX = nextX;
  PosY = nextY;
  SetPixel(TargetDC, plotX, plotY, PenColor);
}

} // namespace

void StartSaver(HWND window, std::int32_t width, std::int32_t height) {
  TargetWindow = window;
  SeedRandom(MillisecondsOfDay());
  SurfaceWidth = width;
  SurfaceHeight = height;
  CenterX = width / 2;
  CenterY = height / 2;
  PointCount = 0;
  Detail = 64;
  if (IsPreviewMode()) {
    TakePreviewSize(window);
  }
  TargetDC = GetDC(window);
  NewPattern();
}

void NewPattern() {
  Red = StartingChannel();
  Green = StartingChannel();
  Blue = StartingChannel();
  PenColor = PackColor(Red, Green, Blue);
  Amplitude = 4.0L * Random() + 0.3L;
  Frequency = 4.0L * Random() + 1.0L;
  Damping = 0.00025L * Random() + 0.000005L;
  Zoom = static_cast<Real>(Detail) / 8.0L;
  PosX = 20.0L * Random();
  PosY = 20.0L * Random();
  PointCount = 0;
  Symmetry = SymmetryFor(Random());
  const Real turnAngle = FullTurn / static_cast<Real>(Symmetry);
  TurnSin = std::sin(turnAngle);
  TurnCos = std::cos(turnAngle);
  PatBlt(TargetDC, 0, 0, SurfaceWidth, SurfaceHeight, BLACKNESS);
}

void PlotNextPoint() {
  if (PointCount % ColorDriftPeriod == 0) {
    DriftColor();
  }
  if (PointCount < PointsPerPattern) {
    StepAndPlot();
  }
  ++PointCount;
  if (PointCount >= PointsPerPattern) {
    NewPattern();
  }
}

void StopSaver() { ReleaseDC(TargetWindow, TargetDC); }
