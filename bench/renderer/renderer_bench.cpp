// Cost of one PlotNextPoint on the recording driver with drawing off,
// against a floor: the same step formula as a bare loop over local
// variables. Both follow the very same orbit, so the ratio shows what the
// module state, the drift test and the platform call add. The floor is also
// timed with the software extended real, along the same orbit, against the
// native type: what a processor without the x87 pays for the same bits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "pattern_math.h"
#include "real_text.h"
#include "recording.h"
#include "renderer.h"

namespace {

// Steps per timed iteration; below a full pattern, so no pattern ends
// inside an iteration.
constexpr int ChunkSteps = 50000;

template <typename Number> struct PatternOf {
  Number amplitude, frequency, damping, turnSin, turnCos, x, y;
  std::uint8_t red, green, blue;
};

typedef PatternOf<Real> Pattern;

Pattern Saved = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The same pattern in the software type, for the software floor.
PatternOf<SoftReal> SavedSoft = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The step formula with nothing around it. Returns false once a pixel
// leaves twice the area, which would end the pattern; the last point goes
// to `last`.
template <typename Number>
bool FloorSteps(const PatternOf<Number> &p, int steps, Number *last = nullptr) {
  const std::int32_t width = 640;
  const std::int32_t height = 480;
  const std::int32_t centerX = width / 2;
  const std::int32_t centerY = height / 2;
  const Number zoom = 8;
  const Number kickPhase = static_cast<Number>(KickPhase);
  const Number depthSlope = static_cast<Number>(DepthSlope);
  const Number projectionScale = static_cast<Number>(ProjectionScale);
  Number x = p.x;
  Number y = p.y;
  bool inside = true;
  for (int step = 0; step < steps; ++step) {
    const Number kick =
        p.amplitude * Sine(p.frequency * x + kickPhase) - p.damping * x;
    const Number nextX = x * p.turnCos - (y + kick) * p.turnSin;
    const Number nextY = x * p.turnSin + (y + kick) * p.turnCos;
    const Number limit = static_cast<Number>(60 * width);
    const Number r2 = nextX * nextX + nextY * nextY;
    const Number depth =
        r2 < limit ? -SquareRoot(limit - r2) : 60 - depthSlope * nextY;
    const Number scale = zoom * projectionScale;
    const std::int32_t plotX =
        static_cast<std::int32_t>(NearestInteger(nextY * scale)) + centerX;
    const std::int32_t plotY = static_cast<std::int32_t>(NearestInteger(
                                   ((depth - nextX) / 2) * scale)) +
                               centerY;
    inside = inside && plotX <= 2 * width && plotY <= 2 * height;
    x = nextX;
    y = nextY;
    benchmark::DoNotOptimize(plotX);
    benchmark::DoNotOptimize(plotY);
  }
  if (last != nullptr) {
    *last = x;
  }
  return inside;
}

template <typename Number> SoftReal AsSoft(Number value) {
  return SoftReal(static_cast<long double>(value));
}

PatternOf<SoftReal> SoftPattern(const Pattern &p) {
  return {AsSoft(p.amplitude),
          AsSoft(p.frequency),
          AsSoft(p.damping),
          AsSoft(p.turnSin),
          AsSoft(p.turnCos),
          AsSoft(p.x),
          AsSoft(p.y),
          p.red,
          p.green,
          p.blue};
}

// Both types must follow the very same orbit, or the comparison would be
// of two different computations.
bool SoftFollowsTheSameOrbit() {
  Real native = 0;
  SoftReal soft;
  FloorSteps(Saved, ChunkSteps, &native);
  FloorSteps(SavedSoft, ChunkSteps, &soft);
  return RealText(native) == RealText(soft);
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
    SavedSoft = SoftPattern(Saved);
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

void BM_SoftFloor(benchmark::State &state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(FloorSteps(SavedSoft, ChunkSteps));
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
BENCHMARK(BM_SoftFloor)->Unit(benchmark::kMicrosecond)->Repetitions(9);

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

double SoftFloorSeconds() {
  return SecondsOf(
      [] { benchmark::DoNotOptimize(FloorSteps(SavedSoft, PairSteps)); });
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median ratio of `first` to `second` over many short pairs run back
// to back, in alternating order, and each side's median seconds. A ratio of
// separate fastest runs, on a machine that others share, may pair a fast
// spell of one side with a slow spell of the other and stray by a fifth
// either way.
struct PairedRatio {
  double first, second, ratio;
};

template <typename First, typename Second>
PairedRatio MeasurePairs(First first, Second second) {
  std::vector<double> firsts, seconds, ratios;
  for (int pair = 0; pair < Pairs; ++pair) {
    double a = 0;
    double b = 0;
    if (pair % 2 == 0) {
      a = first();
      b = second();
    } else {
      b = second();
      a = first();
    }
    firsts.push_back(a);
    seconds.push_back(b);
    ratios.push_back(a / b);
  }
  return {Median(firsts), Median(seconds), Median(ratios)};
}

// The figures: the renderer's step against the floor, and the software
// type's floor against the native floor.
void PrintPairedRatios() {
  const PairedRatio step = MeasurePairs(StepSeconds, FloorSeconds);
  std::printf("PlotNextPoint %.2f ns/step, floor %.2f ns/step (medians of "
              "%d pairs), ratio %.3f (goal <= 1.10)\n",
              step.first * 1e9 / PairSteps, step.second * 1e9 / PairSteps,
              Pairs, step.ratio);
  const PairedRatio soft = MeasurePairs(SoftFloorSeconds, FloorSeconds);
  std::printf("software-real floor %.2f ns/step, native floor %.2f ns/step "
              "(medians of %d pairs), ratio %.3f (goal <= 4)\n",
              soft.first * 1e9 / PairSteps, soft.second * 1e9 / PairSteps,
              Pairs, soft.ratio);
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
  if (!SoftFollowsTheSameOrbit()) {
    std::fprintf(stderr, "the software real left the native orbit\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintPairedRatios();
  return 0;
}
