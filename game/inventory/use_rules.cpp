#include "game/inventory/use_rules.h"

#include "game/puzzles/light_holder.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

#include <vector>

namespace game {

namespace {

enum class Target {
    InnerBox,    ///< the open close-up's box1, waiting on "a1"
    CloseupSelf, ///< the open close-up itself, waiting on its label
    RoomBox,     ///< the root's box1 in room f2, no close-up open
    PanelBox,    ///< box1 on the examine panel's stick view (frame 3)
};

enum class Effect { UseUp, Keep, PlaceIcon, PlaceLight };

struct Rule {
    int number;
    int item;
    const char* room; ///< nullptr: any room
    Target target;
    const char* closeup;  ///< for InnerBox and CloseupSelf
    const char* waitsOn;  ///< the label the target waits on ("a1" or "a2", "a5")
    bool MyVar::*used;    ///< the used flag the rule sets
    bool mustBeUnset;     ///< the rule also requires its flag still false
    Effect effect;
    const char* socket;   ///< the child shown by a placement or a round piece
};

// clang-format off
const std::vector<Rule>& rules() {
    using M = MyVar;
    static const std::vector<Rule> table = {
        {1, 6, "f1", Target::InnerBox, "mv7", "a1", &M::hammer_hitted, false, Effect::UseUp, nullptr},
        {2, 7, "f3", Target::InnerBox, "mv14", "a1", &M::key1_hitted, false, Effect::UseUp, nullptr},
        {3, 10, "f2", Target::RoomBox, nullptr, "a1", &M::key2_hitted, false, Effect::UseUp, nullptr},
        {4, 15, "f1", Target::InnerBox, "mv8", "a1", &M::key3_hitted, false, Effect::UseUp, nullptr},
        {5, 8, "f2", Target::InnerBox, "mv9", "a1", &M::screwdriver_hitted, false, Effect::UseUp, nullptr},
        {6, 5, "f5", Target::InnerBox, "mv21", "a1", &M::hacksawblade_hitted, false, Effect::UseUp, nullptr},
        {7, 9, "f2", Target::CloseupSelf, "mv10", "a2", &M::dropicon_hitted, false, Effect::UseUp, nullptr},
        {8, 2, "f3", Target::InnerBox, "mv23", "a1", &M::round1_hitted, true, Effect::UseUp, "round1"},
        {9, 12, "f3", Target::InnerBox, "mv23", "a1", &M::round2_hitted, true, Effect::UseUp, "round2"},
        {10, 13, nullptr, Target::PanelBox, nullptr, "a1", &M::magnet_hitted, false, Effect::UseUp, nullptr},
        {11, 14, "f4", Target::InnerBox, "mv17", "a1", &M::magnetstick_hitted, false, Effect::UseUp, nullptr},
        {12, 16, "f3", Target::InnerBox, "mv12", "a1", &M::cloth_hitted, false, Effect::UseUp, nullptr},
        {13, 17, "f1", Target::CloseupSelf, "mv6", "a2", &M::lens_hitted, false, Effect::UseUp, nullptr},
        {14, 20, "f5", Target::InnerBox, "mv22", "a1", &M::tire_hitted, false, Effect::Keep, nullptr},
        {15, 1, "f3", Target::CloseupSelf, "mv13", "a2", &M::icon1_hitted, true, Effect::PlaceIcon, "icon1"},
        {16, 1, "f3", Target::CloseupSelf, "mv13", "a2", &M::icon2_hitted, true, Effect::PlaceIcon, "icon2"},
        {17, 1, "f3", Target::CloseupSelf, "mv13", "a5", &M::icon3_hitted, true, Effect::PlaceIcon, "icon3"},
        {18, 1, "f3", Target::CloseupSelf, "mv13", "a5", &M::icon4_hitted, true, Effect::PlaceIcon, "icon4"},
        {19, 19, "f4", Target::InnerBox, "mv16", "a1", &M::light1_hitted, true, Effect::PlaceLight, "light1"},
        {20, 19, "f4", Target::InnerBox, "mv16", "a1", &M::light2_hitted, true, Effect::PlaceLight, "light2"},
        {21, 19, "f4", Target::InnerBox, "mv16", "a1", &M::light3_hitted, true, Effect::PlaceLight, "light3"},
        {22, 19, "f4", Target::InnerBox, "mv16", "a1", &M::light4_hitted, true, Effect::PlaceLight, "light4"},
    };
    return table;
}
// clang-format on

/// The clip that a rule starts (its "target"), when the rule's state conditions hold.
rt::Clip* targetOf(Ads& ads, const Rule& r) {
    switch (r.target) {
    case Target::RoomBox: {
        if (ads.downPressed) return nullptr;
        rt::Clip* box = ads.c("box1");
        return box && box->currentLabel() == r.waitsOn ? box : nullptr;
    }
    case Target::PanelBox: {
        rt::Clip* panel = ads.c("panel");
        if (!panel || panel->currentFrame() != 3) return nullptr;
        rt::Clip* box = panel->child("box1");
        return box && box->currentLabel() == r.waitsOn ? box : nullptr;
    }
    case Target::InnerBox: {
        rt::Clip* mv = ads.MClip.get();
        if (!mv || mv->name() != r.closeup || mv->currentFrame() != 2) return nullptr;
        rt::Clip* box = mv->child("box1");
        if (!box || box->currentLabel() != r.waitsOn) return nullptr;
        if (r.number == 4) { // the key3 box refuses its key while the colour lock is open
            rt::Clip* lock = box->child("objectClk");
            if (lock && lock->currentLabel() == "a2") return nullptr;
        }
        return box;
    }
    case Target::CloseupSelf: {
        rt::Clip* mv = ads.MClip.get();
        if (!mv || mv->name() != r.closeup || mv->currentLabel() != r.waitsOn) return nullptr;
        return mv;
    }
    }
    return nullptr;
}

bool holds(Ads& ads, const Rule& r, rt::Clip*& target) {
    rt::Clip* proxy = ads.proxy();
    if (!proxy || static_cast<int>(proxy->value("id")) != r.item) return false;
    if (r.room && ads.currentLabel() != r.room) return false;
    if (r.target != Target::PanelBox && ads.DragClip) return false;
    if (r.mustBeUnset && ads.myVar.*r.used) return false;
    target = targetOf(ads, r);
    if (!target) return false;
    rt::Clip* hit = target->child("mchit1");
    return hit && proxy->hitTestObject(*hit);
}

void fire(Ads& ads, const Rule& r, rt::Clip& target) {
    rt::Stage& stage = *ads.stage();
    switch (r.effect) {
    case Effect::UseUp:
        ads.myVar.*r.used = true;
        if (r.socket) {
            if (rt::Clip* s = target.child(r.socket)) s->setVisible(true);
        } else if (r.number == 7) {
            target.gotoAndStop("a3");
        } else if (r.number == 13) {
            target.gotoAndPlay("a3");
        } else {
            target.gotoAndPlay("a2");
        }
        ads.coomonremo();
        ads.coolDown(100);
        if (r.socket) stage.scheduler().delay(100, [&ads] { ads.Round_Fun(); }, ads.ref());
        return;
    case Effect::Keep:
        stage.showSystemPointer(true);
        if (rt::Clip* p = ads.proxy()) p->stopDrag(), p->setAlpha(0);
        ads.abcdefgh = true;
        stage.off(rt::EventType::Release, "hitfunscheck");
        ads.myVar.*r.used = true;
        target.gotoAndPlay("a2");
        stage.scheduler().delay(500, [&ads] { ads.boolabcdstru(); }, ads.ref());
        return;
    case Effect::PlaceIcon:
    case Effect::PlaceLight: {
        stage.showSystemPointer(true);
        if (rt::Clip* p = ads.proxy()) p->stopDrag(), p->setAlpha(0);
        stage.off(rt::EventType::Release, "hitfunscheck");
        ads.myVar.*r.used = true;
        bool icon = r.effect == Effect::PlaceIcon;
        if (icon) ads.IconTakeFun();
        else ads.LightTakeFun();
        if (rt::Clip* s = target.child(r.socket)) s->setVisible(true);
        if (!icon)
            if (auto* holder = dynamic_cast<LightHolder*>(&target)) holder->LightFun();
        ads.coolDown(100);
        if (icon) {
            bool first = r.number <= 16;
            stage.scheduler().delay(100, [&ads, first] { first ? ads.Icon1_Fun() : ads.Icon2_Fun(); },
                                    ads.ref());
        }
        return;
    }
    }
}

} // namespace

int firstMatchingRule(Ads& ads) {
    for (const auto& r : rules()) {
        rt::Clip* target = nullptr;
        if (holds(ads, r, target)) return r.number;
    }
    return 0;
}

bool applyFirstRule(Ads& ads) {
    for (const auto& r : rules()) {
        rt::Clip* target = nullptr;
        if (!holds(ads, r, target)) continue;
        fire(ads, r, *target);
        return true;
    }
    return false;
}

} // namespace game
