// What the benchmarks share: the game's content (loaded once), the floors every figure is
// compared with (measured at the start of the run), and sessions brought to a point of the
// walkthrough as a live window would have drawn them.
#pragma once

#include "bench/game_session.h"
#include "platform/cairo/stage_surface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace bench {

/// The content, settings and walkthrough of this checkout.
const GameContent& content();

/// Measured once per run, before the benchmarks: what the figures are compared with.
struct Floors {
    double memcpyUs = 0;     ///< copying one 960x640 ARGB frame (touching every pixel once)
    double fullRedrawUs = 0; ///< drawing room "main" whole, directly with Cairo
};
const Floors& floors();

/// A benchmark of the window's frames, run once at a phone's two sizes (arguments w, h), its
/// time the CPU time it measured itself.
inline void atWindowSizes(benchmark::internal::Benchmark* b) {
    b->Args({960, 640})
        ->Args({2880, 1920})
        ->ArgNames({"w", "h"})
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

using Clock = std::chrono::steady_clock;
inline double microsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

/// Pixels in a list of drawn rects.
inline long pixelsOf(const std::vector<rt::PixelRect>& rects) {
    long n = 0;
    for (const rt::PixelRect& r : rects)
        n += long(r.w) * r.h;
    return n;
}

/// Runs the walkthrough from the start up to command `to` (not included), drawing every step
/// into `picture` as the window does, so that its caches stand as they would live.
inline void playTo(GameSession& s, StageSurface& picture, std::size_t to) {
    std::vector<rt::PixelRect> drawn;
    std::string error;
    s.run(0, to, [&](rt::Stage& st) { picture.update(st, drawn, error); });
}

/// The walkthrough's first command that waits for a label, and the one after it.
inline std::size_t afterLabel(const GameSession& s, const std::string& label) {
    return s.find("expect", {"label", label}) + 1;
}

} // namespace bench
