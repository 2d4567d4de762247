// Pressing a bar item: examine it or drag it. Releasing a drag: the rule table decides; with
// no rule the proxy flies home. The press guard coomonboo keeps a second press out while a
// drag, a give-back or the tire's animation is under way; within the cool-down abcdefgh, 100 ms
// (500 ms after the tire) after a resolved drop, a release takes no rule and the item goes home.
#include "game/inventory/drop_rules.h"
#include "game/inventory/item_catalogue.h"
#include "game/inventory/use_rules.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

#include <algorithm>
#include <cmath>

namespace game {

using rt::Event;
using rt::EventType;

void InventoryBar::coolDown(double ms) {
    abcdefgh = true;
    delay(ms, [this] { boolabcdstru(); });
}

void InventoryBar::pannalscontentclicks(Event& e) {
    if (coomonboo) return;
    rt::Clip* item = e.currentTarget;
    rt::Clip* p = proxy();
    if (!item || !p) return;
    coomonboo = true;
    anothermov = item->ref();
    int id = static_cast<int>(item->value("id"));
    p->setValue("id", id);
    ans = std::atoi(item->name().c_str() + 2);
    p->gotoAndStop(ans);
    valx = static_cast<int>(std::lround(stage()->pointer().x));
    valy = static_cast<int>(std::lround(stage()->pointer().y));

    // The examine branch: a clue item opens its panel frame, taken only while the panel is
    // closed or already shows that item.
    if (int frame = examineFrameOf(id)) {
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
    if (isStack(id)) {
        int& count = myVar.*itemOf(id)->count;
        if (count >= 1) {
            if (id == 1)
                IconCountFun1();
            else
                LightCountFun1();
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

void InventoryBar::hitfunscheck(Event&) {
    // A release always ends the drag: in the cool-down as a drop on nothing does.
    if (!abcdefgh && applyFirstRule(ads_)) return;
    int id = proxy() ? static_cast<int>(proxy()->value("id")) : 0;
    if (isStack(id) && myVar.*itemOf(id)->count >= 0) {
        if (id == 1)
            IconCountFun2();
        else
            LightCountFun2();
    }
    allhidefun();
    coolDown(100);
}

void InventoryBar::eraseFromArray(const rt::Clip* item) {
    if (!item) return;
    const std::string name = item->name();
    std::erase_if(array, [&](const rt::ClipRef& r) {
        rt::Clip* c = r.get();
        return !c || c->name() == name;
    });
}

void InventoryBar::coomonremo() {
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

void InventoryBar::allhidefun() {
    ads_.nav.DisabledFunc();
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

void InventoryBar::showobjects() {
    ads_.nav.EnabledFunc();
    if (rt::Clip* p = proxy()) p->setX(1500);
    for (int id = 1; id <= total; ++id)
        if (rt::Clip* item = ads_.barItem(id)) item->setVisible(true);
}

void InventoryBar::TireFun() {
    if (myVar.tire_hitted)
        allhidefun();
    else
        coomonboo = false;
}

namespace {

/// A stage check acts on the close-up only while it is still open.
rt::Clip* openCloseup(const Ads& ads) {
    rt::Clip* mv = ads.closeupViews.MClip.get();
    return mv && mv->currentFrame() != 1 ? mv : nullptr;
}

/// Sets the pair's flag once both its sockets are filled; false while one is empty.
bool pairFilled(MyVar& v, PairCheck p) {
    const PairSpec& s = pairSpec(p);
    if (!(v.*s.first) || !(v.*s.second)) return false;
    v.*s.flag = true;
    return true;
}

} // namespace

void InventoryBar::Round_Fun() {
    if (!pairFilled(myVar, PairCheck::Rounds)) return;
    if (rt::Clip* mv = openCloseup(ads_))
        if (rt::Clip* box = mv->child("box1")) box->gotoAndStop(pairSpec(PairCheck::Rounds).label);
}

void InventoryBar::Icon1_Fun() {
    if (!pairFilled(myVar, PairCheck::Icons1)) return;
    if (rt::Clip* mv = openCloseup(ads_)) mv->gotoAndStop(pairSpec(PairCheck::Icons1).label);
}

void InventoryBar::Icon2_Fun() {
    if (!pairFilled(myVar, PairCheck::Icons2)) return;
    if (rt::Clip* mv = openCloseup(ads_)) mv->gotoAndStop(pairSpec(PairCheck::Icons2).label);
}

} // namespace game
