// Pressing a bar item: examine it or drag it. Releasing a drag: the rule table decides; with
// no rule the proxy flies home. The press guard coomonboo keeps a second press out while a
// drag, a give-back or the tire's animation is under way; within the cool-down abcdefgh, 100 ms
// (500 ms after the tire) after a resolved drop, a release takes no rule and the item goes home.
#include "game/inventory/use_rules.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

#include <algorithm>
#include <cmath>

namespace game {

using rt::Event;
using rt::EventType;

namespace {

/// The examine branch: the panel frame a clue item opens, taken only while the panel is
/// closed or already shows that item.
int examineFrame(int id) {
    switch (id) {
    case 3: return 6;
    case 4: return 2;
    case 11: return 3;
    case 18: return 4;
    case 21: return 5;
    default: return 0;
    }
}

} // namespace

void Ads::coolDown(double ms) {
    abcdefgh = true;
    delay(ms, [this] { boolabcdstru(); });
}

void Ads::pannalscontentclicks(Event& e) {
    if (coomonboo) return;
    rt::Clip* item = e.currentTarget;
    rt::Clip* p = proxy();
    if (!item || !p) return;
    coomonboo = true;
    anothermov = item->ref();
    dummymovieclip = p->ref();
    int id = static_cast<int>(item->value("id"));
    p->setValue("id", id);
    ans = std::atoi(item->name().c_str() + 2);
    p->gotoAndStop(ans);
    valx = static_cast<int>(std::lround(stage()->pointer().x));
    valy = static_cast<int>(std::lround(stage()->pointer().y));

    if (int frame = examineFrame(id)) {
        rt::Clip* panel = c("panel");
        if (panel && (panel->currentFrame() == 1 || panel->currentFrame() == frame)) {
            DragClip = true;
            item->setVisible(true);
            panel->setPosition(595, 180);
            panel->gotoAndStop(frame);
            coomonboo = false;
            return;
        }
    }
    if (id == 1 || id == 19) {
        int& count = id == 1 ? MyVar::IconCount : MyVar::LightCount;
        if (count >= 1) {
            if (id == 1) IconCountFun1();
            else LightCountFun1();
            if (count <= 0) item->setVisible(false);
        }
    } else {
        item->setVisible(false);
    }
    stage()->showSystemPointer(false);
    p->setAlpha(1);
    p->startDrag();
    stage()->on(EventType::Release, "hitfunscheck", [this](Event& ev) { hitfunscheck(ev); });
}

void Ads::hitfunscheck(Event&) {
    // A release always ends the drag: in the cool-down as a drop on nothing does.
    if (!abcdefgh && applyFirstRule(*this)) return;
    int id = proxy() ? static_cast<int>(proxy()->value("id")) : 0;
    if (id == 1 && MyVar::IconCount >= 0) IconCountFun2();
    else if (id == 19 && MyVar::LightCount >= 0) LightCountFun2();
    allhidefun();
    coolDown(100);
}

void Ads::eraseFromArray(const rt::Clip* item) {
    if (!item) return;
    const std::string name = item->name();
    std::erase_if(array, [&](const rt::ClipRef& r) {
        rt::Clip* c = r.get();
        return !c || c->name() == name;
    });
}

void Ads::coomonremo() {
    stage()->showSystemPointer(true);
    if (rt::Clip* p = proxy()) {
        p->setX(1500);
        p->stopDrag();
    }
    stage()->off(EventType::Release, "hitfunscheck");
    coomonboo = false;
    rt::Clip* item = anothermov.get();
    eraseFromArray(item);
    if (item) item->setX(-500);
    funloop();
}

void Ads::allhidefun() {
    DisabledFunc();
    stage()->showSystemPointer(true);
    rt::Clip* p = proxy();
    if (p) p->stopDrag();
    stage()->off(EventType::Release, "hitfunscheck");
    coomonboo = false;
    if (!p) return;
    rt::TweenVars home;
    home.x = valx, home.y = valy;
    home.ease = rt::Ease::SineIn;
    home.onComplete = [this](rt::Clip&) { showobjects(); };
    stage()->tweens().to(*p, 0.3, home);
}

void Ads::showobjects() {
    EnabledFunc();
    if (rt::Clip* p = proxy()) p->setX(1500);
    for (int id = 1; id <= total; ++id)
        if (rt::Clip* item = barItem(id)) item->setVisible(true);
}

void Ads::TireFun() {
    if (MyVar::tire_hitted) allhidefun();
    else coomonboo = false;
}

namespace {

/// A stage check acts on the close-up only while it is still open.
rt::Clip* openCloseup(const Ads& ads) {
    rt::Clip* mv = ads.MClip.get();
    return mv && mv->currentFrame() != 1 ? mv : nullptr;
}

} // namespace

void Ads::Round_Fun() {
    if (!MyVar::round1_hitted || !MyVar::round2_hitted) return;
    MyVar::Rounds_hitted = true;
    if (rt::Clip* mv = openCloseup(*this))
        if (rt::Clip* box = mv->child("box1")) box->gotoAndStop("a2");
}

void Ads::Icon1_Fun() {
    if (!MyVar::icon1_hitted || !MyVar::icon2_hitted) return;
    MyVar::Icons1_hitted = true;
    if (rt::Clip* mv = openCloseup(*this)) mv->gotoAndStop("a3");
}

void Ads::Icon2_Fun() {
    if (!MyVar::icon3_hitted || !MyVar::icon4_hitted) return;
    MyVar::Icons2_hitted = true;
    if (rt::Clip* mv = openCloseup(*this)) mv->gotoAndStop("a6");
}

} // namespace game
