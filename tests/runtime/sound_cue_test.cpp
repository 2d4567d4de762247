// When the runtime starts the content's sounds: a keyframe's sound on entering its frame (but
// not from the look a clip rebuilds at its creation), a class's tap sound when a press or
// click reaches a handler, and nothing while the host's sound switch is off.
#include "test_support.h"

#include <string>
#include <vector>

using namespace rt;
using rt::test::StageFixture;

namespace {

// Drives a small stage built from kContent and compares the names of the sounds the host was asked
// to start. The fixture creates the tree, a test moves a timeline or taps a point, and heard()
// takes the list and empties it, so each check covers just the steps since the one before. This
// flag is file-wide because the factory makes the boxes itself: a test has to set it before a box
// is created.
bool g_opened = false; ///< the state a Box rebuilds from at its creation

/// Frame 1 at creation: an opened box goes straight to its open frame, as scene clips do.
class Box : public Clip {
  protected:
    void construct() override {
        // The stop comes first so that a closed box rests on frame 1. Without it the box would
        // play on to frame 3, and its chime would turn up in lists that are meant to show other
        // sounds.
        setFrameAction(1, [this] {
            stop();
            if (g_opened) gotoAndStop(3);
        });
    }
};

// The box layer has an empty key on frame 2, so sending the root to 2 and back to 1 removes the
// box and creates a new one. The root's sound layer has no key on frame 3, which gives the tests a
// silent frame to enter. Art has the same shape as Button but no tap sound.
const char* kContent = R"({
  "sounds": {
    "creak": {"voices": [{"wave": "noise", "dur": 0.1}]},
    "thunk": {"voices": [{"wave": "noise", "dur": 0.1}]},
    "hello": {"voices": [{"wave": "noise", "dur": 0.1}]},
    "chime": {"voices": [{"wave": "noise", "dur": 0.1}]},
    "tap":   {"voices": [{"wave": "noise", "dur": 0.1}]}
  },
  "classes": {
  "Root": { "frames": 4, "layers": [
      { "name": "bg", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 960, 640], "fill": "#000" } ] } ] },
      { "name": "box", "keys": [ { "frame": 1, "instance": { "name": "box", "class": "Box" } }, { "frame": 2 } ] },
      { "name": "panel", "keys": [ { "frame": 1, "instance": { "name": "panel", "class": "Panel", "x": 100, "y": 100 } } ] },
      { "name": "sound", "keys": [ { "frame": 2, "sound": "creak" }, { "frame": 4, "sound": "thunk" } ] } ] },
  "Box": { "frames": 3, "layers": [
      { "name": "sound", "keys": [ { "frame": 1, "sound": "hello" }, { "frame": 3, "sound": "chime" } ] } ] },
  "Panel": { "layers": [
      { "name": "a", "keys": [ { "frame": 1, "instance": { "name": "btn", "class": "Button" } } ] },
      { "name": "b", "keys": [ { "frame": 1, "instance": { "name": "art", "class": "Art", "x": 200 } } ] } ] },
  "Button": { "tapSound": "tap", "layers": [
      { "name": "art", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 100, 50], "fill": "#fff" } ] } ] } ] },
  "Art": { "layers": [
      { "name": "art", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 100, 50], "fill": "#fff" } ] } ] } ] }
} })";

using Sounds = std::vector<std::string>;

struct SoundCueTest : ::testing::Test {
    StageFixture fx{kContent};
    Clip *root = nullptr, *btn = nullptr, *panel = nullptr;
    // In stage coordinates the button covers x 100 to 200 and y 100 to 150, from the panel's
    // offset of 100, 100. The art sits 200 further right, at x 300 to 400.
    const Point onBtn{150, 120}, onArt{350, 120};

    // Box must be registered before the start, because starting the root creates its children.
    // That creation already leaves a "hello" in the host's list, so most tests call heard() once
    // to drop it.
    void SetUp() override {
        g_opened = false;
        fx.factory.add<Box>("Box");
        root = fx.start("Root");
        root->stop();
        panel = root->child("panel");
        btn = panel->child("btn");
    }
    /// The sounds started since the last call.
    Sounds heard() {
        Sounds s = fx.host.sounds;
        fx.host.sounds.clear();
        return s;
    }
};

} // namespace

