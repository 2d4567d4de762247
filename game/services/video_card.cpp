/*
 * Runs the card from its resting frame 1 through to the last frame, which holds until finish()
 * rewinds it; the close button's click handler is attached and detached under one shared key.
 */
#include "game/services/video_card.h"

namespace game {

namespace {
constexpr const char* kCloseKey = "closeVideo";
}

void HintVideoCard::construct() {
    setFrameAction(1, [this] { stop(); });
    setFrameAction(totalFrames(), [this] { stop(); });
}

void HintVideoCard::start() {
    setVisible(true);
    if (rt::Clip* b = child("close_btn")) {
        b->setVisible(false);
        b->off(rt::EventType::Click, kCloseKey);
    }
    // Frame 1 stops the card, so play begins at 2; a one-frame card is merely shown.
    if (totalFrames() > 1) gotoAndPlay(2);
}

void HintVideoCard::offerClose(rt::Callback<void()> onClose) {
    rt::Clip* b = child("close_btn");
    if (!b) return;
    b->setVisible(true);
    b->setTabEnabled(false);
    b->setHandCursor(true);
    b->on(rt::EventType::Click, kCloseKey, [fn = std::move(onClose)](rt::Event&) { fn(); });
}

void HintVideoCard::finish() {
    if (rt::Clip* b = child("close_btn")) {
        b->off(rt::EventType::Click, kCloseKey);
        b->setHandCursor(false);
        b->setVisible(false);
    }
    setVisible(false);
    gotoAndStop(1);
}

} // namespace game
