#include "renderer.h"

#include "pattern_math.h"
#include "random.h"

RendererState Renderer;

std::uint64_t MillisecondsOfDay() {
  SYSTEMTIME now = {0, 0, 0, 0, 0, 0, 0, 0};
  GetSystemTime(&now);
  const std::uint64_t seconds =
      (static_cast<std::uint64_t>(now.wHour) * 60 + now.wMinute) * 60 +
      now.wSecond;
  return seconds * 1000 + now.wMilliseconds;
}

namespace {

bool IsPreviewMode() {
  std::string mode = Renderer.SaverMode;
  for (char &letter : mode) {
    if (letter >= 'a' && letter <= 'z') {
      letter = static_cast<char>(letter - 'a' + 'A');
    }
  }
  return mode == "P";
}

// The drawing area, its centre and the sphere it projects through change
// only together.
void UseSurface(std::int32_t width, std::int32_t height) {
  Renderer.SurfaceWidth = width;
  Renderer.CenterX = width / 2;
  Renderer.SurfaceHeight = height;
  Renderer.CenterY = height / 2;
  Renderer.SphereLimit = static_cast<Real>(60 * width);
}

// With several monitors a daemon gives each a window of its own, which may
// be smaller than the primary screen.
bool CoversItsMonitor(std::int32_t width, std::int32_t height) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  const HMONITOR monitor =
      MonitorFromWindow(Renderer.TargetWindow, MONITOR_DEFAULTTONEAREST);
  if (monitor == NULL || !GetMonitorInfoA(monitor, &info)) {
    return false;
  }
  return width >= info.rcMonitor.right - info.rcMonitor.left &&
         height >= info.rcMonitor.bottom - info.rcMonitor.top;
}

// Hosts such as screen-saver daemons hand a preview a window over the whole
// screen, or over the monitor it is on, which is owed the picture a
// full-screen run draws; a smaller window is a settings dialog's little
// preview.
std::int32_t DetailFor(std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) {
    return 16;
  }
  const bool coversScreen =
      width >= Renderer.ScreenWidth && height >= Renderer.ScreenHeight;
  return coversScreen || CoversItsMonitor(width, height) ? 64 : 16;
}

// A preview draws into whatever client area the system's preview window
// has; a rectangle that cannot be read keeps the contents it came with.
// The scale is asked of the window system only when the size changed: the
// size is looked at thousands of times a minute, the monitor's seldom moves.
void TakePreviewSize(RECT client) {
  GetClientRect(Renderer.TargetWindow, &client);
  const std::int32_t width = client.right - client.left;
  const std::int32_t height = client.bottom - client.top;
  if (width == Renderer.SurfaceWidth && height == Renderer.SurfaceHeight) {
    return;
  }
  UseSurface(width, height);
  Renderer.Detail = DetailFor(width, height);
}

// Settings dialogs start a preview before their preview area has its final
// size, so a preview looks at its window's size now and then; true when the
// size changed, which ends the pattern drawn for the old one.
bool FollowPreviewSize() {
  if (!IsPreviewMode()) {
    return false;
  }
  const std::int32_t width = Renderer.SurfaceWidth;
  const std::int32_t height = Renderer.SurfaceHeight;
  TakePreviewSize({0, 0, width, height});
  return Renderer.SurfaceWidth != width || Renderer.SurfaceHeight != height;
}

std::uint8_t StartingChannel() {
  return static_cast<std::uint8_t>(Random(140) + 70);
}

void DriftColor() {
  Renderer.RedDrift = static_cast<std::int8_t>(Random(10) - 5);
  Renderer.GreenDrift = static_cast<std::int8_t>(Random(20) - 10);
  Renderer.BlueDrift = static_cast<std::int8_t>(Random(30) - 15);
  Renderer.Red = WrapChannel(Renderer.Red, Renderer.RedDrift);
  Renderer.Green = WrapChannel(Renderer.Green, Renderer.GreenDrift);
  Renderer.Blue = WrapChannel(Renderer.Blue, Renderer.BlueDrift);
  Renderer.PenColor = PackColor(Renderer.Red, Renderer.Green, Renderer.Blue);
}

// Only the low 32 bits of the rounded value take part, as in 32-bit
// arithmetic; unsigned addition keeps the wrap well defined.
std::int32_t PixelFrom(Real scaled, std::int32_t center) {
  const std::uint32_t low = static_cast<std::uint32_t>(Round(scaled));
  return static_cast<std::int32_t>(low + static_cast<std::uint32_t>(center));
}

