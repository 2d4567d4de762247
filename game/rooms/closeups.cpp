// Room entries, arming the close-ups of a room, opening and closing a close-up.
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

#include <vector>

namespace game {

using rt::Event;
using rt::EventType;

namespace {

struct SolvedRule {
    int closeup;
    bool MyVar::*done;
    const char* label;
};

/// Close-ups of each room, in ascending number.
const std::vector<int>& closeupsOf(int room) {
    static const std::vector<int> rooms[7] = {
        {}, {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10}, {11, 12, 13, 14, 23}, {15, 16, 17, 18},
        {19, 20, 21, 22}};
    return rooms[room];
}

/// A puzzle close-up whose done flag is set shows its solved label, in the room.
const std::vector<SolvedRule>& solvedRules() {
    static const std::vector<SolvedRule> rules = {
        {2, &MyVar::WheelDone, "a4"},  {3, &MyVar::BubbleDone, "a4"}, {4, &MyVar::NumberDone, "a4"},
        {5, &MyVar::LetterDone, "a4"}, {10, &MyVar::MazeDone, "a5"},  {13, &MyVar::Puzz2Done, "a8"},
        {18, &MyVar::TataDone, "a4"}};
    return rules;
}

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
    for (int n : closeupsOf(room))
        if (auto* mv = box->child("mv" + std::to_string(n))) mv->setTabEnabled(false);
    for (const auto& rule : solvedRules())
        if (myVar.*rule.done)
            if (auto* mv = box->child("mv" + std::to_string(rule.closeup))) mv->gotoAndStop(rule.label);
    for (int n : closeupsOf(room)) {
        auto* mv = box->child("mv" + std::to_string(n));
        if (!mv || mv->currentFrame() != 1 || myVar.flag("mv" + std::to_string(n) + "Done")) continue;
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
