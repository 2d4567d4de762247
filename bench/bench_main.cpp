// The benchmark run: measures the floors, runs the benchmarks, then prints the ratios the
// performance figures are made of, each from this one run.
#include "bench/bench_support.h"
#include "platform/cairo/png_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace bench {

// Built on the first call and shared by reference until the program ends, so the content is loaded
// once however many callers ask.
const GameContent& content() {
    static const GameContent c(TV_SOURCE_DIR "/content", TV_SOURCE_DIR "/content/settings.json",
                               TV_SOURCE_DIR "/tests/play/walkthrough.play");
    return c;
}

namespace {

// Takes its own copy to sort and needs at least one value. An even count gives the upper of the
// two middle values: of 200 samples, the one at index 100.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Times a plain copy of a frame's bytes and a full redraw of the stage, and keeps the median of
// each, so a few samples disturbed by other work on the machine do not move the floor.
Floors measureFloors() {
    Floors f;
    // 960 x 640 pixels of 4 bytes are 2,457,600 bytes. Filling both buffers touches their memory
    // here, before the first timed copy.
    std::vector<unsigned char> a(std::size_t(960) * 640 * 4, 1), b(a.size(), 2);
    std::vector<double> t;
    for (int i = 0; i < 200; ++i) {
        const auto t0 = Clock::now();
        std::memcpy(b.data(), a.data(), a.size());
        // Nothing reads b afterwards; the barrier tells the compiler that memory may be read here,
        // so the copy counts as needed work.
        benchmark::ClobberMemory();
        t.push_back(microsSince(t0));
    }
    f.memcpyUs = median(t);
    GameSession s(content());
    // The session is run up to its starting point before any clock is read, so that work is not
    // part of the redraw's time.
    s.run(0, afterLabel(s, "main"));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 960, 640);
    // Drops the copy's samples, which would otherwise mix into the redraw's median.
    t.clear();
    for (int i = 0; i < 15; ++i) {
        const auto t0 = Clock::now();
        renderStageToSurface(s.stage(), surface, 1, 1);
        t.push_back(microsSince(t0));
    }
    cairo_surface_destroy(surface);
    f.fullRedrawUs = median(t);
    return f;
}

/// Keeps every benchmark's time per iteration (its own unit, as printed) for the summary.
class Recorder : public benchmark::ConsoleReporter {
  public:
    struct Result {
        double real = 0, cpu = 0; ///< per iteration, in `unit`
        benchmark::TimeUnit unit = benchmark::kNanosecond;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Result> results;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // Leaves out failed runs and the aggregates (mean, median and the like) that the
            // library reports for repetitions. Repetitions share a name, so the last one's times
            // stay.
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            Result& out = results[r.benchmark_name()];
            // The adjusted times are already divided by the iterations and expressed in the run's
            // time unit, so the unit has to be kept beside them.
            out.real = r.GetAdjustedRealTime();
            out.cpu = r.GetAdjustedCPUTime();
            out.unit = r.time_unit;
            for (const auto& [k, c] : r.counters)
                out.counters[k] = c.value;
        }
        // The base class still prints the usual table; without this call the run would show only
        // the summary.
        ConsoleReporter::ReportRuns(runs);
    }

    /// Microseconds per iteration of the first benchmark whose name starts with `name`.
    const Result* find(const std::string& name) const {
        // A prefix match, because the library appends arguments and options to a benchmark's name.
        // With several matches the first in name order wins; the pointer stays valid as long as
        // the recorder's map keeps the entry.
        for (const auto& [k, r] : results)
            if (k.rfind(name, 0) == 0) return &r;
        return nullptr;
    }
    static double micros(double v, benchmark::TimeUnit u) {
        switch (u) {
        case benchmark::kNanosecond:
            return v / 1e3;
        case benchmark::kMicrosecond:
            return v;
        case benchmark::kMillisecond:
            return v * 1e3;
        case benchmark::kSecond:
            return v * 1e6;
        }
        return v;
    }
};

// Both verdicts are three characters wide, so the figures line up. The verdict is only printed: it
// does not change the program's exit code.
void line(const char* what, bool ok, const std::string& figures) {
    std::printf("%-58s %s  %s\n", what, ok ? "yes" : "NO ", figures.c_str());
}

