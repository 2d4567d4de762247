/*
 * Turns the hint panel's two buttons into an answer. Each handler sets its own flag in the game
 * state before calling playVideo(), which takes no argument and learns from the flags alone
 * whether yes or no was chosen.
 */
#include "game/services/service_clips.h"

#include "game/shell/ads.h"
#include "game/state/my_var.h"

namespace game {

void HintPanelButtons::construct() {
    setFrameAction(1, [this] {
        stop();
        Ads::arm(child("vid_Btn"), rt::EventType::Click, "videocall_Fun",
                 [this](rt::Event& e) { videocall_Fun(e); });
        Ads::arm(child("vidNo_Btn"), rt::EventType::Click, "videoNo_Fun",
                 [this](rt::Event& e) { videoNo_Fun(e); });
    });
}

void HintPanelButtons::videocall_Fun(rt::Event&) {
    myVarOf(*this).yes_Clicked = true;
    if (Ads* r = root(*this)) r->services.playVideo();
}

void HintPanelButtons::videoNo_Fun(rt::Event&) {
    myVarOf(*this).no_Clicked = true;
    if (Ads* r = root(*this)) r->services.playVideo();
}

} // namespace game
