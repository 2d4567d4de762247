// tollivar_drawdiff: the long window differential, by hand. A seeded random game (or the
// walkthrough) drawn as the desktop window draws it, compared with a full redraw at sampled
// steps: every 10th, and every step of a line that changes the room, opens or closes a
// close-up, picks up or drops an item, and of the line after it.
//
//   tollivar_drawdiff [--seed N] [--events N] [--every K] [--size WxH] [--out DIR]
//                     [--walkthrough]
//
// Exit codes: 0 the pictures were the same at every compared step; 1 they differed (the two
// pictures, their difference and repro.play are in DIR); 2 bad arguments or a failed line.
#include "tests/drawdiff/monkey_run.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    drawdiff::Options o;
    o.every = 10;
    o.outDir = "drawdiff-out";
    std::uint64_t seed = 1;
    long events = 5000;
    bool walk = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--walkthrough")
            walk = true;
        else if (a == "--seed" && v)
            seed = std::stoull(v), ++i;
        else if (a == "--events" && v)
            events = std::stol(v), ++i;
        else if (a == "--every" && v)
            o.every = std::stoi(v), ++i;
        else if (a == "--out" && v)
            o.outDir = v, ++i;
        else if (a == "--size" && v && std::sscanf(v, "%dx%d", &o.w, &o.h) == 2)
            ++i;
        else {
            std::fprintf(stderr, "usage: tollivar_drawdiff [--seed N] [--events N] [--every K] "
                                 "[--size WxH] [--out DIR] [--walkthrough]\n");
            return 2;
        }
    }
    const auto started = std::chrono::steady_clock::now();
    static const bench::GameContent content(TV_SOURCE_DIR "/content",
                                            TV_SOURCE_DIR "/content/settings.json",
                                            TV_SOURCE_DIR "/tests/play/walkthrough.play");
    drawdiff::DiffRun run(content, o);
    const bool same = walk ? run.walkthrough(0, run.session().commandCount())
                           : drawdiff::playSeed(run, seed, events);
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("drawdiff: %s at %dx%d: %ld steps, %ld compared, %ld view changes, %.0f min of "
                "play (%.0f s)\n",
                walk ? "walkthrough" : ("seed " + std::to_string(seed)).c_str(), o.w, o.h,
                run.steps(), run.compared(), run.viewChanges(), run.stage().now() / 60000.0, secs);
    if (same) return 0;
    std::printf("drawdiff: %s\n", run.failure().c_str());
    return run.differed() ? 1 : 2;
}
