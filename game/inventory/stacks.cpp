// The counted stacks: icons (item 1) and lights (item 19). A stack's bar item shows its count
// in the text field txt.stext; pieces taken while the stack is held fly only to the centre.
#include "game/inventory/item_catalogue.h"
#include "game/puzzles/light_holder.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

namespace game {

namespace {

void showCount(Ads& ads, int id, int count) {
    rt::Clip* item = ads.barItem(id);
    if (!item) return;
    item->gotoAndPlay(2);
    if (auto* txt = item->child("txt"))
        if (auto* s = txt->child("stext")) {
            s->setVisible(true);
            s->setText(std::to_string(count));
        }
}

/// The start flight: 0.5 s to the centre at three times the size, 0.2 s back, then gone.
void startFlight(Ads& ads, int id, void (InventoryBar::*showText)()) {
    ads.nav.DisabledFunc();
    rt::Clip* proxy = ads.c("called");
    if (!proxy) return;
    proxy->setVisible(true);
    proxy->setAlpha(1);
    rt::Point at = ads.stage()->pointer();
    proxy->setPosition(at.x, at.y);
    proxy->gotoAndStop(id);
    rt::TweenVars zoom;
    zoom.x = 440, zoom.y = 230;
    zoom.scaleX = zoom.scaleY = 3;
    zoom.onComplete = [&ads, showText](rt::Clip& p) { // IconStartTween1 / LightStartTween1
        rt::TweenVars back;
        back.scaleX = back.scaleY = 1;
        back.onComplete = [&ads, showText](rt::Clip& p2) { // IconStartTween2 / LightStartTween2
            p2.setX(-500);
            (ads.bar.*showText)();
            ads.nav.EnabledFunc();
        };
        ads.stage()->tweens().to(p, 0.2, back);
    };
    ads.stage()->tweens().to(*proxy, 0.5, zoom);
}

} // namespace

void InventoryBar::ItextFun() {
    showCount(ads_, 1, myVar.IconCount);
}
void InventoryBar::LtextFun() {
    showCount(ads_, 19, myVar.LightCount);
}

void InventoryBar::IconCountFun1() {
    --myVar.IconCount;
    ItextFun();
}

void InventoryBar::IconCountFun2() {
    ++myVar.IconCount;
    ItextFun();
}

void InventoryBar::LightCountFun1() {
    --myVar.LightCount;
    LtextFun();
}

void InventoryBar::LightCountFun2() {
    ++myVar.LightCount;
    LtextFun();
}

void InventoryBar::takeCountedPiece(int stackId, rt::Clip* pickup, rt::EventType type,
                                    const std::string& key) {
    int& count = myVar.*itemOf(stackId)->count;
    bool first = count <= 0;
    ++count;
    if (pickup) pickup->setVisible(false);
    if (first) {
        if (stackId == 1)
            ItextFun();
        else
            LtextFun();
        if (pickup) pickup->off(type, key);
        subtakeInv(stackId);
    } else {
        if (pickup) pickup->off(type, key);
        if (stackId == 1)
            IconStartFun1();
        else
            LightStartFun1();
    }
}

void InventoryBar::IconStartFun1() {
    startFlight(ads_, 1, &InventoryBar::ItextFun);
}
void InventoryBar::LightStartFun1() {
    startFlight(ads_, 19, &InventoryBar::LtextFun);
}

} // namespace game

namespace game {

namespace {

/// After a piece went into a socket: the last piece takes the stack out of the bar; otherwise
/// the invisible proxy "flies home", a 0.3 s pause with input locked.
void takeStep(Ads& ads, int id, int count, const char* family, bool lights) {
    bool anyFree = false;
    for (int n = 1; n <= 4; ++n)
        if (!ads.myVar.flag(std::string(family) + std::to_string(n) + "_hitted")) anyFree = true;
    if (count == 0 || !anyFree) {
        if (lights)
            if (rt::Clip* mv = ads.closeupViews.MClip.get())
                if (auto* lh = mv->childAs<LightHolder>("box1")) lh->LightFun();
        if (anyFree) ads.bar.allhidefun();
        rt::Clip* item = ads.barItem(id);
        if (item) item->setX(1500);
        ads.bar.eraseFromArray(item);
        ads.bar.coomonboo = false;
        if (rt::Clip* p = ads.bar.proxy())
            if (rt::Clip* pic = p->child("md" + std::to_string(id))) pic->setVisible(false);
        ads.bar.funloop();
    } else {
        ads.bar.allhidefun();
    }
}

} // namespace

void InventoryBar::IconTakeFun() {
    takeStep(ads_, 1, myVar.IconCount, "icon", false);
}
void InventoryBar::LightTakeFun() {
    takeStep(ads_, 19, myVar.LightCount, "light", true);
}

} // namespace game
