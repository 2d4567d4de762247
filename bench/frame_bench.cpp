// Frames: the memcpy floor, full redraws, the cached redraw, a still frame, and frames of the
// pickup flight and of the maze run as the window draws them (damage only, with the caches).
#include "bench/bench_support.h"
#include "platform/cairo/png_writer.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace bench {
namespace {

void floorCounters(benchmark::State& state) {
    state.counters["memcpy_us"] = floors().memcpyUs;
    state.counters["full_redraw_us"] = floors().fullRedrawUs;
}

/// The floor: every pixel of one 960x640 ARGB frame touched once.
void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<unsigned char> a(std::size_t(960) * 640 * 4, 1), b(a.size(), 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(a.size()));
    floorCounters(state);
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

/// Room "main" drawn whole, directly (as a shot is): the cost every frame would have without
/// damage tracking.
void BM_FullRedrawMain(benchmark::State& state) {
    GameSession s(content());
    s.run(0, afterLabel(s, "main"));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 960, 640);
    for (auto _ : state)
        renderStageToSurface(s.stage(), surface, 1, 1);
    cairo_surface_destroy(surface);
    floorCounters(state);
    state.counters["x_memcpy"] = floors().fullRedrawUs / floors().memcpyUs;
}
BENCHMARK(BM_FullRedrawMain)->Unit(benchmark::kMicrosecond);

/// A room drawn whole again (the window lost its pixels) once its art is cached: the backdrop
/// and the memos put back, and whatever floats above them painted.
void BM_FullRedrawFromCache(benchmark::State& state, const std::string& room) {
    GameSession s(content());
    StageSurface picture(960, 640);
    playTo(s, picture, afterLabel(s, room));
    std::vector<rt::PixelRect> drawn;
    std::string error;
    // Three seconds in the room, as a player would look at it, for the caches to settle.
    for (int i = 0; i < 90; ++i) {
        s.stage().advance(s.stage().msToNextFrame());
        picture.update(s.stage(), drawn, error);
    }
    for (auto _ : state) {
        s.stage().markDirty();
        picture.update(s.stage(), drawn, error);
    }
    floorCounters(state);
    state.counters["caches"] = double(picture.caches().size());
}
BENCHMARK_CAPTURE(BM_FullRedrawFromCache, main, std::string("main"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FullRedrawFromCache, f1, std::string("f1"))->Unit(benchmark::kMicrosecond);

/// A timeline frame in room f1 between the clock's ticks and the scroll's glints: frames that
/// the stage says may change something (msToNextChange) are stepped over untimed. A still
/// frame takes its damage (none) and draws nothing; `pixels_drawn` counts what the timed frames
/// drew.
void BM_StillFrame(benchmark::State& state) {
    GameSession s(content());
    StageSurface picture(960, 640);
    playTo(s, picture, afterLabel(s, "f1"));
    std::vector<rt::PixelRect> drawn;
    std::string error;
    rt::Stage& st = s.stage();
    auto step = [&] {
        st.advance(st.msToNextFrame());
        picture.update(st, drawn, error);
    };
    for (int i = 0; i < 90; ++i)
        step();
    long pixels = 0;
    for (auto _ : state) {
        // A frame that may change something (the clock's tick, the scroll's glint) is not a
        // still frame: stepped over untimed.
        while (st.msToNextChange() <= st.msToNextFrame() + 1e-6) {
            state.PauseTiming();
            step();
            state.ResumeTiming();
        }
        step();
        pixels += pixelsOf(drawn);
    }
    floorCounters(state);
    state.counters["pixels_drawn"] = double(pixels);
}
BENCHMARK(BM_StillFrame)->Unit(benchmark::kMicrosecond);

/// Frames of a stretch of the walkthrough, drawn as the window draws them; the time reported
/// is the drawing of one frame (advance and damage), averaged over the stretch.
void walkthroughFrames(benchmark::State& state, std::size_t from, std::size_t to,
                       std::size_t playFrom) {
    long frames = 0;
    double drawUs = 0, worstUs = 0;
    for (auto _ : state) {
        GameSession s(content());
        StageSurface picture(960, 640);
        playTo(s, picture, playFrom);
        s.run(playFrom, from);
        std::vector<rt::PixelRect> drawn;
        std::string error;
        double us = 0;
        long n = 0;
        s.run(from, to, [&](rt::Stage& st) {
            const auto t0 = Clock::now();
            picture.update(st, drawn, error);
            const double one = microsSince(t0);
            us += one, ++n;
            worstUs = std::max(worstUs, one);
        });
        state.SetIterationTime(us / 1e6 / double(std::max(1L, n)));
        frames += n, drawUs += us;
    }
    floorCounters(state);
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.counters["worst_frame_us"] = worstUs;
    state.counters["vs_full"] = drawUs / double(std::max(1L, frames)) / floors().fullRedrawUs;
}

/// From the tap on the first pickup in room main until it has landed in the bar.
void BM_PickupFlightFrame(benchmark::State& state) {
    GameSession probe(content());
    const std::size_t tap = probe.find("tap", {"icon1"});
    const std::size_t landed = probe.find("expect", {"bar", "1"}, tap);
    walkthroughFrames(state, tap, landed, tap);
}
BENCHMARK(BM_PickupFlightFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

/// Steering the ball through the maze in room f2's close-up.
void BM_MazeRunFrame(benchmark::State& state) {
    GameSession probe(content());
    const std::size_t steer = probe.find("steer", {"Clip3.mv10.ball"});
    walkthroughFrames(state, steer, steer + 1, steer);
}
BENCHMARK(BM_MazeRunFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bench
