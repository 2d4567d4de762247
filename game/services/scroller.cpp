/*
 * Moves a strip one step per arrow press. Each move disables input, tweens the strip, then enables
 * input and refreshes the arrows in endFun.
 */
#include "game/services/service_clips.h"

#include "game/shell/ads.h"

namespace game {

using rt::Event;
using rt::EventType;

void Scroller::construct() {
    setFrameAction(1, [this] {
        stop();
        arr_Fun();
    });
}

void Scroller::arr_Fun() {
    rt::Clip* strip = child("content");
    if (!strip) return;
    // Arming is idempotent and never undone: the handlers themselves hold the bounds.
    if (strip->y() > kUpperBound)
        Ads::arm(child("Up_Arr"), EventType::Press, "udown_fun",
                 [this](Event& e) { udown_fun(e); });
    if (strip->y() <= kLowerBound)
        Ads::arm(child("Down_Arr"), EventType::Click, "ddown_fun",
                 [this](Event& e) { ddown_fun(e); });
    if (rt::Clip* up = child("Up_Arr")) up->setAlpha(strip->y() > kUpperBound ? 1 : kDimmed);
    if (rt::Clip* down = child("Down_Arr")) down->setAlpha(strip->y() < kLowerBound ? 1 : kDimmed);
}

void Scroller::udown_fun(Event&) {
    // The bound is tested before the move, so the last step may pass it: from 0 the strip stops at
    // -347, -694, -1041 and -1388, where this test fails.
    if (rt::Clip* strip = child("content"); strip && strip->y() > kUpperBound) move(-kStep);
}

void Scroller::ddown_fun(Event&) {
    if (rt::Clip* strip = child("content"); strip && strip->y() < kLowerBound) move(kStep);
}

void Scroller::move(double dy) {
    rt::Clip* strip = child("content");
    // The target is computed from the current y, so a second press in mid-tween would leave the
    // strip between steps.
    if (Ads* r = root(*this)) r->nav.DisabledFunc();
    rt::TweenVars v;
    v.y = strip->y() + dy;
    v.onComplete = [this](rt::Clip&) { endFun(); };
    stage()->tweens().to(*strip, kMoveSeconds, std::move(v));
}

void Scroller::endFun() {
    if (Ads* r = root(*this)) r->nav.EnabledFunc();
    arr_Fun();
}

} // namespace game
