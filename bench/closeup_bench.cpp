// A close-up opened and closed again and again in room main, drawn as the window draws at the
// stage's size and at a big phone's: the drawing's CPU time per round trip (the thread's own,
// so a loaded machine slows it less than wall time), and its frames over 60 Hz. The same clicks
// as tools/idle-cpu.sh --closeups 0.6, without the window and the X server.
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace bench {
namespace {

constexpr int kRounds = 8;

double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

void BM_CloseupRoundTrips(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const rt::script::Script round = rt::script::parse(
        "tap Clip1.mv1\nwait 600\ntap Down_btn\nwait 600\n", "closeup round trip", {});
    double cpuUs = 0, worstUs = 0;
    long frames = 0, over = 0;
    for (auto _ : state) {
        GameSession s(content());
        StageSurface picture(w, h);
        playTo(s, picture, afterLabel(s, "main"));
        std::vector<rt::PixelRect> drawn;
        std::string error;
        bool measuring = false;
        auto draw = [&](rt::Stage& st) {
            const double t0 = threadCpuUs();
            picture.update(st, drawn, error);
            const double us = threadCpuUs() - t0;
            if (!measuring) return;
            cpuUs += us, ++frames;
            if (us > 1e6 / 60) ++over;
            worstUs = std::max(worstUs, us);
        };
        for (int r = 0; r <= kRounds; ++r) { // the first round trip is not measured
            measuring = r > 0;
            for (const auto& cmd : round.commands)
                if (s.runOne(cmd, draw) != 0) state.SkipWithError("the round trip failed");
        }
    }
    state.SetIterationTime(cpuUs / 1e6);
    state.counters["cpu_ms_per_round"] = cpuUs / 1e3 / kRounds;
    state.counters["frames"] = double(frames);
    state.counters["over_16_7ms"] = double(over);
    state.counters["worst_frame_ms"] = worstUs / 1e3;
}
BENCHMARK(BM_CloseupRoundTrips)->Apply(atWindowSizes);

} // namespace
} // namespace bench