TEST_F(SoundCueTest, AKeyframeSoundStartsWhenThePlayheadEntersItsFrame) {
    EXPECT_EQ(heard(), Sounds{"hello"}) << "the box's frame 1, entered by its creation";
    root->gotoAndPlay(2);
    EXPECT_EQ(heard(), Sounds{"creak"});
    // A clip may sit out a step after a go-to, so this waits for frame 3 to arrive and does not
    // count steps.
    while (root->currentFrame() < 3)
        fx.frames(1);
    EXPECT_EQ(heard(), Sounds{}) << "frame 3 starts no keyframe of the sound layer";
    fx.frames(1);
    ASSERT_EQ(root->currentFrame(), 4);
    EXPECT_EQ(heard(), Sounds{"thunk"}) << "advancing enters a keyframe as a go-to does";
    root->gotoAndStop(4);
    EXPECT_EQ(heard(), Sounds{}) << "going to the frame shown enters nothing";
    root->gotoAndStop(2);
    EXPECT_EQ(heard(), Sounds{"creak"});
}

TEST_F(SoundCueTest, TheLookAClipRebuildsAtItsCreationIsSilent) {
    heard();
    g_opened = true;
    root->gotoAndStop(2); // the box leaves
    root->gotoAndStop(1); // and comes back, opened: its frame 1 sends it to frame 3
    // Looked up again because the box that was on stage before frame 2 is gone.
    Clip* box = root->child("box");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->currentFrame(), 3);
    EXPECT_EQ(heard(), (Sounds{"creak", "hello"})) << "no chime: frame 3 was entered to rebuild";
    // The flag is still set, so frame 1's action may itself send the box on to 3. The second go-to
    // then finds that frame already shown, and there is one chime either way.
    box->gotoAndStop(1);
    box->gotoAndStop(3);
    EXPECT_EQ(heard(), (Sounds{"hello", "chime"})) << "entered later, by the game, it is heard";
}

TEST_F(SoundCueTest, ATapSoundComesFromTheFirstClipThatAnswers) {
    heard();
    fx.tap(onBtn);
    EXPECT_EQ(heard(), Sounds{}) << "a clip nobody listens to makes no sound";

    int presses = 0;
    btn->on(EventType::Press, "p", [&](Event&) { ++presses; });
    fx.tap(onBtn);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(heard(), Sounds{"tap"}) << "once for the press; the click has no handler";

    btn->on(EventType::Click, "c", [](Event&) {});
    fx.tap(onBtn);
    EXPECT_EQ(heard(), (Sounds{"tap", "tap"})) << "the press and the click each reach a handler";

    panel->on(EventType::Press, "p", [](Event&) {});
    fx.tap(onArt);
    EXPECT_EQ(heard(), Sounds{}) << "the panel answers, and its class has no tap sound";

    // With its own handlers gone, the button passes the press up to the panel, which still listens
    // from the step above.
    btn->off(EventType::Press, "p");
    btn->off(EventType::Click, "c");
    fx.tap(onBtn);
    EXPECT_EQ(heard(), Sounds{}) << "the panel answers first now, not the button below it";
}

TEST_F(SoundCueTest, TheTapComesBeforeTheHandlerThatStopsEverySound) {
    btn->on(EventType::Press, "p", [this](Event&) { fx.host.stopAllSounds(); });
    heard();
    fx.tap(onBtn);
    EXPECT_EQ(heard(), Sounds{"tap"});
    EXPECT_EQ(fx.host.stops, 1) << "so the stop silences the tap too";
}

TEST_F(SoundCueTest, TheSoundSwitchKeepsEverySoundFromStarting) {
    btn->on(EventType::Press, "p", [](Event&) {});
    heard();
    fx.host.setSoundOn(false);
    fx.host.setSoundOn(false);
    EXPECT_EQ(fx.host.stops, 1) << "turning sound off stops what plays, once";
    // The creak and the tap of this silent stretch are dropped, not saved up: once the switch is
    // on again, the list holds just the new thunk and tap.
    root->gotoAndStop(2);
    fx.tap(onBtn);
    EXPECT_EQ(heard(), Sounds{});
    fx.host.setSoundOn(true);
    EXPECT_EQ(fx.host.stops, 1);
    root->gotoAndStop(4);
    fx.tap(onBtn);
    EXPECT_EQ(heard(), (Sounds{"thunk", "tap"}));
}
