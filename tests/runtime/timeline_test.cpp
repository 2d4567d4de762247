// Timeline semantics: frame actions, go-to, child creation order and lifetime, looping.
#include "test_support.h"

#include <string>
#include <vector>

using namespace rt;
using rt::test::StageFixture;

namespace {

// These tests play a five-frame root with placed children on a real stage and check frame numbers,
// child positions and the order in which frame actions ran. The actions append to this one log,
// which is shared by all Logged clips. The fixture empties it before the root starts, so after
// SetUp it holds just the entries of that start. A test that looks at a later step clears it again
// first.
std::vector<std::string> g_log;

/// Logs "name:frame" from every frame action; frame 1 stops every clip but "mover".
class Logged : public Clip {
  protected:
    void construct() override {
        // Each action captures f by value because it runs long after this loop has ended.
        for (int f = 1; f <= totalFrames(); ++f)
            setFrameAction(f, [this, f] {
                g_log.push_back(name() + ":" + std::to_string(f));
                // The name is tested when the action runs, so one class serves both Kid children:
                // "kid" rests on frame 1 while "mover" keeps looping.
                if (f == 1 && name() != "mover") stop();
            });
    }
};

// Keyframes hold until the next one, so "kid" is present on frames 1-2, gone on 3 and placed anew
// on 4-5. "mover" covers 0 to 400 in four steps and "late" 0 to 300 in three, which is 100 a frame
// for both. "Plain" is not registered with the factory and so logs nothing.
const char* kContent = R"({ "classes": {
  "Root": { "frames": 5, "labels": { "first": 1, "mid": 3, "last": 5 },
    "layers": [
      { "name": "bg", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 960, 640], "fill": "#223344" } ] } ] },
      { "name": "kid", "keys": [
        { "frame": 1, "instance": { "name": "kid", "class": "Kid", "x": 10 } },
        { "frame": 3 },
        { "frame": 4, "instance": { "name": "kid", "class": "Kid", "x": 20 } } ] },
      { "name": "mover", "keys": [
        { "frame": 1, "instance": { "name": "mover", "class": "Kid", "x": 0 }, "tween": "linear" },
        { "frame": 5, "instance": { "name": "mover", "class": "Kid", "x": 400 } } ] },
      { "name": "late", "keys": [
        { "frame": 1 },
        { "frame": 2, "instance": { "name": "late", "class": "Plain", "x": 0 }, "tween": "linear" },
        { "frame": 5, "instance": { "name": "late", "class": "Plain", "x": 300 } } ] } ] },
  "Plain": { "layers": [] },
  "Kid": { "frames": 3, "layers": [
      { "name": "art", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 10, 10], "fill": "#fff" } ] } ] } ] }
} })";

struct TimelineTest : ::testing::Test {
    StageFixture fx{kContent};
    Clip* root = nullptr;
    void SetUp() override {
        // Starting the root already runs frame 1 actions, so clearing after it would lose the
        // entries the first test compares.
        g_log.clear();
        fx.factory.add<Logged>("Root");
        fx.factory.add<Logged>("Kid");
        root = fx.start("Root");
    }
};

} // namespace

TEST_F(TimelineTest, NewChildrenRunTheirFrameOneBeforeTheParentsAction) {
    // The two children come in layer order, and the root's own action follows them.
    EXPECT_EQ(g_log, (std::vector<std::string>{"kid:1", "mover:1", "root:1"}));
    EXPECT_FALSE(root->isPlaying());
}

TEST_F(TimelineTest, GotoRunsTheActionButNotForTheFrameAlreadyShown) {
    g_log.clear();
    root->gotoAndStop(2);
    root->gotoAndStop(2);
    // The label "first" is frame 1, a real change from frame 2, so the action runs again.
    root->gotoAndStop("first");
    EXPECT_EQ(g_log, (std::vector<std::string>{"root:2", "root:1"}));
}

TEST_F(TimelineTest, ChildIsKeptWhilePlacedAndCreatedAfreshAfterAGap) {
    Clip* kid = root->child("kid");
    ASSERT_TRUE(kid);
    // The reference can be asked about the child after its removal, when the raw pointer must no
    // longer be used.
    ClipRef kidRef = kid->ref();
    root->gotoAndStop(2);
    EXPECT_EQ(root->child("kid"), kid) << "same keyframe: same child";
    root->gotoAndStop("mid");
    EXPECT_EQ(root->child("kid"), nullptr);
    EXPECT_TRUE(kidRef.expired()) << "a removed child is dead at once";
    g_log.clear();
    root->gotoAndStop(4);
    Clip* again = root->child("kid");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->x(), 20);
    EXPECT_EQ(again->currentFrame(), 1);
    // "mover" is missing here because it stayed placed throughout and was not created again.
    EXPECT_EQ(g_log, (std::vector<std::string>{"kid:1", "root:4"}));
}

