/*
 * Keeps no copy of the sound setting: the host holds it, frame 1 picks the label from it, and a
 * press flips it there.
 */
#include "game/shell/sound_switch.h"

#include "game/shell/ads.h"

#include "runtime/stage.h"

namespace game {

void SoundSwitch::construct() {
    setFrameAction(1, [this] {
        stop();
        if (!stage()->host().soundOn()) gotoAndStop("off");
        Ads::arm(this, rt::EventType::Press, "soundBtnFun",
                 [this](rt::Event& e) { soundBtnFun(e); });
    });
}

void SoundSwitch::soundBtnFun(rt::Event&) {
    rt::Host& host = stage()->host();
    host.setSoundOn(!host.soundOn());
    gotoAndStop(host.soundOn() ? "turnedOn" : "off");
}

} // namespace game
