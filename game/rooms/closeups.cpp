// Room entries, arming the close-ups of a room, opening and closing a close-up.
#include "game/rooms/closeup_catalogue.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

#include <vector>

namespace game {

using rt::Event;
using rt::EventType;

namespace {

std::string clickKey(int room) { return "bg" + std::to_string(room) + "_fun"; }

} // namespace

rt::Clip* Ads::roomContainer(int room) const { return c("Clip" + std::to_string(room)); }

void Ads::roomEntry(int room) {
    stop();
    if (room == 1) {
        if (auto* w = c("watch_vid")) w->setVisible(false);
        arm(c("walk_btn"), EventType::Click, "walk_fun", [this](Event& e) { walk_fun(e); });
        armRateButton();
        DragClip = false;
        downPressed = false;
        coomonfunscalls();
    }
    BtnVisible_Fun();
    BgFun(room);
    switch (room) {
    case 1: iconPickup("icon1", myVar.icon1Num, &Ads::icon1Fun); break;
    case 2: offerPickup("scroll1", myVar.scroll1Num, EventType::Click, &Ads::scroll1Fun); break;
    case 3: iconPickup("icon2", myVar.icon2Num, &Ads::icon2Fun); break;
    case 4: iconPickup("icon3", myVar.icon3Num, &Ads::icon3Fun); break;
    case 6: offerPickup("hammer", myVar.hammerNum, EventType::Click, &Ads::hammerFun); break;
    default: break;
    }
}

void Ads::BgFun(int room) {
    rt::Clip* box = roomContainer(room);
    if (!box) return;
    const auto here = closeupsOf(room);
    for (const Closeup* cu : here)
        if (auto* mv = box->child(closeupName(cu->number))) mv->setTabEnabled(false);
    for (const Closeup* cu : here)
        if (cu->solved && myVar.*cu->solved)
            if (auto* mv = box->child(closeupName(cu->number))) mv->gotoAndStop(cu->solvedLabel);
    for (const Closeup* cu : here) {
        auto* mv = box->child(closeupName(cu->number));
        if (!mv || mv->currentFrame() != 1 || myVar.flag(doneFlagName(cu->number))) continue;
        mv->setValue("ind", box->childIndex(mv));
        mv->setHandCursor(true);
        mv->on(EventType::Click, clickKey(room), [this](Event& e) { bgFun(e); });
    }
}

void Ads::bgFun(Event& e) {
    rt::Clip* mv = e.currentTarget;
    int room = roomNumber(currentLabel());
    if (!mv || room == 0) return;
    MClip = mv->ref();
    mv->off(EventType::Click, clickKey(room));
    mv->setHandCursor(false);
    if (auto* box = mv->parent()) box->setChildIndex(mv, box->numChildren() - 1);
    if (mv->currentFrame() != 1) return;
    BlackTweenFun1();
    myVar.cframe = currentFrame();
    downPressed = true;
}

void Ads::BlackTweenFun1() {
    DisabledFunc();
    if (auto* f = c("BlackTween")) f->setVisible(true);
    delay(100, [this] {
        EnabledFunc();
        if (auto* f = c("BlackTween")) f->gotoAndPlay(2);
        if (auto* mv = MClip.get()) mv->gotoAndStop(2);
        BtnVisible_Fun();
    });
}

void Ads::Down_btnFun(Event&) {
    int room = roomNumber(currentLabel());
    if (room == 0) return;
    downPressed = false;
    BtnVisible_Fun();
    if (auto* mv = MClip.get()) {
        mv->gotoAndStop(1);
        if (auto* box = mv->parent()) box->setChildIndex(mv, static_cast<int>(mv->value("ind")));
    }
    BgFun(room);
    BlackTweenFun();
}

void Ads::BlackTweenFun() {
    DisabledFunc();
    if (auto* f = c("BlackTween")) {
        f->setVisible(true);
        f->gotoAndPlay(2);
    }
    delay(100, [this] {
        EnabledFunc();
        gotoAndStop(myVar.cframe);
    });
}

} // namespace game
