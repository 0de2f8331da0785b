// Cost of one PlotNextPoint on the recording driver with drawing off,
// against a floor: the same step formula as a bare loop over local
// variables. Both follow the very same orbit, so the ratio shows what the
// module state, the drift test and the platform call add.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "pattern_math.h"
#include "recording.h"
#include "renderer.h"

namespace {

// Steps per timed iteration; below a full pattern, so no pattern ends
// inside an iteration.
constexpr int ChunkSteps = 50000;

struct Pattern {
  Real amplitude, frequency, damping, turnSin, turnCos, x, y;
  std::uint8_t red, green, blue;
};

Pattern Saved = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The step formula with nothing around it. Returns false once a pixel
// leaves twice the area, which would end the pattern.
bool FloorSteps(const Pattern &p, int steps) {
  const std::int32_t width = 640;
  const std::int32_t height = 480;
  const std::int32_t centerX = width / 2;
  const std::int32_t centerY = height / 2;
  const Real zoom = 8;
  Real x = p.x;
  Real y = p.y;
  bool inside = true;
  for (int step = 0; step < steps; ++step) {
    const Real kick =
        p.amplitude * Sine(p.frequency * x + KickPhase) - p.damping * x;
    const Real nextX = x * p.turnCos - (y + kick) * p.turnSin;
    const Real nextY = x * p.turnSin + (y + kick) * p.turnCos;
    const Real limit = static_cast<Real>(60 * width);
    const Real r2 = nextX * nextX + nextY * nextY;
    const Real depth =
        r2 < limit ? -SquareRoot(limit - r2) : 60 - DepthSlope * nextY;
    const Real scale = zoom * ProjectionScale;
    const std::int32_t plotX =
        static_cast<std::int32_t>(Round(nextY * scale)) + centerX;
    const std::int32_t plotY =
        static_cast<std::int32_t>(Round(((depth - nextX) / 2) * scale)) +
        centerY;
    inside = inside && plotX <= 2 * width && plotY <= 2 * height;
    x = nextX;
    y = nextY;
    benchmark::DoNotOptimize(plotX);
    benchmark::DoNotOptimize(plotY);
  }
  return inside;
}

Pattern TakePattern() {
  return {Renderer.Amplitude, Renderer.Frequency, Renderer.Damping,
          Renderer.TurnSin,   Renderer.TurnCos,   Renderer.PosX,
          Renderer.PosY,      Renderer.Red,       Renderer.Green,
          Renderer.Blue};
}

void PutPattern(const Pattern &p) {
  Renderer.Amplitude = p.amplitude;
  Renderer.Frequency = p.frequency;
  Renderer.Damping = p.damping;
  Renderer.TurnSin = p.turnSin;
  Renderer.TurnCos = p.turnCos;
  Renderer.PosX = p.x;
  Renderer.PosY = p.y;
  Renderer.Red = p.red;
  Renderer.Green = p.green;
  Renderer.Blue = p.blue;
  Renderer.PointCount = 0;
}

// A renderer bound to a 640 x 480 recording window, on the first seed
// whose first pattern stays in the area for a whole chunk.
void BindRenderer() {
  for (std::uint32_t seed = 1;; ++seed) {
    recording::Reset();
    recording::SetTimeOfDay(seed);
    recording::SetLogging(false);
    recording::SetDrawing(false);
    const HWND window = recording::AddForeignWindow(640, 480);
    Renderer.SaverMode = "S";
    StartSaver(window, 640, 480);
    Saved = TakePattern();
    if (FloorSteps(Saved, ChunkSteps)) {
      return;
    }
  }
}

// `steps` of the renderer along the saved pattern's orbit.
void PlotSteps(int steps) {
  PutPattern(Saved);
  for (int step = 0; step < steps; ++step) {
    PlotNextPoint();
  }
}

void PerStepCounter(benchmark::State &state) {
  state.counters["step"] = benchmark::Counter(
      ChunkSteps, benchmark::Counter::kIsIterationInvariantRate |
                      benchmark::Counter::kInvert);
}

void BM_Floor(benchmark::State &state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(FloorSteps(Saved, ChunkSteps));
  }
  PerStepCounter(state);
}

void BM_PlotNextPoint(benchmark::State &state) {
  for (auto _ : state) {
    PlotSteps(ChunkSteps);
  }
  PerStepCounter(state);
}

// The table: each side on its own, repeated and interleaved, to show its
// spread; the figure below is taken another way.
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond)->Repetitions(9);
BENCHMARK(BM_PlotNextPoint)->Unit(benchmark::kMicrosecond)->Repetitions(9);

// Steps per side of one pair: a few milliseconds, shorter than the spells
// in which this machine runs markedly faster or slower.
constexpr int PairSteps = 5000;
constexpr int Pairs = 400;

// Seconds that `run` takes.
template <typename Run> double SecondsOf(Run run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

double FloorSeconds() {
  return SecondsOf(
      [] { benchmark::DoNotOptimize(FloorSteps(Saved, PairSteps)); });
}

double StepSeconds() {
  return SecondsOf([] { PlotSteps(PairSteps); });
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The figure: the median of the two sides' ratio over many short pairs run
// back to back, in alternating order. A ratio of separate fastest runs, on
// a machine that others share, may pair a fast spell of one side with a
// slow spell of the other and stray by a fifth either way.
void PrintPairedRatio() {
  std::vector<double> floors, steps, ratios;
  for (int pair = 0; pair < Pairs; ++pair) {
    double floor = 0;
    double step = 0;
    if (pair % 2 == 0) {
      floor = FloorSeconds();
      step = StepSeconds();
    } else {
      step = StepSeconds();
      floor = FloorSeconds();
    }
    floors.push_back(floor);
    steps.push_back(step);
    ratios.push_back(step / floor);
  }
  std::printf("PlotNextPoint %.2f ns/step, floor %.2f ns/step (medians of "
              "%d pairs), ratio %.3f (goal <= 1.10)\n",
              Median(steps) * 1e9 / PairSteps, Median(floors) * 1e9 / PairSteps,
              Pairs, Median(ratios));
}

} // namespace

int main(int argc, char **argv) {
  // Interleaving is the default here; a later flag still overrides it.
  std::vector<char *> arguments(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave);
  argc = static_cast<int>(arguments.size());
  argv = arguments.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  BindRenderer();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintPairedRatio();
  return 0;
}
