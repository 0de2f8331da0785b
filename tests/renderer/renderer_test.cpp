/*
 * Drives the renderer against the recording driver and checks its global state, its order of
 * random draws and the drawing calls it issues. A test starts the renderer on a recorded window,
 * usually with a chosen time of day as the seed, then calls PlotNextPoint or NewPattern and
 * compares the fields of Renderer with the driver's log and pixels. Renderer and the random
 * generator are shared by test and code alike, so a test may overwrite fields between steps or
 * replay the draws from the same seed. Order matters: starting and every new pattern replace the
 * pattern's fields, so FreezeMap comes after them, and since it sets PointCount to 1 and the turn
 * to none, a test that needs other values assigns them after it.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "named_case.h"
#include "pattern_math.h"
#include "random.h"
#include "renderer_fixture.h"

namespace {

// One start of the renderer: the mode and two sizes going in, and the surface, centre and scale
// that must come out. In these rows zoom is detail / 8, so 64 goes with 8 and 16 with 2.
struct SetUpCase {
  const char *mode;
  int clientWidth, clientHeight; // the target window's client area
  int passedWidth, passedHeight; // what StartSaver is handed
  int surfaceWidth, surfaceHeight, centerX, centerY, detail;
  Real zoom;
};

class StartSaverSetUp : public RendererTest,
                        public ::testing::WithParamInterface<SetUpCase> {};

// The centre is the surface halved in integers, so an odd size rounds down: 639 x 479 gives 319,
// 239 and 151 x 113 gives 75, 56.
TEST_P(StartSaverSetUp, SizesCentreAndScale) {
  const SetUpCase &c = GetParam();
  const HWND window = Start(c.mode, c.clientWidth, c.clientHeight,
                            c.passedWidth, c.passedHeight);
  EXPECT_EQ(Renderer.TargetWindow, window);
  EXPECT_EQ(Renderer.SurfaceWidth, c.surfaceWidth);
  EXPECT_EQ(Renderer.SurfaceHeight, c.surfaceHeight);
  EXPECT_EQ(Renderer.CenterX, c.centerX);
  EXPECT_EQ(Renderer.CenterY, c.centerY);
  EXPECT_EQ(Renderer.Detail, c.detail);
  EXPECT_EQ(Renderer.Zoom, c.zoom);
  EXPECT_EQ(Renderer.PointCount, 0);
  // Only the exact one-letter modes count as a preview; "PX" and the empty string run at the
  // full-screen scale. A preview reads its size from the window once, while the other modes take
  // the size they were passed and must not ask at all. That call count is what tells the two apart
  // in rows where both sizes are equal.
  const bool preview = std::string(c.mode) == "P" || std::string(c.mode) == "p";
  EXPECT_EQ(recording::CountOf("GetClientRect"), preview ? 1U : 0U);
  char clear[64];
  std::snprintf(clear, sizeof clear, "PatBlt 0 0 %d %d BLACKNESS",
                c.surfaceWidth, c.surfaceHeight);
  // Compares the whole list, so a second clear during the start would fail as well as one of the
  // wrong size.
  EXPECT_EQ(recording::LogOf("PatBlt"), std::vector<std::string>{clear});
}

// The "p" row passes 1024 x 768 yet expects 152 x 112, which proves that a preview's surface comes
// from its window and the passed size serves only to choose the scale.
INSTANTIATE_TEST_SUITE_P(
    Modes, StartSaverSetUp,
    ::testing::Values(
        SetUpCase{"S", 640, 480, 640, 480, 640, 480, 320, 240, 64, 8},
        SetUpCase{"S", 639, 479, 639, 479, 639, 479, 319, 239, 64, 8},
        SetUpCase{"", 640, 480, 640, 480, 640, 480, 320, 240, 64, 8},
        SetUpCase{"C", 640, 480, 640, 480, 640, 480, 320, 240, 64, 8},
        SetUpCase{"PX", 640, 480, 640, 480, 640, 480, 320, 240, 64, 8},
        SetUpCase{"P", 152, 112, 640, 480, 152, 112, 76, 56, 16, 2},
        SetUpCase{"p", 152, 112, 1024, 768, 152, 112, 76, 56, 16, 2},
        SetUpCase{"P", 151, 113, 640, 480, 151, 113, 75, 56, 16, 2},
        // A preview window that covers the screen it was handed, as screen
        // savers' daemons give, is drawn at the full-screen scale; one
        // pixel less either way is a small preview.
        SetUpCase{"P", 640, 480, 640, 480, 640, 480, 320, 240, 64, 8},
        SetUpCase{"p", 1030, 800, 1024, 768, 1030, 800, 515, 400, 64, 8},
        SetUpCase{"P", 639, 480, 640, 480, 639, 480, 319, 240, 16, 2},
        SetUpCase{"P", 640, 479, 640, 480, 640, 479, 320, 239, 16, 2}));

// The clear comes last because it needs both the size that was read and the device context. The
// log is compared as a whole, so an added, dropped or reordered call in the start fails here and
// has to be a deliberate change.
TEST_F(RendererTest, StartSaverCallsInOrder) {
  Start("P", 152, 112, 640, 480);
  EXPECT_EQ(recording::Log(),
            (std::vector<std::string>{"GetSystemTime", "GetClientRect 1",
                                      "MonitorFromWindow 1 0x00000002",
                                      "GetMonitorInfoA 1", "GetDC 1",
                                      "PatBlt 0 0 152 112 BLACKNESS"}));
  // The context taken at the start is held until StopSaver, which must give it back with the
  // window it came from as its last call.
  StopSaver();
  EXPECT_EQ(recording::Log().back(), "ReleaseDC 1 1");
}

// A daemon gives each monitor a window of its own: one that covers a second
// monitor smaller than the primary screen gets the full-screen scale too.
struct MonitorCase {
  int clientWidth, clientHeight;   // the preview window's client area
  int monitorWidth, monitorHeight; // the monitor it is on
  int detail;
};

class PreviewOnAMonitor : public RendererTest,
                          public ::testing::WithParamInterface<MonitorCase> {};

// Start is not used here because the window's monitor has to be set after the window exists and
// before StartSaver looks it up. The passed size stays 1024 x 768, so an 800 x 600 window can
// reach detail 64 only by being compared with its own monitor.
TEST_P(PreviewOnAMonitor, CoveringItsMonitorGivesTheFullScale) {
  const MonitorCase &c = GetParam();
  recording::SetScreenSize(1024, 768);
  const HWND window =
      recording::AddForeignWindow(c.clientWidth, c.clientHeight);
  recording::SetMonitorOf(window, c.monitorWidth, c.monitorHeight);
  Renderer.SaverMode = "P";
  StartSaver(window, 1024, 768);
  EXPECT_EQ(Renderer.Detail, c.detail);
}

// One pixel short in either direction, 799 x 600 or 800 x 599, already falls back to detail 16, so
// both sides have to cover the monitor.
INSTANTIATE_TEST_SUITE_P(Monitors, PreviewOnAMonitor,
                         ::testing::Values(MonitorCase{800, 600, 800, 600, 64},
                                           MonitorCase{799, 600, 800, 600, 16},
                                           MonitorCase{800, 599, 800, 600, 16},
                                           MonitorCase{152, 112, 800, 600, 16},
                                           MonitorCase{1280, 1024, 1280, 1024,
                                                       64}));

// With no window to measure, a preview must not fall back to the 640 x 480 it was passed: the
// surface becomes 0 x 0 and the scale stays the small one.
TEST_F(RendererTest, UnreadablePreviewSizeGivesAnEmptyArea) {
  recording::SetTimeOfDay(99);
  Renderer.SaverMode = "P";
  StartSaver(NULL, 640, 480);
  EXPECT_EQ(Renderer.SurfaceWidth, 0);
  EXPECT_EQ(Renderer.SurfaceHeight, 0);
  EXPECT_EQ(Renderer.CenterX, 0);
  EXPECT_EQ(Renderer.CenterY, 0);
  EXPECT_EQ(Renderer.Detail, 16);
  // With no sphere at all, the first point with a positive pixel ends it.
  FreezeMap(0, 10);
  // The sphere's limit is 60 times the width, here 0, so the squared radius of 100 lies outside
  // and the depth follows the slope. At zoom 2 the scale is 0.3, which puts the point at x = 3,
  // beyond twice a width of 0. That ends the pattern, hence the count of 0 and the second clear.
  PlotNextPoint();
  EXPECT_EQ(Renderer.SphereLimit, 0);
  EXPECT_EQ(Renderer.Depth, 60 - DepthSlope * 10);
  EXPECT_EQ(Renderer.PointCount, 0);
  EXPECT_EQ(recording::CountOf("PatBlt"), 2U);
}

// What a run does when the target's client size changes (or can no longer
// be read) while a pattern runs: a preview looks at the size every
// SizeCheckPeriod steps and at every pattern's end. The screen handed to
// StartSaver is 640 x 480 throughout.
struct ResizeCase : support::NamedCase {
  // The base supplies the name the test is listed under. The surface and detail are those expected
  // after the look at the size, and endsPattern tells whether that look starts a new pattern.
  const char *mode;
  int startWidth, startHeight;
  int newWidth, newHeight; // 0 x 0: the window is gone and cannot be read
  int surfaceWidth, surfaceHeight, detail;
  bool endsPattern;
};

class SizeFollowing : public RendererTest,
                      public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(SizeFollowing, NextPatternTakesTheClientSize) {
  const ResizeCase &c = GetParam();
  const bool preview = std::string(c.mode) == "P";
  const HWND window = Start(c.mode, c.startWidth, c.startHeight, 640, 480);
  // Destroying the window makes the next size query fail. The renderer must then keep its last
  // known size and go on with the pattern rather than shrink to nothing.
  if (c.newWidth == 0 && c.newHeight == 0) {
    recording::DestroyFromOutside(window);
  } else {
    recording::SetClientSize(window, c.newWidth, c.newHeight);
  }
  // Between looks the pattern under way keeps the size it started with.
  FreezeMap(0, 0);
  // Set after FreezeMap, which would put the count back to 1. From here the first step brings the
  // count to SizeCheckPeriod - 1 without a look, and the second reaches the period and looks.
  Renderer.PointCount = SizeCheckPeriod - 2;
  PlotNextPoint();
  EXPECT_EQ(Renderer.SurfaceWidth, c.startWidth);
  EXPECT_EQ(Renderer.SurfaceHeight, c.startHeight);
  // The one query of a preview so far is the one made by the start.
  EXPECT_EQ(recording::CountOf("GetClientRect"), preview ? 1U : 0U);
  PlotNextPoint();
  // The step plots before it looks, so this point still uses the old centre even where the same
  // step ends the pattern. The frozen origin has no horizontal offset and lands exactly on half
  // the old width.
  EXPECT_EQ(Renderer.PlotX, c.startWidth / 2);
  EXPECT_EQ(Renderer.PointCount, c.endsPattern ? 0 : SizeCheckPeriod);
  EXPECT_EQ(recording::CountOf("PatBlt"), c.endsPattern ? 2U : 1U);
  EXPECT_EQ(Renderer.SurfaceWidth, c.surfaceWidth);
  EXPECT_EQ(Renderer.SurfaceHeight, c.surfaceHeight);
  EXPECT_EQ(Renderer.CenterX, c.surfaceWidth / 2);
  EXPECT_EQ(Renderer.CenterY, c.surfaceHeight / 2);
  EXPECT_EQ(Renderer.Detail, c.detail);
  EXPECT_EQ(Renderer.Zoom, c.detail / 8);
  char clear[64];
  std::snprintf(clear, sizeof clear, "PatBlt 0 0 %d %d BLACKNESS",
                c.surfaceWidth, c.surfaceHeight);
  EXPECT_EQ(recording::LogOf("PatBlt").back(), clear);
  // A pattern's end looks again; the sphere of the next step follows the
  // width.
  Renderer.PointCount = PointsPerPattern - 1;
  PlotNextPoint();
  // A preview's three queries are the start, the periodic look and this pattern's end. Where the
  // periodic look itself began a new pattern, that must not have cost a further query, or the
  // count would be 4.
  EXPECT_EQ(recording::CountOf("GetClientRect"), preview ? 3U : 0U);
  // The new pattern has drawn fresh parameters, so the map has to be frozen again before the point
  // can be predicted.
  FreezeMap(0, 0);
  PlotNextPoint();
  EXPECT_EQ(Renderer.SphereLimit, 60 * c.surfaceWidth);
  EXPECT_EQ(Renderer.PlotX, c.surfaceWidth / 2);
}

// GrowsTaller changes the height alone, so comparing widths is not enough to notice a resize.
// KeepsItsSize and Unreadable must let the pattern run on, and FullScreen ignores the window's new
// size because that mode never queries it.
INSTANTIATE_TEST_SUITE_P(
    Resizes, SizeFollowing,
    ::testing::Values(
        ResizeCase{{"Grows"}, "P", 1, 1, 480, 300, 480, 300, 16, true},
        ResizeCase{{"Shrinks"}, "P", 480, 300, 152, 112, 152, 112, 16, true},
        ResizeCase{
            {"GrowsTaller"}, "P", 152, 112, 152, 300, 152, 300, 16, true},
        ResizeCase{
            {"KeepsItsSize"}, "P", 152, 112, 152, 112, 152, 112, 16, false},
        ResizeCase{{"Unreadable"}, "P", 152, 112, 0, 0, 152, 112, 16, false},
        ResizeCase{
            {"FullScreen"}, "S", 640, 480, 320, 240, 640, 480, 64, false},
        // A preview window that grows to cover the screen, or beyond it,
        // takes the full-screen scale with its next pattern, and gives it
        // up again when it shrinks.
        ResizeCase{
            {"GrowsToTheScreen"}, "P", 152, 112, 640, 480, 640, 480, 64, true},
        ResizeCase{{"GrowsBeyondTheScreen"},
                   "P",
                   152,
                   112,
                   800,
                   600,
                   800,
                   600,
                   64,
                   true},
        ResizeCase{{"ShrinksFromTheScreen"},
                   "P",
                   640,
                   480,
                   640,
                   479,
                   640,
                   479,
                   16,
                   true}),
    support::CaseName());

// A preview started in a 1 x 1 window that then grows fills the grown
// window: its first pattern at the new size (one of the many whose orbits
// spread wide, by the seed) reaches every quarter.
TEST_F(RendererTest, GrownPreviewDrawsInEveryQuarter) {
  const HWND window = Start("P", 1, 1, 640, 480, 2);
  for (int step = 0; step < 1000; ++step) {
    PlotNextPoint();
  }
  recording::SetClientSize(window, 480, 300);
  std::int64_t quarters[2][2] = {{0, 0}, {0, 0}};
  for (int step = 0; step < 20000; ++step) {
    PlotNextPoint();
  }
  // If the new size had not been taken up, the count below would say nothing about the grown
  // window, so the test stops here.
  ASSERT_EQ(Renderer.SurfaceWidth, 480);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 480; ++x) {
      // Integer division picks the quarter: pixel (300, 200) gives row 200 / 150 = 1 and column
      // 300 / 240 = 1, the lower right one.
      quarters[y / 150][x / 240] += recording::Pixel(window, x, y) != 0;
    }
  }
  for (const auto &half : quarters) {
    for (const std::int64_t lit : half) {
      EXPECT_GT(lit, 0);
    }
  }
}

TEST_F(RendererTest, FailedContextDrawsNothing) {
  // A valid window that the renderer is never given, so that any pixel drawn to the wrong target
  // shows up.
  const HWND other = recording::AddForeignWindow(640, 480);
  Renderer.SaverMode = "S";
  // No window with this handle was added, so no context can be had. Stepping must still work with
  // a null TargetDC, and none of its pixels may land on another window or on the null one.
  StartSaver(reinterpret_cast<HWND>(77), 640, 480);
  EXPECT_EQ(Renderer.TargetDC, static_cast<HDC>(NULL));
  for (int step = 0; step < 1000; ++step) {
    PlotNextPoint();
  }
  EXPECT_EQ(recording::LitPixels(other), 0);
  EXPECT_EQ(recording::LitPixels(NULL), 0);
}

// Replaying the generator from the same seed must give every field of the
// first pattern, so the draws come in exactly this order.
TEST_F(RendererTest, DrawsInTheDocumentedOrder) {
  // The time 12:34:56.789 as milliseconds since midnight, 45296789.
  const std::uint32_t seed = ((12 * 60 + 34) * 60 + 56) * 1000 + 789;
  Start("S", 640, 480, 640, 480, seed);
  // Start has already used up draws from the shared generator, so it is wound back before the
  // replay. From here each call of Random must match one draw of the pattern, in the same order.
  SeedRandom(seed);
  const std::uint8_t red = static_cast<std::uint8_t>(Random(140) + 70);
  const std::uint8_t green = static_cast<std::uint8_t>(Random(140) + 70);
  const std::uint8_t blue = static_cast<std::uint8_t>(Random(140) + 70);
  EXPECT_EQ(Renderer.Red, red);
  EXPECT_EQ(Renderer.Green, green);
  EXPECT_EQ(Renderer.Blue, blue);
  EXPECT_EQ(Renderer.PenColor, PackColor(red, green, blue));
  // Each expectation evaluates its arguments once and so takes a single draw. Reordering these
  // lines, or adding a call of Random between them, would shift all the later values.
  EXPECT_EQ(Renderer.Amplitude, 4 * Random() + AmplitudeBase);
  EXPECT_EQ(Renderer.Frequency, 4 * Random() + 1);
  EXPECT_EQ(Renderer.Damping, DampingSpan * Random() + DampingBase);
  EXPECT_EQ(Renderer.PosX, 20 * Random());
  EXPECT_EQ(Renderer.PosY, 20 * Random());
  // Kept in a variable because three fields are checked against this one draw.
  const int symmetry = SymmetryFor(Random());
  EXPECT_EQ(Renderer.Symmetry, symmetry);
  EXPECT_EQ(Renderer.TurnSin, TurnFor(symmetry).sin);
  EXPECT_EQ(Renderer.TurnCos, TurnFor(symmetry).cos);
  // The first step drifts at once, before it plots: with the generator
  // back where the pattern left it, its next three draws are the drifts.
  const std::int8_t redDrift = static_cast<std::int8_t>(Random(10) - 5);
  const std::int8_t greenDrift = static_cast<std::int8_t>(Random(20) - 10);
  const std::int8_t blueDrift = static_cast<std::int8_t>(Random(30) - 15);
  // The replay has gone three draws past the pattern's end, so it starts over and skips the
  // pattern's own nine: three for the colour, then six for amplitude, frequency, damping, the two
  // coordinates and the symmetry.
  SeedRandom(seed);
  for (int draw = 0; draw < 3; ++draw) {
    Random(140);
  }
  for (int draw = 0; draw < 6; ++draw) {
    Random();
  }
  PlotNextPoint();
  EXPECT_EQ(Renderer.RedDrift, redDrift);
  EXPECT_EQ(Renderer.GreenDrift, greenDrift);
  EXPECT_EQ(Renderer.BlueDrift, blueDrift);
  const COLORREF drifted =
      PackColor(WrapChannel(red, redDrift), WrapChannel(green, greenDrift),
                WrapChannel(blue, blueDrift));
  EXPECT_EQ(Renderer.PenColor, drifted);
  char pixel[64];
  std::snprintf(pixel, sizeof pixel, "SetPixel %d %d 0x%06X", Renderer.PlotX,
                Renderer.PlotY, static_cast<unsigned>(drifted));
  // The pixel must carry the colour after the drift, and being the last entry also shows that this
  // step did not go on to clear for a new pattern.
  EXPECT_EQ(recording::Log().back(), pixel);
}

TEST_F(RendererTest, SameTimeOfDaySamePattern) {
  Start("S", 640, 480, 640, 480, 5000);
  const Real first = Renderer.Amplitude;
  recording::Reset();
  Start("S", 640, 480, 640, 480, 5000);
  EXPECT_EQ(Renderer.Amplitude, first);
  recording::Reset();
  // A single millisecond later is enough to give another amplitude.
  Start("S", 640, 480, 640, 480, 5001);
  EXPECT_NE(Renderer.Amplitude, first);
}

// Every new pattern clears what the previous one drew.
TEST_F(RendererTest, EveryPatternStartsOnABlackTarget) {
  const HWND window = StartFullScreen(640, 480);
  for (int pattern = 0; pattern < 40; ++pattern) {
    for (int step = 0; step < 50; ++step) {
      PlotNextPoint();
    }
    // Without lit pixels here the check after NewPattern would pass even if nothing were cleared.
    ASSERT_GT(recording::LitPixels(window), 0);
    NewPattern();
    ASSERT_EQ(recording::LitPixels(window), 0);
    ASSERT_EQ(Renderer.PointCount, 0);
  }
}

TEST_F(RendererTest, PatternParametersStayInTheirRanges) {
  StartFullScreen(16, 16);
  // Indexed by the symmetry itself, so slots 0 to 2 stay unused. The range assertion in the loop
  // comes before the increment and keeps the index within the array.
  int symmetries[6] = {0, 0, 0, 0, 0, 0};
  for (int pattern = 0; pattern < 4000; ++pattern) {
    NewPattern();
    for (std::uint8_t channel : {Renderer.Red, Renderer.Green, Renderer.Blue}) {
      ASSERT_GE(channel, 70);
      ASSERT_LE(channel, 209);
    }
    ASSERT_EQ(Renderer.PenColor,
              PackColor(Renderer.Red, Renderer.Green, Renderer.Blue));
    // The upper bounds are strict because a draw stays below 1: the amplitude is 0.3 plus four
    // times a draw, so it never reaches 4.3.
    ASSERT_GE(Renderer.Amplitude, Real(0.3L));
    ASSERT_LT(Renderer.Amplitude, Real(4.3L));
    ASSERT_GE(Renderer.Frequency, 1);
    ASSERT_LT(Renderer.Frequency, 5);
    ASSERT_GE(Renderer.Damping, Real(0.000005L));
    ASSERT_LT(Renderer.Damping, Real(0.000255L));
    ASSERT_GE(Renderer.PosX, 0);
    ASSERT_LT(Renderer.PosX, 20);
    ASSERT_GE(Renderer.PosY, 0);
    ASSERT_LT(Renderer.PosY, 20);
    ASSERT_EQ(Renderer.Zoom, 8);
    ASSERT_TRUE(Renderer.Symmetry >= 3 && Renderer.Symmetry <= 5)
        << Renderer.Symmetry;
    ++symmetries[Renderer.Symmetry];
  }
  // Weights 1/4, 1/2, 1/4, loosely.
  EXPECT_NEAR(symmetries[3], 1000, 150);
  EXPECT_NEAR(symmetries[4], 2000, 150);
  EXPECT_NEAR(symmetries[5], 1000, 150);
}

TEST_F(RendererTest, QuarterTurn) {
  StartFullScreen(640, 480);
  // About half of all patterns have symmetry 4, so this loop ends after a few draws.
  while (Renderer.Symmetry != 4) {
    NewPattern();
  }
  EXPECT_EQ(Renderer.TurnSin, 1);
  // The cosine of a rounded quarter turn is tiny but not exactly zero, which is why the new
  // coordinates below are compared with a tolerance and the kick is compared exactly.
  EXPECT_LT(Abs(Renderer.TurnCos), Real(1e-18L));
  Renderer.PointCount = 1;
  // Copied before the step, which overwrites the position with the new point.
  const Real x = Renderer.PosX;
  const Real y = Renderer.PosY;
  const Real kick =
      Renderer.Amplitude * Sine(Renderer.Frequency * x + KickPhase) -
      Renderer.Damping * x;
  PlotNextPoint();
  EXPECT_EQ(Renderer.Kick, kick);
  // With sine 1 and cosine nearly 0, the kicked point (x, y + kick) turns into (-(y + kick), x).
  EXPECT_NEAR(static_cast<double>(Renderer.NextX),
              static_cast<double>(-(y + kick)), 1e-15);
  EXPECT_NEAR(static_cast<double>(Renderer.NextY), static_cast<double>(x),
              1e-15);
  EXPECT_EQ(Renderer.PosX, Renderer.NextX);
  EXPECT_EQ(Renderer.PosY, Renderer.NextY);
}

// A point given by its squared distance from the origin and its NextY; the test derives NextX from
// the two. Depth is the value the step must compute.
struct SphereCase {
  Real radiusSquared;
  Real nextY;
  Real depth;
};

class SphereLimitEdge : public RendererTest,
                        public ::testing::WithParamInterface<SphereCase> {};

TEST_P(SphereLimitEdge, DepthOnEitherSide) {
  const SphereCase &c = GetParam();
  StartFullScreen(10, 10);
  const Real x = SquareRoot(c.radiusSquared - c.nextY * c.nextY);
  // The root is rounded, so this confirms that the squares add up to the intended radius exactly;
  // otherwise a case at the limit could land on the wrong side of it.
  ASSERT_EQ(x * x + c.nextY * c.nextY, c.radiusSquared);
  FreezeMap(x, c.nextY);
  PlotNextPoint();
  EXPECT_EQ(Renderer.SphereLimit, 600);
  // NextX is checked rather than PosX because the cases at 600 also end the pattern, which draws a
  // new position. With NextY 0 the point lands at y = 5 + 21 = 26, beyond twice the height of 10.
  EXPECT_EQ(Renderer.NextX, x);
  EXPECT_EQ(Renderer.Depth, c.depth);
  const Real scale = Renderer.Zoom * ProjectionScale;
  EXPECT_EQ(Renderer.PlotY,
            Round((c.depth - x) / 2 * scale) + Renderer.CenterY);
}

// The limit itself counts as outside: 599 is within the sphere and 600 is not. Inside, the depth
// is -1 whatever NextY is; outside, it falls with NextY from 60.
INSTANTIATE_TEST_SUITE_P(
    AtAndBelow, SphereLimitEdge,
    ::testing::Values(SphereCase{599, 0, -1}, SphereCase{599, 4, -1},
                      SphereCase{600, 0, 60},
                      SphereCase{600, 4, 60 - DepthSlope * 4}));

struct BoundsCase {
  Real x, y;
  int plotX, plotY;
  bool ends;
};

class PatternBounds : public RendererTest,
                      public ::testing::WithParamInterface<BoundsCase> {};

// A point has to pass twice the width or height to end the pattern: NextY 801 gives 961.2, rounded
// to 961, so x is 1281 against a limit of 1280. The rows with negative coordinates run on, at x =
// -641 and at y = -324.
TEST_P(PatternBounds, OnlyBeyondTwiceTheAreaEnds) {
  const BoundsCase &c = GetParam();
  StartFullScreen(640, 480);
  FreezeMap(c.x, c.y);
  PlotNextPoint();
  EXPECT_EQ(Renderer.PlotX, c.plotX);
  EXPECT_EQ(Renderer.PlotY, c.plotY);
  // The pixel of an ending step is still handed over.
  char pixel[64];
  std::snprintf(pixel, sizeof pixel, "SetPixel %d %d", c.plotX, c.plotY);
  const std::vector<std::string> pixels = recording::LogOf("SetPixel");
  ASSERT_EQ(pixels.size(), 1U);
  // Only the beginning is compared, since the logged call ends with a colour that this test does
  // not fix.
  EXPECT_EQ(pixels[0].rfind(pixel, 0), 0U) << pixels[0];
  // FreezeMap left the count at 1, so a step that goes on makes it 2, while an ending one clears
  // and starts again at 0.
  EXPECT_EQ(Renderer.PointCount, c.ends ? 0 : 2);
  EXPECT_EQ(recording::CountOf("PatBlt"), c.ends ? 2U : 1U);
}

// At 640 x 480, s = 1.2: a NextY of 800 lands on x = 320 + 960 = 1280; a
// NextX of -1140 (far outside the sphere, depth 60) on y = 240 + 720 = 960.
INSTANTIATE_TEST_SUITE_P(
    TwiceWidthAndHeight, PatternBounds,
    ::testing::Values(BoundsCase{0, 800, 1280, 228, false},
                      BoundsCase{0, 801, 1281, 228, true},
                      BoundsCase{-1140, 0, 320, 960, false},
                      BoundsCase{-1142, 0, 320, 961, true},
                      BoundsCase{0, -801, -641, 324, false},
                      BoundsCase{1000, 0, 320, -324, false}));

// A product of coordinate and scale that lies exactly on a half, and the pixel offset it must
// round to.
struct HalfCase {
  Real product;
  int offset;
};

class PixelRounding : public RendererTest,
                      public ::testing::WithParamInterface<HalfCase> {};

TEST_P(PixelRounding, HalvesGoToEven) {
  const HalfCase &c = GetParam();
  StartFullScreen(640, 480);
  const Real scale = Renderer.Zoom * ProjectionScale;
  const Real y = c.product / scale;
  // The division may round, so this makes sure the step's own multiplication gives back the exact
  // half; a value slightly off would not test a tie.
  ASSERT_EQ(y * scale, c.product);
  FreezeMap(-300, y);
  PlotNextPoint();
  EXPECT_EQ(Renderer.PlotX, Renderer.CenterX + c.offset);
}

// 2.5 and -2.5 rule out rounding halves away from zero, and 3.5, which must give 4, rules out
// dropping the fraction.
INSTANTIATE_TEST_SUITE_P(Halves, PixelRounding,
                         ::testing::Values(HalfCase{Real(2.5L), 2},
                                           HalfCase{Real(3.5L), 4},
                                           HalfCase{Real(-2.5L), -2}));

// A pattern whose orbit stays on a small circle never leaves the area, so
// it runs its full length; a sentinel drift value shows which calls drifted.
TEST_F(RendererTest, FullPatternDriftsAndEndsOnSchedule) {
  const HWND window = StartFullScreen(640, 480);
  recording::SetLogging(false);
  FreezeMap(3, 4);
  // These three come after FreezeMap, which has set the count to 1 and the turn to none. With no
  // kick and no damping the step is a pure turn by a fifth, so the point stays at radius 5 from
  // (3, 4).
  Renderer.PointCount = 0;
  Renderer.TurnSin = TurnFor(5).sin;
  Renderer.TurnCos = TurnFor(5).cos;
  std::vector<std::int32_t> driftCounts;
  for (int call = 1; call <= PointsPerPattern; ++call) {
    // Taken before the step, because the drift depends on the count a step starts with.
    const std::int32_t count = Renderer.PointCount;
    const std::uint8_t red = Renderer.Red;
    const std::uint8_t green = Renderer.Green;
    const std::uint8_t blue = Renderer.Blue;
    // A drawn red drift lies between -5 and 4, so a value still at 100 afterwards means that this
    // step took no new drift.
    Renderer.RedDrift = 100;
    PlotNextPoint();
    if (Renderer.RedDrift != 100) {
      driftCounts.push_back(count);
      ASSERT_EQ(Renderer.Red, WrapChannel(red, Renderer.RedDrift));
      ASSERT_EQ(Renderer.Green, WrapChannel(green, Renderer.GreenDrift));
      ASSERT_EQ(Renderer.Blue, WrapChannel(blue, Renderer.BlueDrift));
      ASSERT_TRUE(Renderer.RedDrift >= -5 && Renderer.RedDrift <= 4);
      ASSERT_TRUE(Renderer.GreenDrift >= -10 && Renderer.GreenDrift <= 9);
      ASSERT_TRUE(Renderer.BlueDrift >= -15 && Renderer.BlueDrift <= 14);
    }
    if (call < PointsPerPattern) {
      ASSERT_EQ(Renderer.PointCount, call);
    }
    // Looked at one call before the end, since the last call clears the window.
    if (call == PointsPerPattern - 1) {
      ASSERT_GT(recording::LitPixels(window), 0);
    }
  }
  // One drift every 400 points over 200000 points makes 500, starting at counts 0, 400, 800 and so
  // on up to 199600.
  ASSERT_EQ(driftCounts.size(), 500U);
  for (std::size_t index = 0; index < driftCounts.size(); ++index) {
    EXPECT_EQ(driftCounts[index], static_cast<std::int32_t>(index * 400));
  }
  // The 200000th call plotted, then cleared for the next pattern.
  EXPECT_EQ(Renderer.PointCount, 0);
  EXPECT_EQ(recording::LitPixels(window), 0);
  Renderer.RedDrift = 100;
  PlotNextPoint();
  EXPECT_NE(Renderer.RedDrift, 100);
  EXPECT_EQ(Renderer.PointCount, 1);
  // At most one, because the new pattern's first point may fall outside the window and light
  // nothing.
  EXPECT_LE(recording::LitPixels(window), 1);
}

TEST_F(RendererTest, PlotsEveryCallWithTheCurrentPen) {
  StartFullScreen(640, 480);
  for (int call = 0; call < 1000; ++call) {
    PlotNextPoint();
  }
  const std::vector<std::string> pixels = recording::LogOf("SetPixel");
  // Points outside the window are handed to the driver too, so the number of calls does not depend
  // on where the orbit goes.
  EXPECT_GE(pixels.size(), 1000U);
  char last[64];
  std::snprintf(last, sizeof last, "SetPixel %d %d 0x%06X", Renderer.PlotX,
                Renderer.PlotY, static_cast<unsigned>(Renderer.PenColor));
  EXPECT_EQ(pixels.back(), last);
}

} // namespace
