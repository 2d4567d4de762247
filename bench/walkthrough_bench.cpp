// The whole walkthrough play script headless: without drawing (the game's logic alone), and
// drawn every step as the window draws (damage only, with the caches).
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

namespace bench {
namespace {

void BM_WalkthroughNoDraw(benchmark::State& state) {
    for (auto _ : state) {
        GameSession s(content());
        s.run(0, s.commandCount());
    }
    state.counters["memcpy_us"] = floors().memcpyUs;
}
BENCHMARK(BM_WalkthroughNoDraw)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WalkthroughDraw(benchmark::State& state) {
    long frames = 0, pixels = 0;
    for (auto _ : state) {
        GameSession s(content());
        StageSurface picture(960, 640);
        std::vector<rt::PixelRect> drawn;
        std::string error;
        s.run(0, s.commandCount(), [&](rt::Stage& st) {
            picture.update(st, drawn, error);
            ++frames, pixels += pixelsOf(drawn);
        });
    }
    state.counters["steps"] = double(frames) / double(state.iterations());
    state.counters["pixels_per_step"] = double(pixels) / double(std::max(1L, frames));
    state.counters["full_redraw_us"] = floors().fullRedrawUs;
}
BENCHMARK(BM_WalkthroughDraw)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
} // namespace bench
