/*
 * Gives the panel's buttons a short press animation and lets the four title buttons open store
 * pages. Frame 1 copies the titles from the settings and then calls init, which records each
 * button's scale and arms its handler; a later press reads back the recorded number and scale.
 */
#include "game/services/service_clips.h"

#include "game/shell/ads.h"

namespace game {

using rt::Event;
using rt::EventType;

void MoreGamesPanel::construct() {
    setFrameAction(1, [this] {
        Ads* r = rt::clipAs<Ads>(parent()); // the panel stands directly on the root
        // Slot 0 is blank so that a button's number 1 to 4 indexes the array directly.
        linkArr[0] = "";
        if (r && r->services.serviceConfig)
            for (size_t k = 0; k < 4; ++k)
                linkArr[k + 1] = r->services.serviceConfig->settings.titles[k];
        if (r)
            if (rt::Clip* b = child("rateBtn"))
                b->on(EventType::Press, "rateHandler",
                      [r](Event& e) { r->services.rateHandler(e); });
        init();
    });
}

void MoreGamesPanel::init() {
    // Display filters do not exist in this runtime: there is nothing to clear.
    for (int n = 1; n <= 4; ++n) {
        rt::Clip* b = child("b" + std::to_string(n));
        if (!b) continue;
        inReuseFun(b);
        b->setMouseChildren(false);
        b->setValue("aa", n);
        Ads::arm(b, EventType::Press, "downFun", [this](Event& e) { downFun(e); });
    }
    for (const char* n : {"yes", "rateBtn", "no"})
        if (rt::Clip* b = child(n)) inReuseFun(b);
    Ads::arm(child("yes"), EventType::Press, "popy", [this](Event& e) { popy(e); });
    Ads::arm(child("rateBtn"), EventType::Press, "popy", [this](Event& e) { popy(e); });
    Ads::arm(child("no"), EventType::Press, "popn", [this](Event& e) { popn(e); });
}

void MoreGamesPanel::inReuseFun(rt::Clip* b) {
    b->setValue("scalevx", b->scaleX());
    b->setValue("scalevy", b->scaleY());
}

void MoreGamesPanel::pop(rt::Clip* b) {
    if (!b) return;
    // The resting scale comes from the recorded values, not the current ones, so pressing again in
    // mid-tween cannot shrink the button for good. A button at 1 jumps to 0.7 and eases back to 1.
    double sx = b->value("scalevx"), sy = b->value("scalevy");
    b->setScaleX(sx - kPopDepth);
    b->setScaleY(sy - kPopDepth);
    rt::TweenVars v;
    v.scaleX = sx;
    v.scaleY = sy;
    v.ease = rt::Ease::BackOut;
    stage()->tweens().to(*b, kPopSeconds, std::move(v));
}

void MoreGamesPanel::popy(Event& e) {
    pop(e.currentTarget);
}
void MoreGamesPanel::popn(Event& e) {
    pop(e.currentTarget);
}

void MoreGamesPanel::downFun(Event& e) {
    rt::Clip* b = e.currentTarget;
    if (!b) return;
    pop(b);
    Ads* r = rt::clipAs<Ads>(parent());
    int aa = static_cast<int>(b->value("aa"));
    if (!r || !r->services.serviceConfig || aa < 1 || aa > 4) return;
    const Settings& s = r->services.serviceConfig->settings;
    // With the prefix "com.maker." and the title "Name", the address ends in "id=com.maker.Name".
    r->services.openPage(s.store + "/store/apps/details?id=" + s.storeIdPrefix + linkArr[aa]);
}

} // namespace game
