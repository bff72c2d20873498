// Milliseconds per frame at 1024 x 768 on the virtual clock, one benchmark per scene.
// Wall time is what counts: the software renderer draws on threads of its own.
#include <benchmark/benchmark.h>

#include "bench_scene.h"

namespace {

using vornelt::bench::Scene;

void frame(benchmark::State& state, Scene scene) {
    vornelt::bench::enterScene(scene);
    for (auto _ : state) {
        state.PauseTiming();
        vornelt::bench::pinScene(scene);
        state.ResumeTiming();
        vornelt::bench::runFrame();
    }
}

BENCHMARK_CAPTURE(frame, empty, Scene::empty)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(frame, cloud, Scene::cloud)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(frame, hyperspace, Scene::hyperspace)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(frame, help, Scene::help)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vornelt::bench::openWindow(&argc, argv);
    vornelt::bench::startScene();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
