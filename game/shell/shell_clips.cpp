/*
 * The construct() methods here draw nothing themselves: they register closures against frame
 * numbers, and a clip's behaviour runs when its playhead reaches those frames. Closures that need
 * the game look up the root at that moment and skip the call when it yields null.
 */
#include "game/shell/shell_clips.h"

#include "game/shell/ads.h"

#include "runtime/stage.h"

namespace game {

void Splash::construct() {
    setFrameAction(1, [this] {
        stop();
        if (Ads* r = root(*this)) r->services.requestHintVideo();
        // With the playhead stopped, this callback is what sets it moving again. It enters at
        // frame 2 because frame 1 would run this action again, with another request and another
        // wait.
        stage()->scheduler().delay(
            5000, [this] { gotoAndPlay(2); }, ref());
    });
    setFrameAction(totalFrames(), [this] {
        stop();
        if (Ads* r = root(*this)) r->gotoAndStop("playpage");
    });
}

void BlackTween::construct() {
    setFrameAction(1, [this] {
        stop();
        setMouseEnabled(false);
        setMouseChildren(false);
    });
    // Tied to totalFrames() and not to a number, so the stop stays on the last frame if the
    // timeline's length changes.
    setFrameAction(totalFrames(), [this] { stop(); });
}

void CheckingClip::construct() {
    setFrameAction(1, [this] {
        stop();
        if (Ads* r = root(*this)) r->connectivity.isConnectionOn();
    });
}

void PauseResume::construct() {
    setFrameAction(1, [this] {
        if (rt::Clip* b = child("pause_btn"))
            Ads::arm(b, rt::EventType::Press, "pauseGame", [this](rt::Event& e) {
                if (Ads* r = root(*this)) r->clock.pauseGame(e);
            });
    });
}

void QuitDialog::construct() {
    setFrameAction(1, [this] {
        if (rt::Clip* b = child("okBtn"))
            Ads::arm(b, rt::EventType::Click, "quit",
                     [this](rt::Event&) { stage()->host().quit(); });
    });
}

void PassThroughStill::construct() {
    setFrameAction(1, [this] {
        setMouseEnabled(false);
        setMouseChildren(false);
        stop();
    });
    setFrameAction(6, [this] { stop(); });
}

void PassThroughLoop::construct() {
    // No stop() here, unlike PassThroughStill, so the playhead runs on past frame 1.
    setFrameAction(1, [this] {
        setMouseEnabled(false);
        setMouseChildren(false);
    });
}

void DeadButtonLoop::construct() {
    setFrameAction(1, [this] {
        if (rt::Clip* b = child("aa")) b->setTabEnabled(false);
    });
}

void PointerLoop::construct() {
    setFrameAction(1, [this] {
        setMouseEnabled(true);
        setMouseChildren(true);
    });
}

void LockingClip::construct() {
    setFrameAction(1, [this] { stop(); });
    setFrameAction(2, [this] {
        if (Ads* r = root(*this)) r->nav.DisabledFunc();
    });
    // Pairs with frame 2: a jump out of the span between them would skip this clip's EnabledFunc
    // call.
    setFrameAction(19, [this] {
        if (Ads* r = root(*this)) r->nav.EnabledFunc();
    });
    setFrameAction(20, [this] { stop(); });
    setFrameAction(26, [this] {
        stop();
        gotoAndStop("a3");
    });
}

} // namespace game
