// The close-up views (closeup_views.h): arming the close-ups of a room, opening and closing one.
#include "game/rooms/closeup_catalogue.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

#include <vector>

namespace game {

using rt::Event;
using rt::EventType;

namespace {

std::string clickKey(int room) {
    return "bg" + std::to_string(room) + "_fun";
}

} // namespace

// Works in passes: solved labels go on before the arming pass, whose frame 1 check then sees the
// picture actually shown. Down_btnFun calls this again to arm the room anew after a close.
void CloseupViews::BgFun(int room) {
    rt::Clip* box = ads_.roomContainer(room);
    if (!box) return;
    const auto here = closeupsOf(room);
    for (const Closeup* cu : here)
        if (auto* mv = box->child(closeupName(cu->number))) mv->setTabEnabled(false);
    for (const Closeup* cu : here)
        if (cu->solved && myVar.*cu->solved)
            if (auto* mv = box->child(closeupName(cu->number))) mv->gotoAndStop(cu->solvedLabel);
    std::vector<rt::ClipRef> reachable; // one tap opens them: their pictures are kept ready
    for (const Closeup* cu : here) {
        auto* mv = box->child(closeupName(cu->number));
        if (!mv || mv->currentFrame() != 1 || myVar.flag(doneFlagName(cu->number))) continue;
        // Recorded while the clip is at its resting depth; bgFun raises it to the top, and
        // Down_btnFun reads this back to restore it.
        mv->setValue("ind", box->childIndex(mv));
        mv->setHandCursor(true);
        mv->on(EventType::Click, clickKey(room), [this](Event& e) { bgFun(e); });
        reachable.push_back(mv->ref());
    }
    if (auto* s = ads_.stage()) s->prepareAhead(std::move(reachable));
}

void CloseupViews::bgFun(Event& e) {
    rt::Clip* mv = e.currentTarget;
    int room = ads_.roomNumber(ads_.currentLabel());
    if (!mv || room == 0) return;
    MClip = mv->ref();
    mv->off(EventType::Click, clickKey(room));
    mv->setHandCursor(false);
    // The highest child index draws last, so the zoomed view covers its siblings: with 8 children
    // the clip goes to index 7.
    if (auto* box = mv->parent()) box->setChildIndex(mv, box->numChildren() - 1);
    if (mv->currentFrame() != 1) return;
    BlackTweenFun1();
    // BlackTweenFun sends the root back to this frame when the close-up is closed.
    myVar.cframe = ads_.currentFrame();
    downPressed = true;
}

void CloseupViews::BlackTweenFun1() {
    ads_.nav.DisabledFunc();
    if (auto* f = c("BlackTween")) f->setVisible(true);
    delay(100, [this] {
        ads_.nav.EnabledFunc();
        if (auto* f = c("BlackTween")) f->gotoAndPlay(2);
        // MClip is resolved when the delay ends, so a clip that is gone by then is skipped.
        if (auto* mv = MClip.get()) mv->gotoAndStop(2);
        ads_.nav.BtnVisible_Fun();
    });
}

void CloseupViews::Down_btnFun(Event&) {
    int room = ads_.roomNumber(ads_.currentLabel());
    if (room == 0) return;
    downPressed = false;
    ads_.nav.BtnVisible_Fun();
    if (auto* mv = MClip.get()) {
        mv->gotoAndStop(1);
        if (auto* box = mv->parent()) box->setChildIndex(mv, static_cast<int>(mv->value("ind")));
    }
    // Needs the clip back on frame 1 and at its old depth first: the arming pass skips other
    // frames and would store the raised index as "ind".
    BgFun(room);
    BlackTweenFun();
}

void CloseupViews::BlackTweenFun() {
    ads_.nav.DisabledFunc();
    if (auto* f = c("BlackTween")) {
        f->setVisible(true);
        f->gotoAndPlay(2);
    }
    delay(100, [this] {
        ads_.nav.EnabledFunc();
        ads_.gotoAndStop(myVar.cframe);
    });
}

} // namespace game
