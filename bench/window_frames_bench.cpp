// Every frame of the walkthrough drawn as the window draws it (the damage only, through the kept
// picture and its caches), at the stage's own size and at a big phone's: the dearest frame,
// where it falls, how many frames miss a 60 Hz display's 16.7 ms, and the memory the picture
// and its caches hold at most.
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {
namespace {

constexpr double kBudgetUs = 1e6 / 60;

/// A field of /proc/self/status in MB ("VmRSS", "VmHWM"); 0 where there is none.
double statusMB(const std::string& field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024;
    return 0;
}

void BM_WalkthroughFrames(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    long frames = 0, over = 0;
    double worstUs = 0, totalUs = 0;
    std::size_t worstStep = 0, step = 0, mostBytes = 0;
    double rssMB = 0;
    std::string worstLine;
    for (auto _ : state) {
        GameSession s(content());
        StageSurface picture(w, h);
        std::vector<rt::PixelRect> drawn;
        std::string error;
        const auto& cmds = s.content().walkthrough.commands;
        for (std::size_t k = 0; k < cmds.size(); ++k)
            s.run(k, k + 1, [&](rt::Stage& st) {
                const auto t0 = Clock::now();
                picture.update(st, drawn, error);
                const double us = microsSince(t0);
                if (std::getenv("TOLLIVAR_SLOW_FRAMES") && us > kBudgetUs)
                    std::fprintf(stderr, "%d %.1f %s:%d %s %s px=%ld\n", w, us / 1e3,
                                 cmds[k].file.c_str(), cmds[k].line, cmds[k].verb.c_str(),
                                 cmds[k].args.empty() ? "" : cmds[k].args[0].c_str(),
                                 pixelsOf(drawn));
                ++frames, ++step, totalUs += us;
                if (us > kBudgetUs) ++over;
                if (us > worstUs) {
                    worstUs = us, worstStep = step;
                    const std::string& f = cmds[k].file;
                    worstLine = f.substr(f.find_last_of('/') + 1) + ":" +
                                std::to_string(cmds[k].line) + " " + cmds[k].verb +
                                (cmds[k].args.empty() ? "" : " " + cmds[k].args[0]);
                }
                const std::size_t bytes = picture.caches().bytes() + std::size_t(w) * h * 4;
                mostBytes = std::max(mostBytes, bytes);
            });
        rssMB = statusMB("VmRSS"); // the session and its picture still alive
        state.SetIterationTime(totalUs / 1e6);
    }
    state.counters["frames"] = double(frames);
    state.counters["over_16_7ms"] = double(over);
    state.counters["worst_frame_ms"] = worstUs / 1e3;
    state.counters["worst_step"] = double(worstStep);
    state.counters["mean_frame_ms"] = totalUs / 1e3 / double(std::max(1L, frames));
    state.counters["most_MB"] = double(mostBytes) / (1 << 20);
    // The process's resident memory at the walkthrough's end and at its peak (the whole
    // process: run one size alone for its own figure).
    state.counters["rss_MB"] = rssMB;
    state.counters["hwm_MB"] = statusMB("VmHWM");
    state.SetLabel("dearest in " + worstLine);
}
BENCHMARK(BM_WalkthroughFrames)->Apply(atWindowSizes);

} // namespace
} // namespace bench
