/*
 * Decides which drop rule fits the item being released and carries out its effect. holds tests one
 * rule against the dragged proxy, the room and the game flags, with targetOf finding the clip that
 * the rule acts on; fire then changes the flags, that clip and the bar. Both entry points walk
 * dropRules() in order through the same holds, so when several rules fit, the order of the rows
 * decides.
 */
#include "game/inventory/use_rules.h"

#include "game/inventory/drop_rules.h"
#include "game/inventory/item_catalogue.h"
#include "game/puzzles/light_holder.h"
#include "game/rooms/closeup_catalogue.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

namespace game {

namespace {

/// The clip that a rule starts (its "target"), when the rule's state conditions hold.
rt::Clip* targetOf(Ads& ads, const DropRule& r) {
    // Each case looks for the target in a different place: the room, the examine panel, a box
    // inside the open close-up, or the close-up itself. The label must equal waitsOn, so a clip
    // that has already moved on to another label is not started again by the rule.
    switch (r.target) {
    case DropTarget::RoomBox: {
        if (ads.closeupViews.downPressed) return nullptr;
        rt::Clip* box = ads.c("box1");
        return box && box->currentLabel() == r.waitsOn ? box : nullptr;
    }
    case DropTarget::PanelBox: {
        rt::Clip* panel = ads.c("panel");
        // The panel's frame tells which item is being examined, so its box1 counts just while the
        // frame for item 11 is up.
        if (!panel || panel->currentFrame() != examineFrameOf(11)) return nullptr;
        rt::Clip* box = panel->child("box1");
        return box && box->currentLabel() == r.waitsOn ? box : nullptr;
    }
    case DropTarget::InnerBox: {
        rt::Clip* mv = ads.closeupViews.MClip.get();
        if (!mv || mv->name() != closeupName(r.closeup) || mv->currentFrame() != 2) return nullptr;
        rt::Clip* box = mv->child("box1");
        if (!box || box->currentLabel() != r.waitsOn) return nullptr;
        // A child of the box can veto the drop: while it rests on refusedOn, the rule fails
        // although the box's own label fits. If that child is absent, there is no veto.
        if (r.refusedBy) {
            rt::Clip* by = box->child(r.refusedBy);
            if (by && by->currentLabel() == r.refusedOn) return nullptr;
        }
        return box;
    }
    case DropTarget::CloseupSelf: {
        rt::Clip* mv = ads.closeupViews.MClip.get();
        if (!mv || mv->name() != closeupName(r.closeup) || mv->currentLabel() != r.waitsOn)
            return nullptr;
        return mv;
    }
    }
    return nullptr;
}

// The first failed condition ends the test. The hit test comes last, so target can be set although
// the result is false; callers may use it just when the result is true. A null room fits every
// room, and a target without an mchit1 child can't be hit.
bool holds(Ads& ads, const DropRule& r, rt::Clip*& target) {
    rt::Clip* proxy = ads.bar.proxy();
    if (!proxy || static_cast<int>(proxy->value("id")) != r.item) return false;
    if (r.room && ads.currentLabel() != r.room) return false;
    if (r.target != DropTarget::PanelBox && ads.bar.DragClip) return false;
    if (r.onlyOnce && ads.myVar.*r.used) return false;
    target = targetOf(ads, r);
    if (!target) return false;
    rt::Clip* hit = target->child("mchit1");
    return hit && proxy->hitTestObject(*hit);
}

// Expects a rule for which holds has just returned true, with the target found there. Each effect
// sets the rule's used flag, which is what makes an onlyOnce rule fail from then on.
void fire(Ads& ads, const DropRule& r, rt::Clip& target) {
    rt::Stage& stage = *ads.stage();
    switch (r.effect) {
    case DropEffect::UseUp:
        ads.myVar.*r.used = true;
        // A row with a socket shows that child and leaves the target's own timeline where it is,
        // so then is not read for it.
        if (r.socket) {
            if (rt::Clip* s = target.child(r.socket)) s->setVisible(true);
        } else if (r.thenPlays) {
            target.gotoAndPlay(r.then);
        } else {
            target.gotoAndStop(r.then);
        }
        ads.bar.coomonremo();
        ads.bar.coolDown(100);
        if (r.pair == PairCheck::Rounds)
            stage.scheduler().delay(
                100, [&ads] { ads.bar.Round_Fun(); }, ads.ref());
        return;
    // The item stays in play: coomonremo is not called, the proxy is merely stopped and made
    // transparent, and boolabcdstru follows after a delay of 500.
    case DropEffect::Keep:
        stage.showSystemPointer(true);
        if (rt::Clip* p = ads.bar.proxy()) p->stopDrag(), p->setAlpha(0);
        ads.bar.abcdefgh = true;
        stage.off(rt::EventType::Release, "hitfunscheck");
        ads.myVar.*r.used = true;
        target.gotoAndPlay(r.then);
        stage.scheduler().delay(
            500, [&ads] { ads.bar.boolabcdstru(); }, ads.ref());
        return;
    case DropEffect::PlaceIcon:
    case DropEffect::PlaceLight: {
        stage.showSystemPointer(true);
        if (rt::Clip* p = ads.bar.proxy()) p->stopDrag(), p->setAlpha(0);
        stage.off(rt::EventType::Release, "hitfunscheck");
        // Must come before the take step, which scans four _hitted flags for a free socket. When
        // this flag is one of them and the other three are set, the scan finds none free and the
        // stack leaves the bar.
        ads.myVar.*r.used = true;
        bool icon = r.effect == DropEffect::PlaceIcon;
        if (icon)
            ads.bar.IconTakeFun();
        else
            ads.bar.LightTakeFun();
        if (rt::Clip* s = target.child(r.socket)) s->setVisible(true);
        if (!icon)
            if (auto* holder = rt::clipAs<LightHolder>(&target)) holder->LightFun();
        ads.bar.coolDown(100);
        if (r.pair == PairCheck::Icons1 || r.pair == PairCheck::Icons2) {
            bool first = r.pair == PairCheck::Icons1;
            stage.scheduler().delay(
                100, [&ads, first] { first ? ads.bar.Icon1_Fun() : ads.bar.Icon2_Fun(); },
                ads.ref());
        }
        return;
    }
    }
}

} // namespace

int firstMatchingRule(Ads& ads) {
    const auto& rules = dropRules();
    for (size_t k = 0; k < rules.size(); ++k) {
        rt::Clip* target = nullptr;
        if (holds(ads, rules[k], target)) return static_cast<int>(k) + 1;
    }
    return 0;
}

bool applyFirstRule(Ads& ads) {
    for (const auto& r : dropRules()) {
        rt::Clip* target = nullptr;
        if (!holds(ads, r, target)) continue;
        fire(ads, r, *target);
        return true;
    }
    return false;
}

} // namespace game
