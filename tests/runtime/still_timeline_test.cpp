// A loop that sleeps for as long as the stage says nothing can change must see what a loop
// waking at every frame boundary and every timer sees: at each of its wakes the same frames,
// frame actions, timers, sounds and picture, and between its wakes nothing at all.
#include "platform/cairo/stage_surface.h"
#include "tests/runtime/test_support.h"

#include "tests/cairo/picture_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace rt;
using rt::test::StageFixture;

namespace {

// A glint that shows for 11 of its 150 frames (a tween span in, a tween span out); a box whose
// lid changes at frame 120 and whose code runs on frames 160 and 200, with a spinner inside that
// turns in a tween span, rings a sound keyframe and runs code of its own. The three lengths
// differ, so their changes fall apart and come together in every way over a run.
const char* kScene = R"({
  "sounds": { "ping": { "voices": [ { "wave": "noise", "dur": 0.1 } ] } },
  "classes": {
  "Scene": { "layers": [
    { "name": "bg", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 960, 640], "fill": "#203040" } ] } ] },
    { "name": "glint", "keys": [ { "frame": 1, "instance": { "name": "glint", "class": "Glint", "x": 200, "y": 200 } } ] },
    { "name": "box", "keys": [ { "frame": 1, "instance": { "name": "box", "class": "Box", "x": 600, "y": 300 } } ] } ] },
  "Glint": { "frames": 150, "layers": [ { "name": "star", "keys": [
    { "frame": 1 },
    { "frame": 40, "instance": { "name": "s", "class": "Star", "sx": 0.2, "sy": 0.2, "alpha": 0 }, "tween": "sineOut" },
    { "frame": 45, "instance": { "name": "s", "class": "Star", "rot": 45 }, "tween": "sineIn" },
    { "frame": 50, "instance": { "name": "s", "class": "Star", "sx": 0.2, "sy": 0.2, "rot": 90, "alpha": 0 } },
    { "frame": 51 } ] } ] },
  "Star": { "layers": [ { "keys": [ { "frame": 1, "shapes": [
    { "path": "M 0 -30 Q 4 -4 30 0 Q 4 4 0 30 Q -4 4 -30 0 Q -4 -4 0 -30 Z", "fill": "#ffffffee" } ] } ] } ] },
  "Box": { "frames": 200, "layers": [
    { "name": "lid", "keys": [
      { "frame": 1, "shapes": [ { "rect": [-80, -60, 160, 40], "fill": "#a06030" } ] },
      { "frame": 120, "shapes": [ { "rect": [-80, -90, 160, 40], "fill": "#c08050" } ] } ] },
    { "name": "spin", "keys": [ { "frame": 1, "instance": { "name": "spin", "class": "Spinner" } } ] } ] },
  "Spinner": { "frames": 90, "layers": [
    { "name": "blade", "keys": [
      { "frame": 1, "instance": { "name": "blade", "class": "Blade" } },
      { "frame": 20, "instance": { "name": "blade", "class": "Blade" }, "tween": "linear" },
      { "frame": 30, "instance": { "name": "blade", "class": "Blade", "rot": 90 } } ] },
    { "name": "sound", "keys": [ { "frame": 1 }, { "frame": 60, "sound": "ping" } ] } ] },
  "Blade": { "layers": [ { "keys": [ { "frame": 1, "shapes": [ { "rect": [-50, -6, 100, 12], "fill": "#e0e0e0" } ] } ] } ] }
} })";

/// What the scene's code did, each with the frame steps run before it (a timer runs before the
/// frame of its tick, after those of earlier ticks).
struct Log {
    std::vector<std::string> lines;
    void add(Stage& s, const std::string& what) {
        const auto steps = std::llround(std::floor(s.now() * Stage::kFps / 1000.0 + 1e-6));
        lines.push_back(what + " @" + std::to_string(steps));
    }
};

Log* g_log = nullptr;

// Frame 160 sends the spinner back to frame 10 770.3 ms later (off any boundary); frame 200
// stops the spinner, and a timer 1.5 s later sets it playing again.
class Box : public Clip {
  protected:
    void construct() override {
        setFrameAction(160, [this] {
            g_log->add(*stage(), "box:160");
            ClipRef spin = child("spin")->ref();
            stage()->scheduler().delay(770.3, [this, spin] {
                g_log->add(*stage(), "rewind");
                if (Clip* c = spin.get()) c->gotoAndPlay(10);
            });
        });
        setFrameAction(200, [this] {
            g_log->add(*stage(), "box:200");
            Clip* spin = child("spin");
            spin->stop();
            ClipRef r = spin->ref();
            stage()->scheduler().delay(1500, [this, r] {
                g_log->add(*stage(), "replay");
                if (Clip* c = r.get()) c->play();
            });
        });
    }
};

