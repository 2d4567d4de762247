/*
 * Shows the lights already placed in the four sockets, lets a click move a light on by one frame,
 * and records the colour lock's clue once all four stand on frame 2. Entering frame 1 sets
 * visibility from the flags in MyVar and arms the placed lights; a click then tests all four
 * again.
 */
#include "game/puzzles/light_holder.h"

#include "game/shell/ads.h"
#include "game/state/my_var.h"

namespace game {

namespace {
std::string lightName(int n) {
    return "light" + std::to_string(n);
}
} // namespace

void LightHolder::construct() {
    setFrameAction(1, [this] {
        stop();
        dropAreaOnly(*this);
        for (int n = 1; n <= 4; ++n)
            if (rt::Clip* l = child(lightName(n))) {
                l->stop(); // a lamp stands unlit until the player switches it on
                l->setVisible(myVarOf(*this).flag(lightName(n) + "_hitted"));
            }
        LightFun();
    });
    setFrameAction(2, [this] { stop(); });
}

void LightHolder::LightFun() {
    for (int n = 1; n <= 4; ++n) {
        if (!myVarOf(*this).flag(lightName(n) + "_hitted")) continue;
        Ads::arm(child(lightName(n)), rt::EventType::Click, "FunCall",
                 [this](rt::Event& e) { FunCall(e); });
    }
}

void LightHolder::FunCall(rt::Event& e) {
    if (rt::Clip* l = e.currentTarget) l->nextFrame();
    ColorFunClue();
}

void LightHolder::ColorFunClue() {
    // A missing light, or one on another frame, ends the test with the clue left as it was.
    for (int n = 1; n <= 4; ++n) {
        rt::Clip* l = child(lightName(n));
        if (!l || l->currentFrame() != 2) return;
    }
    myVarOf(*this).ColorClue = true;
}

} // namespace game
