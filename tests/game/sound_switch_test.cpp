// The sound control of the pause overlay: a press turns the host's sound switch over, the
// control shows where it stands, and the switch outlives the clip (a new overlay, a replay).
#include "game/game.h"
#include "platform/headless/headless_host.h"

#include "runtime/stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Just enough content to run the control. Only frame 3 carries a sound, so showing "on" or "off"
// is silent while jumping to "turnedOn" plays the tap.
const char* kContent = R"({
  "sounds": { "tap": {"voices": [{"wave": "noise", "dur": 0.05}]} },
  "classes": {
  "Overlay": { "layers": [
      { "name": "bg", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 960, 640], "fill": "#000" } ] } ] },
      { "name": "sound_btn", "keys": [ { "frame": 1, "instance": { "name": "sound_btn", "class": "SoundSwitch", "x": 740, "y": 340 } } ] } ] },
  "SoundSwitch": { "frames": 3, "labels": { "on": 1, "off": 2, "turnedOn": 3 }, "layers": [
      { "name": "art", "keys": [ { "frame": 1, "shapes": [ { "ellipse": [0, 0, 34, 34], "fill": "#fff" } ] } ] },
      { "name": "sound", "keys": [ { "frame": 3, "sound": "tap" } ] } ] }
} })";

// The stage is declared after the library, factory and host it is built from, so it is destroyed
// before them. The host lasts for the whole test, across every overlay.
struct SoundSwitchTest : ::testing::Test {
    rt::Library lib;
    rt::ClipFactory factory;
    HeadlessHost host;
    std::unique_ptr<rt::Stage> stage;
    rt::Clip* btn = nullptr;

    void SetUp() override {
        rt::loadContentText(lib, kContent, "switch.json");
        rt::checkLibrary(lib);
        game::registerClasses(factory);
        // Content is loaded and the classes are registered before the stage can build clips from
        // them.
        stage = std::make_unique<rt::Stage>(lib, factory, host);
        build();
    }
    /// A new overlay, as each entry into the rooms and each replay makes.
    void build() {
        stage->setRoot("Overlay");
        stage->flushInput();
        // Must be fetched anew, since the previous pointer belongs to the replaced overlay.
        btn = stage->root()->child("sound_btn");
        ASSERT_TRUE(btn);
    }
    void press() {
        // The position the content gives to sound_btn.
        stage->pointerDown({740, 340});
        stage->pointerUp({740, 340});
        stage->flushInput();
    }
};

} // namespace

TEST_F(SoundSwitchTest, APressTurnsSoundOffAndOnAgain) {
    EXPECT_EQ(btn->currentLabel(), "on");
    EXPECT_TRUE(btn->handCursor());
    press();
    EXPECT_FALSE(host.soundOn());
    EXPECT_EQ(btn->currentLabel(), "off");
    EXPECT_EQ(host.stopAllSoundsCalls(), 1) << "what played stops";
    EXPECT_TRUE(host.soundsSinceStop().empty());

    press();
    EXPECT_TRUE(host.soundOn());
    EXPECT_EQ(btn->currentLabel(), "turnedOn");
    EXPECT_EQ(host.soundsSinceStop(), std::vector<std::string>{"tap"}) << "turning on answers";
    // Off and on again: the stop empties the list, so one tap remains, not two.
    press();
    press();
    EXPECT_EQ(host.soundsSinceStop(), std::vector<std::string>{"tap"})
        << "each turn on answers once, from silence";
}

TEST_F(SoundSwitchTest, TheSwitchOutlivesTheControl) {
    press();
    build();
    EXPECT_EQ(btn->currentLabel(), "off") << "a new overlay shows the switch as it stands";
    EXPECT_TRUE(host.sounds().empty()) << "and shows it silently";
    press();
    build();
    // Sound is on, yet the new overlay shows "on" and not "turnedOn", which would play the tap.
    EXPECT_EQ(btn->currentLabel(), "on");
    EXPECT_TRUE(host.soundOn());
}