class Spinner : public Clip {
  protected:
    void construct() override {
        setFrameAction(75, [this] { g_log->add(*stage(), "spin:75"); });
    }
};

/// Everything a player could see of the tree, and (with frames) where each timeline stands.
void dump(const Clip& c, bool frames, std::ostringstream& o) {
    o << c.name() << '[';
    if (frames) o << c.currentFrame() << (c.isPlaying() ? 'p' : 's') << ' ';
    o << c.x() << ',' << c.y() << ',' << c.scaleX() << ',' << c.scaleY() << ',' << c.rotation()
      << ',' << c.alpha() << ',' << c.visible();
    for (const Clip* k : c.children())
        dump(*k, frames, o);
    o << ']';
}

/// A stage as a platform runs it: its own log, sounds and kept picture.
struct Player {
    StageFixture fx{kScene};
    Log log;
    StageSurface picture{480, 320};
    std::vector<PixelRect> drawn;

    Player() {
        fx.factory.add<Box>("Box");
        fx.factory.add<Spinner>("Spinner");
        g_log = &log;
        fx.start("Scene");
        std::string error;
        EXPECT_TRUE(picture.update(stage(), drawn, error)) << error; // the first picture
    }
    Stage& stage() { return *fx.stage; }
    void advance(double ms) {
        g_log = &log;
        stage().advance(ms);
        drawn.clear();
        std::string error;
        ASSERT_TRUE(picture.update(stage(), drawn, error)) << error;
    }
    std::string state(bool frames) {
        std::ostringstream o;
        dump(*stage().root(), frames, o);
        return o.str();
    }
    /// The same to the bit, but where either shows a moving clip from its layer (drawn at
    /// another time, under another transform).
    bool samePicture(Player& other) {
        std::vector<Rect> loose = stage().approximateRects();
        for (const Rect& r : other.stage().approximateRects())
            loose.push_back(r);
        return tvtest::diffPictures(picture.surface(), other.picture.surface(), loose, 0.5, 0.5)
            .same();
    }
};

/// The loop of old: awake at every frame boundary and every timer, never past `until`.
double fineStep(Stage& s, double until) {
    double step = std::max(s.msToNextFrame(), 1e-3);
    const double due = s.scheduler().nextDue();
    if (due >= 0) step = std::min(step, std::max(due - s.now(), 1e-3));
    return std::min(step, until - s.now());
}

struct Lateness {
    const char* name;
    std::function<double(int wake)> ms; ///< how late the sleeper wakes, its n-th time
};

void PrintTo(const Lateness& l, std::ostream* os) {
    *os << l.name;
}

class StillTimeline : public ::testing::TestWithParam<Lateness> {};

} // namespace

TEST_P(StillTimeline, SleepingAsLongAsNothingChangesSeesWhatFrameByFrameSees) {
    Player fine, sleeper;
    ASSERT_EQ(fine.state(true), sleeper.state(true));
    const double endMs = 40000;
    int wakes = 0;
    double longest = 0;
    while (sleeper.stage().now() < endMs) {
        const double sleep = sleeper.stage().msToNextChange();
        ASSERT_GT(sleep, 0) << "at " << sleeper.stage().now();
        ASSERT_TRUE(std::isfinite(sleep));
        const double planned = sleeper.stage().now() + sleep;
        const double step = std::min(sleep + GetParam().ms(wakes), endMs - sleeper.stage().now());
        longest = std::max(longest, step);
        const std::string seen = fine.state(false);
        const std::size_t logged = fine.log.lines.size(), rang = fine.fx.host.sounds.size();
        sleeper.advance(step);
        ++wakes;
        // Until the sleeper's planned wake the fine loop sees nothing change; then it catches up
        // with the sleeper, who may have woken late.
        const double wake = sleeper.stage().now();
        for (;;) {
            fine.advance(fineStep(fine.stage(), wake));
            if (fine.stage().now() >= wake - 1e-6) break;
            if (fine.stage().now() >= planned - 1e-6) continue;
            ASSERT_EQ(fine.state(false), seen)
                << "changed at " << fine.stage().now() << " while the sleeper slept until " << wake;
            ASSERT_EQ(fine.log.lines.size(), logged) << fine.log.lines.back();
            ASSERT_EQ(fine.fx.host.sounds.size(), rang) << "at " << fine.stage().now();
            ASSERT_TRUE(fine.drawn.empty()) << "drew at " << fine.stage().now();
        }
        ASSERT_EQ(sleeper.state(true), fine.state(true)) << "at " << wake;
        ASSERT_EQ(sleeper.log.lines, fine.log.lines) << "at " << wake;
        ASSERT_EQ(sleeper.fx.host.sounds, fine.fx.host.sounds) << "at " << wake;
        ASSERT_TRUE(sleeper.samePicture(fine)) << "at " << wake;
    }
    // The run went through everything the scene does, and slept through the still stretches.
    for (const char* what : {"box:160", "rewind", "box:200", "replay", "spin:75"})
        EXPECT_TRUE(std::any_of(fine.log.lines.begin(), fine.log.lines.end(),
                                [&](const std::string& l) { return l.rfind(what, 0) == 0; }))
            << what;
    EXPECT_GE(fine.fx.host.sounds.size(), 10u);
    EXPECT_GT(longest, 600.0);
    EXPECT_LT(wakes, 600); // frame by frame is 1200
}

