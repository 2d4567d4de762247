// Code tweens: values, easing, paths, overwrite, completion order, dead clips.
#include "test_support.h"

#include <string>
#include <vector>

using namespace rt;
using rt::test::StageFixture;

namespace {

// The tests start code tweens on two dots through the stage's Tweener, move time forward and check
// the values written or the completions that ran. Durations are given in seconds, while the stage
// advances in milliseconds. Dot "a" is placed on frame 1 and gone on frame 2, which gives one test
// a way to remove it in the middle of a tween.
const char* kContent = R"({ "classes": {
  "Root": { "frames": 2, "layers": [
      { "name": "a", "keys": [ { "frame": 1, "instance": { "name": "a", "class": "Dot" } }, { "frame": 2 } ] },
      { "name": "b", "keys": [ { "frame": 1, "instance": { "name": "b", "class": "Dot", "x": 100 } } ] } ] },
  "Dot": { "layers": [ { "name": "art", "keys": [ { "frame": 1, "shapes": [ { "ellipse": [0, 0, 5, 5], "fill": "#f00" } ] } ] } ] }
} })";

struct TweenTest : ::testing::Test {
    StageFixture fx{kContent};
    Clip *root = nullptr, *a = nullptr, *b = nullptr;
    void SetUp() override {
        root = fx.start("Root");
        // No behaviour class stops this root. Left playing, it would reach frame 2 and remove "a"
        // under the running tween.
        root->stop();
        a = root->child("a");
        b = root->child("b");
    }
    // The tweener belongs to the stage, which exists only once SetUp has started the root.
    Tweener& tw() { return fx.stage->tweens(); }
};

} // namespace

TEST_F(TweenTest, ReachesItsTargetsAndPassesTheClipToTheCompletion) {
    Clip* completed = nullptr;
    TweenVars v;
    v.x = 200, v.scaleX = 3, v.scaleY = 3, v.alpha = 0.5, v.ease = Ease::Linear;
    v.onComplete = [&](Clip& c) { completed = &c; };
    tw().to(*a, 0.5, v);
    fx.wait(250);
    // Half of 0.5 s has passed: x is halfway from 0 to 200 and the scale halfway from 1 to 3.
    EXPECT_NEAR(a->x(), 100, 1e-9);
    EXPECT_NEAR(a->scaleX(), 2, 1e-9);
    EXPECT_EQ(completed, nullptr);
    fx.wait(250);
    // The end is compared exactly, since the last write must be the target itself and not a
    // rounded interpolation.
    EXPECT_EQ(a->x(), 200);
    EXPECT_EQ(a->scaleY(), 3);
    EXPECT_EQ(a->alpha(), 0.5);
    EXPECT_EQ(completed, a);
}

TEST_F(TweenTest, EasingsShapeTheMiddleNotTheEnds) {
    struct Case {
        Ease ease;
        double mid; // value at half time of a 0 -> 100 tween
    } cases[] = {
        {Ease::Linear, 50}, {Ease::QuadOut, 75}, {Ease::SineIn, 100 * (1 - std::cos(M_PI / 4))}};
    for (auto c : cases) {
        // A tween starts from the current value, so without this reset the second case would run
        // from 100 to 100.
        a->setX(0);
        TweenVars v;
        v.x = 100, v.ease = c.ease;
        tw().to(*a, 1, v);
        fx.stage->advance(500);
        EXPECT_NEAR(a->x(), c.mid, 1e-6);
        fx.stage->advance(500);
        EXPECT_EQ(a->x(), 100);
    }
    // Back-out overshoots, then settles exactly on the target.
    a->setX(0);
    TweenVars v;
    v.x = 100, v.ease = Ease::BackOut;
    tw().to(*a, 1, v);
    double peak = 0;
    // Ten samples of 100 ms span the whole second, and the last one falls on the end of the tween.
    for (int i = 0; i < 10; ++i)
        fx.stage->advance(100), peak = std::max(peak, a->x());
    EXPECT_GT(peak, 100);
    EXPECT_EQ(a->x(), 100);
}

TEST_F(TweenTest, AOnePointPathIsAStraightLine) {
    a->setPosition(0, 0);
    TweenVars v;
    // The path lists only the point to reach; the clip's present position (0, 0) is its start, so
    // half time gives (50, 25).
    v.path = {{100, 50}};
    v.ease = Ease::Linear;
    tw().to(*a, 1, v);
    fx.stage->advance(500);
    EXPECT_NEAR(a->x(), 50, 1e-9);
    EXPECT_NEAR(a->y(), 25, 1e-9);
}

TEST_F(TweenTest, ANewTweenOfAPropertyReplacesTheRunningOne) {
    std::vector<std::string> done;
    TweenVars first;
    first.x = 500;
    first.onComplete = [&](Clip&) { done.push_back("first"); };
    tw().to(*a, 1, first);
    TweenVars second;
    second.x = 10, second.ease = Ease::Linear;
    second.onComplete = [&](Clip&) { done.push_back("second"); };
    tw().to(*a, 0.5, second);
    // This outlasts both durations, so the first tween would have reported by now had it survived.
    fx.wait(1200);
    EXPECT_EQ(a->x(), 10);
    EXPECT_EQ(done, (std::vector<std::string>{"second"}))
        << "a fully overwritten tween never completes";

    // Partial overwrite: the first tween keeps its other property and still completes.
    done.clear();
    a->setPosition(0, 0);
    TweenVars both;
    both.x = 100, both.y = 100;
    both.onComplete = [&](Clip&) { done.push_back("both"); };
    tw().to(*a, 1, both);
    TweenVars onlyX;
    // This takes x away from the running tween, which goes on with y alone. It ends at 200 ms and
    // the other at 1000 ms, hence the order of the log.
    onlyX.x = -50;
    onlyX.onComplete = [&](Clip&) { done.push_back("onlyX"); };
    tw().to(*a, 0.2, onlyX);
    fx.wait(1200);
    EXPECT_EQ(a->x(), -50);
    EXPECT_EQ(a->y(), 100);
    EXPECT_EQ(done, (std::vector<std::string>{"onlyX", "both"}));
}

TEST_F(TweenTest, CompletionsEndingTogetherRunInStartOrderAfterAllValuesAreWritten) {
    std::vector<std::string> log;
    TweenVars va, vb;
    va.x = 1;
    va.onComplete = [&](Clip&) { log.push_back("a sees b at " + std::to_string(int(b->x()))); };
    vb.x = 7;
    vb.onComplete = [&](Clip&) { log.push_back("b"); };
    tw().to(*a, 0.3, va);
    tw().to(*b, 0.3, vb);
    fx.wait(300);
    // Dot "b" started at 100. Reading 7 in the first callback shows that its final value was
    // written before any completion ran.
    EXPECT_EQ(log, (std::vector<std::string>{"a sees b at 7", "b"}));
}

TEST_F(TweenTest, ATweenOfAClipThatLeftTheTreeNeverCompletes) {
    bool completed = false;
    TweenVars v;
    v.x = 50;
    v.onComplete = [&](Clip&) { completed = true; };
    tw().to(*a, 0.2, v);
    // This removes "a" before its 200 ms are over. The pointer must not be used from here on, so
    // the test looks only at the flag and the tweener.
    root->gotoAndStop(2);
    fx.wait(500);
    EXPECT_FALSE(completed);
    // The tween has been dropped, not merely silenced.
    EXPECT_FALSE(tw().anyRunning());
}
