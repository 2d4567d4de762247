// A room left alone: the shipped game in room f1, where a pickup glints once every ten seconds
// and the play clock ticks once a second. A loop sleeping for as long as the stage says nothing
// can change wakes for the clock's timer, and for the glint's frames only while it shows.
#include "game/game.h"
#include "game/services/settings.h"
#include "game/state/my_var.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/headless_run.h"

#include "runtime/script.h"
#include "runtime/stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(RoomSleep, RoomF1SleepsThroughTheGlintsStillFramesWakingOnlyForTheClock) {
    rt::Library lib = rt::loadContentDir(TV_CONTENT_DIR);
    auto cfg = std::make_shared<game::ServiceConfig>();
    cfg->settings = game::loadSettings(TV_SETTINGS_FILE);
    cfg->settings.siteAddress = game::resolveSite(cfg->settings.makerSite, TV_CONTENT_DIR "/..");
    cfg->scriptedVideo = true;
    rt::ClipFactory factory;
    game::registerClasses(factory, cfg);
    HeadlessHost host;
    rt::Stage stage(lib, factory, host);
    stage.setRoot(game::kRootClass);
    launchHeadless(stage);
    const rt::script::Script toF1 = rt::script::parse(
        "wait 14200\ntap play_btn\ntap next_btns\nwait 400\ntap Right_btn\nwait 2000\n", "f1");
    ASSERT_EQ(rt::script::run(stage, toF1, {}, {}, {}), 0);
    ASSERT_EQ(stage.root()->currentLabel(), "f1");

    // Each sleep, and whether a timer ended it.
    struct Wake {
        double at, slept;
        bool timer;
    };
    std::vector<Wake> wakes;
    const double end = stage.now() + 30000;
    while (stage.now() < end) {
        const double sleep = stage.msToNextChange();
        ASSERT_GT(sleep, 0);
        const double due = stage.scheduler().nextDue();
        const bool timer = due >= 0 && due - stage.now() <= sleep + 1e-9;
        stage.advance(sleep);
        wakes.push_back({stage.now(), sleep, timer});
    }
    // The clock wakes the loop once a second; the glint only for its held steps while its star
    // shows (five steps and the star's going, over 19 frames of 300), and between two shows not
    // at all: 281 frames, 9.4 s.
    int timerWakes = 0;
    std::vector<double> timelineWakes;
    for (const Wake& w : wakes) {
        if (w.timer)
            ++timerWakes;
        else
            timelineWakes.push_back(w.at);
        EXPECT_LE(w.slept, 1000 + 1e-6);
    }
    EXPECT_NEAR(timerWakes, 30, 2);
    ASSERT_FALSE(timelineWakes.empty());
    double longestGap = 0;
    for (std::size_t i = 1; i < timelineWakes.size(); ++i)
        longestGap = std::max(longestGap, timelineWakes[i] - timelineWakes[i - 1]);
    EXPECT_NEAR(longestGap, 281 * 1000.0 / rt::Stage::kFps, 1e-3);
    // Three shows in 30 s, six wakes each (a clock tick may fall on one); a tween would wake
    // for each of the 19 frames, and frame by frame would be 900.
    EXPECT_LE(timelineWakes.size(), 3u * 6u);
    EXPECT_GE(timelineWakes.size(), 2u * 6u);
}

} // namespace