INSTANTIATE_TEST_SUITE_P(
    Wakes, StillTimeline,
    ::testing::Values(Lateness{"OnTime", [](int) { return 0.0; }},
                      // a few ms late, as a real sleep is: a frame boundary or a timer may
                      // fall inside the step
                      Lateness{"Late", [](int n) { return double((n * 7) % 13) * 0.9; }}),
    [](const auto& p) { return std::string(p.param.name); });

namespace {

/// Milliseconds of each sleep a loop takes through `ms` of stage time.
std::vector<double> sleeps(Stage& s, double ms) {
    std::vector<double> out;
    const double end = s.now() + ms;
    while (s.now() < end) {
        const double step = std::min(s.msToNextChange(), end - s.now());
        out.push_back(step);
        s.advance(step);
    }
    return out;
}

} // namespace

TEST(StillTimelineQuery, TheShippedGlintWakesAPickupOnlyForItsHeldSteps) {
    Library lib = loadContentDir(TV_CONTENT_DIR);
    ClipFactory factory;
    rt::test::RecordingHost host;
    Stage stage(lib, factory, host);
    stage.setRoot("IconPickup");
    const double frameMs = 1000.0 / Stage::kFps;
    // The glint's star shows over frames 105 to 123 of 300 in held steps (105, 108, 111, 117,
    // 120) and is gone from 124: a loop sleeps from one step to the next, and 281 frames from
    // the star's going to its next show. A tween there would wake it on every frame.
    const std::vector<int> show = {3, 3, 6, 3, 4, 281};
    std::vector<double> s = sleeps(stage, 30000);
    ASSERT_GE(s.size(), 1 + 2 * show.size());
    EXPECT_NEAR(s[0], 105 * frameMs, 1e-6);        // first shown 3.5 s after the pickup appears
    for (std::size_t i = 1; i + 1 < s.size(); ++i) // the last sleep is cut by the run's end
        EXPECT_NEAR(s[i], show[(i - 1) % show.size()] * frameMs, 1e-6) << i;
}

TEST(StillTimelineQuery, WhatKeepsTheLoopAwake) {
    StageFixture fx{kScene};
    fx.factory.add<Box>("Box");
    Log log;
    g_log = &log;
    Clip* root = fx.start("Scene");
    Stage& s = *fx.stage;
    Clip* glint = root->child("glint");
    Clip* box = root->child("box");
    const double frameMs = 1000.0 / Stage::kFps;
    // Only the glint plays: its star comes on frame 40, at step 40 (it sits out the first).
    box->gotoAndStop(1);
    box->child("spin")->stop();
    EXPECT_NEAR(s.msToNextChange(), 40 * frameMs, 1e-6);
    // Stopped, nothing changes on its own.
    glint->stop();
    EXPECT_TRUE(std::isinf(s.msToNextChange()));
    // A timer wakes it.
    s.scheduler().delay(250, [] {});
    EXPECT_NEAR(s.msToNextChange(), 250, 1e-9);
    s.advance(250);
    EXPECT_TRUE(std::isinf(s.msToNextChange()));
    // A tween, an EnterFrame handler and queued input: the next frame, or at once.
    const double toFrame = s.msToNextFrame();
    TweenVars v;
    v.x = 300;
    TweenId t = s.tweens().to(*glint, 1, v);
    EXPECT_DOUBLE_EQ(s.msToNextChange(), toFrame);
    s.tweens().cancel(t);
    s.on(EventType::EnterFrame, "t", [](Event&) {});
    EXPECT_DOUBLE_EQ(s.msToNextChange(), toFrame);
    s.off(EventType::EnterFrame, "t");
    s.pointerMove({10, 10});
    EXPECT_EQ(s.msToNextChange(), 0);
    s.flushInput();
    // Inside a tween span every frame changes.
    glint->gotoAndPlay(42);
    s.advance(s.msToNextFrame()); // sits out this step
    EXPECT_NEAR(s.msToNextChange(), frameMs, 1e-6);
    // Code on a frame: the box's frame 160 is 11 steps from frame 150.
    glint->stop();
    box->gotoAndPlay(150);
    box->child("spin")->stop();
    s.advance(s.msToNextFrame());
    EXPECT_NEAR(s.msToNextChange(), 10 * frameMs, 1e-6);
}