TEST_F(TimelineTest, CurrentLabelIsTheNearestLabelAtOrBefore) {
    struct Case {
        int frame;
        const char* label;
    } cases[] = {{1, "first"}, {2, "first"}, {3, "mid"}, {4, "mid"}, {5, "last"}};
    for (auto c : cases) {
        root->gotoAndStop(c.frame);
        EXPECT_EQ(root->currentLabel(), c.label) << "frame " << c.frame;
    }
    root->gotoAndStop("nolabel");
    EXPECT_EQ(root->currentFrame(), 5) << "an unknown label changes nothing";
}

TEST_F(TimelineTest, AClipWithoutStopLoopsAndNextFrameStopsAtTheEnd) {
    // "mover" has no stop: it plays 1, 2, 3, 1, ... (frame 1, entered at the start, shows a
    // full step first)
    Clip* mover = root->child("mover");
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        fx.frames(1);
        seen.push_back(mover->currentFrame());
    }
    // The root is stopped on frame 1 all this time; a child's playhead runs on its own.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1, 2}));
    Clip* kid = root->child("kid");
    kid->gotoAndStop(3);
    kid->nextFrame();
    EXPECT_EQ(kid->currentFrame(), 3);
    EXPECT_FALSE(kid->isPlaying());
}

TEST_F(TimelineTest, KeyframeTweenInterpolatesAndCodeValuesLastUntilTheNextKeyframe) {
    Clip* mover = root->child("mover");
    root->gotoAndStop(3);
    // Frame 3 is halfway from keyframe 1 to keyframe 5: 400 * 2 / 4 = 200.
    EXPECT_DOUBLE_EQ(mover->x(), 200);
    root->gotoAndStop(5);
    EXPECT_DOUBLE_EQ(mover->x(), 400);
    EXPECT_EQ(root->child("mover"), mover);

    // A child created by a go-to into the middle of a tween starts at the tweened values.
    root->gotoAndStop(1);
    // Frame 1 has no "late", so this jump creates it two thirds into its tween from frame 2 to 5:
    // 300 * 2 / 3 = 200.
    root->gotoAndStop(4);
    EXPECT_DOUBLE_EQ(root->child("late")->x(), 200);

    Clip* kid = root->child("kid");
    root->gotoAndStop(4);
    kid = root->child("kid");
    kid->setX(77);
    root->gotoAndStop(5); // same keyframe on the kid's layer: no rewrite
    EXPECT_EQ(kid->x(), 77);
}

TEST_F(TimelineTest, PlayingAdvancesOneFramePerStepAndAFrameEnteredBetweenStepsShowsAFullStep) {
    fx.wait(5); // between two steps
    root->gotoAndPlay(2);
    // The rest of the step that was under way does not count, so frame 2 is still showing after
    // this boundary.
    fx.frames(1);
    EXPECT_EQ(root->currentFrame(), 2);
    fx.frames(2);
    EXPECT_EQ(root->currentFrame(), 4);
    // Two steps of a thirtieth of a second go from 4 to 5 and then round to 1.
    fx.wait(1000.0 / 30 * 2);
    EXPECT_EQ(root->currentFrame(), 1) << "loops after its last frame";
}

TEST_F(TimelineTest, ChildIndexCountsDrawnLayersAndCanRaiseAChild) {
    Clip* kid = root->child("kid");
    // The background's shapes take index 0, "kid" 1 and "mover" 2; "late" places nothing on frame
    // 1 and is not counted.
    EXPECT_EQ(root->numChildren(), 3);
    EXPECT_EQ(root->childIndex(kid), 1);
    root->setChildIndex(kid, root->numChildren() - 1);
    EXPECT_EQ(root->childIndex(kid), 2);
    root->setChildIndex(kid, 1);
    EXPECT_EQ(root->childIndex(kid), 1);
    // The list of children holds clips alone, so "kid" is its element 0 although its child index
    // is 1.
    EXPECT_EQ(root->children()[0], kid);
}