// The format may use fewer than three values, as surplus arguments are ignored, but it must hold
// only floating-point conversions. Text beyond 199 characters is cut.
std::string fmt(const char* f, double a, double b = 0, double c = 0) {
    char buf[200];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

// Each verdict is printed only if its benchmark ran, so a filtered run gives a shorter summary
// instead of failures.
void summary(const Recorder& rec) {
    const Floors& fl = floors();
    std::printf("\nfloors of this run: memcpy of a 960x640 ARGB frame %.1f us; full redraw of "
                "room main %.0f us\n",
                fl.memcpyUs, fl.fullRedrawUs);
    const auto* memcpyRun = rec.find("BM_MemcpyFrame");
    const auto* fullRun = rec.find("BM_FullRedrawMain");
    // Prefers the floor timed by the benchmark library and falls back to the one measured at the
    // start when a filter left that benchmark out.
    const double memcpyUs =
        memcpyRun ? Recorder::micros(memcpyRun->real, memcpyRun->unit) : fl.memcpyUs;
    const double fullUs =
        fullRun ? Recorder::micros(fullRun->real, fullRun->unit) : fl.fullRedrawUs;
    std::printf("floors as benchmarked:   memcpy %.1f us; full redraw of room main %.0f us\n\n",
                memcpyUs, fullUs);
    if (const auto* r = rec.find("BM_StillFrame")) {
        // A missing counter becomes -1, which is not 0, so the verdict is NO rather than a pass
        // without evidence.
        const double px = r->counters.count("pixels_drawn") ? r->counters.at("pixels_drawn") : -1;
        line("a still frame draws nothing", px == 0,
             fmt("%.0f pixels drawn; %.2f us a frame (%.3f of the memcpy floor)", px,
                 Recorder::micros(r->real, r->unit),
                 Recorder::micros(r->real, r->unit) / memcpyUs));
    }
    if (const auto* r = rec.find("BM_PickupFlightFrame")) {
        const double us = Recorder::micros(r->real, r->unit);
        line("a frame of the pickup flight <= 1/10 of a full redraw", us <= fullUs / 10,
             fmt("%.0f us vs %.0f us: %.3f", us, fullUs, us / fullUs));
    }
    // -1 marks a size without a figure. Should only one size have run, its value lands in the
    // first slot and the second stays -1, so the comparison below is left out.
    double mb[2] = {-1, -1};
    int i = 0;
    for (const char* size : {"w:960/h:640", "w:2880/h:1920"}) {
        const auto* r = rec.find(std::string("BM_WalkthroughFrames/") + size);
        if (!r) continue;
        // As above, -1 stands for an absent counter and fails the check for zero frames over.
        auto at = [&](const char* k) { return r->counters.count(k) ? r->counters.at(k) : -1; };
        mb[i++] = at("most_MB");
        line((std::string("every walkthrough frame as the window draws <= 16.7 ms, ") + size)
                 .c_str(),
             at("over_16_7ms") == 0,
             fmt("%.0f of %.0f frames over; the dearest %.1f ms", at("over_16_7ms"), at("frames"),
                 at("worst_frame_ms")));
    }
    if (mb[0] >= 0 && mb[1] >= 0)
        line("the picture and its caches at most, 2880x1920 beside 960x640", true,
             fmt("%.0f MB beside %.0f MB", mb[1], mb[0]));
    if (const auto* r = rec.find("BM_MazeRunFrame")) {
        const double us = Recorder::micros(r->real, r->unit);
        line("a frame of the maze run (for reference)", true,
             fmt("%.0f us vs %.0f us: %.3f of a full redraw", us, fullUs, us / fullUs));
    }
    for (const char* room : {"main", "f1"}) {
        const std::string name = std::string("BM_FullRedrawFromCache/") + room;
        if (const auto* r = rec.find(name)) {
            const double us = Recorder::micros(r->real, r->unit);
            line((std::string("a full redraw of room ") + room +
                  " from the cached art <= 10x memcpy")
                     .c_str(),
                 us <= 10 * memcpyUs,
                 fmt("%.0f us vs %.1f us: %.1fx", us, memcpyUs, us / memcpyUs));
        }
    }
    if (const auto* r = rec.find("BM_WalkthroughNoDraw")) {
        // CPU time rather than elapsed time, so waiting does not count; microseconds divided by
        // 1e6 give seconds, 850,000 us being 0.85 s.
        const double cpuS = Recorder::micros(r->cpu, r->unit) / 1e6;
        line("the whole walkthrough without drawing < 1 s of CPU", cpuS < 1,
             fmt("%.3f s of CPU", cpuS));
    }
    if (const auto* r = rec.find("BM_WalkthroughDraw")) {
        const double cpuS = Recorder::micros(r->cpu, r->unit) / 1e6;
        line("the whole walkthrough drawn as a window does (for reference)", true,
             fmt("%.3f s of CPU", cpuS));
    }
}

} // namespace

// Measured on the first call and the same for every later caller, so all ratios of a run rest on
// one pair of figures.
const Floors& floors() {
    static const Floors f = measureFloors();
    return f;
}

} // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Forces the measurement now, before the benchmarks run, so that it cannot fall inside one's
    // timing. It comes after the argument check, so a mistyped option ends the program without
    // this wait.
    bench::floors();
    bench::Recorder rec;
    benchmark::RunSpecifiedBenchmarks(&rec);
    bench::summary(rec);
    benchmark::Shutdown();
    return 0;
}
