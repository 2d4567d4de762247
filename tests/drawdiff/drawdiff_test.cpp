// The short window differential of ./test: the whole walkthrough and two random games (after a
// part of the walkthrough, drawn only), drawn as the desktop window draws them and compared with
// a full redraw after every step, waiting 3 s in every room and close-up on its first visit so
// that the kept pictures have formed. The long run with a seed, at sampled steps, is
// tollivar_drawdiff (by hand). A failure writes its files under the build's drawdiff-out/.
#include "tests/drawdiff/monkey_run.h"

#include <gtest/gtest.h>

namespace {

const bench::GameContent& content() {
    static const bench::GameContent c(TV_SOURCE_DIR "/content",
                                      TV_SOURCE_DIR "/content/settings.json",
                                      TV_SOURCE_DIR "/tests/play/walkthrough.play");
    return c;
}

drawdiff::Options options(const std::string& name) {
    drawdiff::Options o;
    o.outDir = "drawdiff-out/" + name;
    o.w = 480, o.h = 320; // a small window: the same drawing, a quarter of the pixels to compare
    o.settleOnce = true;
    o.maxWaitMs = 4000;
    return o;
}

TEST(WindowDiff, TheWalkthroughWithLongWaitsShowsWhatFullRedrawsDraw) {
    drawdiff::DiffRun run(content(), options("walkthrough"));
    EXPECT_TRUE(run.walkthrough(0, run.session().commandCount())) << run.failure();
    // The walkthrough visits the six rooms and opens every close-up: each view change was
    // waited out.
    EXPECT_GE(run.viewChanges(), 60) << "views seen";
    EXPECT_EQ(run.compared(), run.steps());
}

class WindowDiffSeeds : public ::testing::TestWithParam<int> {};

TEST_P(WindowDiffSeeds, ARandomGameShowsWhatFullRedrawsDraw) {
    const int seed = GetParam();
    drawdiff::DiffRun run(content(), options("seed" + std::to_string(seed)));
    // The walkthrough's part is the test above's; here it is only drawn.
    EXPECT_TRUE(drawdiff::playSeed(run, std::uint64_t(seed), TV_DRAWDIFF_EVENTS, false))
        << run.failure();
    EXPECT_GT(run.compared(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WindowDiffSeeds, ::testing::Values(1, 2));

} // namespace