// An extended real goes to memory only by a store that costs several times
// an addition, so each field is written once, where its value is made; the
// sphere comes with the size.
void StepAndPlot() {
  const Real x = Renderer.PosX;
  const Real y = Renderer.PosY;
  const Real kick =
      Renderer.Amplitude * Sine(Renderer.Frequency * x + KickPhase) -
      Renderer.Damping * x;
  Renderer.Kick = kick;
  const Real nextX = x * Renderer.TurnCos - (y + kick) * Renderer.TurnSin;
  const Real nextY = x * Renderer.TurnSin + (y + kick) * Renderer.TurnCos;
  // The next step starts from these, so their stores go first and need not
  // wait behind the depth's square root.
  Renderer.PosX = nextX;
  Renderer.PosY = nextY;
  Renderer.NextX = nextX;
  Renderer.NextY = nextY;
  const Real sphereLimit = Renderer.SphereLimit;
  const Real radiusSquared = nextX * nextX + nextY * nextY;
  const Real depth = radiusSquared < sphereLimit
                         ? -SquareRoot(sphereLimit - radiusSquared)
                         : 60 - DepthSlope * nextY;
  Renderer.Depth = depth;
  const Real scale = Renderer.Zoom * ProjectionScale;
  const std::int32_t plotX = PixelFrom(nextY * scale, Renderer.CenterX);
  const std::int32_t plotY =
      PixelFrom(((depth - nextX) / 2) * scale, Renderer.CenterY);
  if (plotX > 2 * static_cast<std::int64_t>(Renderer.SurfaceWidth) ||
      plotY > 2 * static_cast<std::int64_t>(Renderer.SurfaceHeight)) {
    Renderer.PointCount = PointsPerPattern;
  }
  Renderer.PlotX = plotX;
  Renderer.PlotY = plotY;
  SetPixel(Renderer.TargetDC, plotX, plotY, Renderer.PenColor);
}

} // namespace

void StartSaver(HWND window, std::int32_t width, std::int32_t height) {
  Renderer.TargetWindow = window;
  SeedRandom(MillisecondsOfDay());
  Renderer.ScreenWidth = width;
  Renderer.ScreenHeight = height;
  UseSurface(width, height);
  Renderer.PointCount = 0;
  Renderer.Detail = 64;
  if (IsPreviewMode()) {
    TakePreviewSize({0, 0, 0, 0});
  }
  Renderer.TargetDC = GetDC(window);
  NewPattern();
}

void NewPattern() {
  Renderer.Red = StartingChannel();
  Renderer.Green = StartingChannel();
  Renderer.Blue = StartingChannel();
  Renderer.PenColor = PackColor(Renderer.Red, Renderer.Green, Renderer.Blue);
  Renderer.Amplitude = 4 * Random() + AmplitudeBase;
  Renderer.Frequency = 4 * Random() + 1;
  Renderer.Damping = DampingSpan * Random() + DampingBase;
  Renderer.Zoom = static_cast<Real>(Renderer.Detail) / 8;
  Renderer.PosX = 20 * Random();
  Renderer.PosY = 20 * Random();
  Renderer.PointCount = 0;
  Renderer.Symmetry = SymmetryFor(Random());
  const Turn turn = TurnFor(Renderer.Symmetry);
  Renderer.TurnSin = turn.sin;
  Renderer.TurnCos = turn.cos;
  PatBlt(Renderer.TargetDC, 0, 0, Renderer.SurfaceWidth, Renderer.SurfaceHeight,
         BLACKNESS);
}

void PlotNextPoint() {
  if (Renderer.PointCount % ColorDriftPeriod == 0) {
    DriftColor();
  }
  if (Renderer.PointCount < PointsPerPattern) {
    StepAndPlot();
  }
  ++Renderer.PointCount;
  const bool ends = Renderer.PointCount >= PointsPerPattern;
  const bool resized = (ends || Renderer.PointCount % SizeCheckPeriod == 0) &&
                       FollowPreviewSize();
  if (ends || resized) {
    NewPattern();
  }
}

void StopSaver() { ReleaseDC(Renderer.TargetWindow, Renderer.TargetDC); }
