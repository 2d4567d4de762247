/*
 * Drives a five-slot code panel from digit presses to the end screen. Frame 2 sets the code and
 * arms the keys; each press writes to a slot and runs checkFun, which reads the answer back from
 * the slots. A right code first arms the OK button, and OkFun then runs the same check again to
 * reach accept. From there the timeline plays on to frame 84, where the root moves on.
 */
#include "game/puzzles/final_panel.h"

#include "game/puzzles/lock_clues.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

namespace game {

using rt::Event;
using rt::EventType;

namespace {
const char* kDigit = "fun1";
const char* kClear = "WrongFun";
const char* kOk = "OkFun";
std::string slot(int n) {
    return "c" + std::to_string(n);
}
} // namespace

void FinalPanel::construct() {
    setFrameAction(1, [this] { stop(); });
    setFrameAction(2, [this] {
        stop();
        // Holds slot frames, not digits. A key dN puts its slot on frame N, so pressing d7, d10,
        // d9, d8 and d6 in that order matches; the leading 0 lets slot numbers 1 to 5 serve as
        // indexes.
        crctArr = {0, 7, 10, 9, 8, 6};
        Count1 = 0;
        ClickFun();
    });
    setFrameAction(3, [this] {
        Ads* r = root(*this);
        if (!r) return;
        r->nav.DisabledFunc();
        if (rt::Clip* d = r->c("Down_btn")) d->setVisible(false);
        if (rt::Clip* box = parent())
            if (rt::Clip* mv23 = box->child("mv23")) mv23->setVisible(false);
        r->clock.gameStatus = true;
        r->clock.allremovedfuns();
    });
    setFrameAction(83, [this] {
        if (Ads* r = root(*this)) r->nav.EnabledFunc();
    });
    setFrameAction(84, [this] {
        stop();
        Ads* r = root(*this);
        if (!r) return;
        r->clock.allremovedfuns();
        r->gotoAndStop("finalpages");
    });
}

void FinalPanel::ClickFun() {
    for (int n = 1; n <= 5; ++n)
        if (rt::Clip* s = child(slot(n))) s->setTabEnabled(false), s->stop();
    for (int num = 2; num <= 11; ++num) {
        rt::Clip* d = child("d" + std::to_string(num));
        if (!d) continue;
        d->setValue("num", num);
        d->on(EventType::Click, kDigit, [this](Event& e) { fun1(e); });
    }
    if (rt::Clip* w = child("wrongbtn"))
        w->on(EventType::Click, kClear, [this](Event& e) { WrongFun(e); });
}

void FinalPanel::fun1(Event& e) {
    if (!e.currentTarget) return;
    ++Count1;
    // A sixth press still raises Count1 but writes to no slot, so the five shown stay as they are
    // until WrongFun clears them.
    if (Count1 <= 5)
        if (rt::Clip* s = child(slot(Count1)))
            s->gotoAndStop(static_cast<int>(e.currentTarget->value("num")));
    checkFun();
}

void FinalPanel::WrongFun(Event&) {
    Count1 = 0;
    for (int n = 1; n <= 5; ++n)
        if (rt::Clip* s = child(slot(n))) s->gotoAndStop(1);
}

void FinalPanel::OkFun(Event&) {
    myVarOf(*this).OkDone = true;
    checkFun();
}

void FinalPanel::checkFun() {
    int right = 0;
    for (int n = 1; n <= 5; ++n)
        if (rt::Clip* s = child(slot(n)); s && s->currentFrame() == crctArr[n]) ++right;
    // The code alone is not enough: cluesMet must agree too. With OkDone still false, the right
    // code just arms the button; with it set, the check goes straight on to accept.
    if (right != 5 || !cluesMet(myVarOf(*this), &MyVar::Scroll3Done)) return;
    if (!myVarOf(*this).OkDone) {
        if (rt::Clip* ok = child("okbtn"))
            ok->on(EventType::Click, kOk, [this](Event& e) { OkFun(e); });
        return;
    }
    accept();
}

void FinalPanel::accept() {
    Ads* r = root(*this);
    if (r) {
        r->nav.DisabledFunc();
        r->bar.Scroll3TakeFun();
    }
    myVarOf(*this).Scroll3Done = true;
    // The keys are disarmed before the delay, so further presses can't run checkFun and accept a
    // second time while a3 is pending.
    for (int num = 2; num <= 11; ++num)
        if (rt::Clip* d = child("d" + std::to_string(num))) d->off(EventType::Click, kDigit);
    if (rt::Clip* w = child("wrongbtn")) w->off(EventType::Click, kClear);
    if (rt::Clip* ok = child("okbtn")) ok->off(EventType::Click, kOk);
    stage()->scheduler().delay(
        500, [this] { gotoAndPlay("a3"); }, ref());
}

} // namespace game
