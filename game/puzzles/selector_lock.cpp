/*
 * Runs six clue-gated locks from one class, with their differences held in the lockSpecs table.
 * Frame actions drive it: on the selector frame, arm puts click handlers on the dials or wheel
 * areas, a click steps one selector through FunCall, and check compares the setting with the
 * targets and asks cluesMet. When both agree, it records the opening in MyVar, removes the
 * handlers and plays the reveal towards the opened frame, where offerRewards puts out the pickups.
 * A lock already opened skips straight to that frame.
 */
#include "game/puzzles/selector_lock.h"

#include "game/puzzles/lock_clues.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include <algorithm>

namespace game {

using rt::Event;
using rt::EventType;

namespace {

const char* kFunCall = "FunCall";
const char* kReward = "reward";

// Frame numbers become text so that dials and labelled wheels can share one kind of target list
// and one comparison in onTarget.
std::vector<std::string> frames(std::initializer_list<int> fs) {
    std::vector<std::string> out;
    for (int f : fs)
        out.push_back(std::to_string(f));
    return out;
}

// One accepted frame per dial: dials({6, 3}) gives {{"6"}, {"3"}}, so dial 1 must show frame 6 and
// dial 2 frame 3.
std::vector<std::vector<std::string>> dials(std::initializer_list<int> targets) {
    std::vector<std::vector<std::string>> out;
    for (int t : targets)
        out.push_back(frames({t}));
    return out;
}

} // namespace

// clang-format off
const std::vector<LockSpec>& lockSpecs() {
    using M = MyVar;
    // Static because every SelectorLock keeps a reference to its spec, and the reward handlers
    // keep pointers into it.
    static const std::vector<LockSpec> specs = {
        {"Symbol1copy9_28", 2, 3, 19, 20, false, dials({6, 3, 7, 9}), {&M::NumberClue},
         &M::mv19Done, &M::NumberDone, true, false, false,
         {{"round1", 2, &M::round1Num, [](MyVar& v) { v.mv4Done = true; }}}},
        {"Symbol34_33", 2, 3, 6, 7, true,
         {{"a4", "a8"}, {"a5", "a7"}, {"a3", "a9"}, {"a5", "a7"}}, {&M::WheelClue, &M::WheelPaperClue},
         &M::mv1Done, &M::WheelDone, true, false, false,
         {{"hacksawblade", 5, &M::hacksawbladeNum, [](MyVar& v) { v.mv2Done = true; }}}},
        {"Symbol4copy4_131", 2, 3, 14, 15, false, dials({6, 3}), {&M::LetterClue},
         &M::mv15Done, &M::LetterDone, true, true, false,
         {{"wheelpaper", 4, &M::wheelpaperNum, [](MyVar& v) { v.mv5Done = true; }}}},
        {"Symbol59_300", 1, 2, 14, 15, false, dials({4, 2, 5}), {&M::DotClue},
         &M::mv6Done, &M::DotDone, false, false, false,
         {{"scroll2", 18, &M::scroll2Num, [](MyVar& v) { if (v.light1Num == 1) v.mv20Done = true; }},
          {"light1", 19, &M::light1Num, [](MyVar& v) { if (v.scroll2Num == 1) v.mv20Done = true; }, true}}},
        {"Symbol77_142", 2, 3, 21, 22, false, dials({4, 5, 2, 3}), {&M::ColorClue},
         &M::mv16Done, &M::ColorDone, false, false, true,
         {{"key2", 10, &M::key2Num, [](MyVar& v) { if (v.clothNum == 1) v.mv8Done = true; }}}},
        {"Symbol9copy2_272", 2, 3, 9, 10, false, dials({6, 8, 6, 8}), {&M::TataClue},
         &M::mv12Done, &M::TataDone, true, true, false,
         {{"lens", 17, &M::lensNum, [](MyVar& v) { v.mv18Done = true; }}}},
    };
    return specs;
}
// clang-format on

void registerLocks(rt::ClipFactory& f) {
    // The reference captured here names an element of the static table, so it outlives the loop
    // and stays valid whenever the maker runs.
    for (const auto& def : lockSpecs())
        f.addMaker(def.className, [&def] { return std::make_shared<SelectorLock>(def); });
}

rt::Clip* SelectorLock::selector(int n) const {
    return child((spec_.wheels ? "c" : "d") + std::to_string(n));
}

void SelectorLock::construct() {
    // The dot lock arms its selectors on frame 1 and has no door, so it gets no separate frame 1
    // action.
    if (spec_.selectorFrame != 1 || spec_.hasDoor)
        setFrameAction(1, [this] {
            stop();
            if (!spec_.hasDoor) return; // the in-room view
            if (myVarOf(*this).*spec_.done) {
                gotoAndStop(spec_.openedFrame);
                return;
            }
            Ads::arm(child("door1"), EventType::Click, "door1fun", [this](Event&) {
                if (rt::Clip* d = child("door1")) d->off(EventType::Click, "door1fun");
                gotoAndStop("a2");
            });
        });
    setFrameAction(spec_.selectorFrame, [this] {
        stop();
        if (myVarOf(*this).*spec_.done)
            gotoAndStop(spec_.openedFrame);
        else
            arm();
    });
    setFrameAction(spec_.revealFrame, [this] {
        Ads* r = root(*this);
        if (!r) return;
        if (spec_.leavesCloseup)
            r->nav.revealLeavesCloseup();
        else
            r->nav.DisabledFunc();
    });
    setFrameAction(spec_.inputBackFrame, [this] {
        if (Ads* r = root(*this)) r->nav.EnabledFunc();
    });
    setFrameAction(spec_.openedFrame, [this] {
        stop();
        Ads* r = root(*this);
        if (r && spec_.leavesCloseup) r->nav.showSideArrows(spec_.showsLeft);
        offerRewards();
    });
}

void SelectorLock::arm() {
    for (int n = 1; n <= static_cast<int>(spec_.targets.size()); ++n) {
        rt::Clip* s = selector(n);
        if (!s) continue;
        s->stop(); // a selector stands still until the player steps it
        // The stops are set on the labelled frames after the first; without them a wheel played
        // from "a1" would not halt at its next label.
        if (spec_.wheels) {
            // A wheel set playing from "a1" runs on to its next label and stops there.
            for (const auto& [label, frame] : s->clipClass().labels)
                if (frame > 1) s->setFrameAction(frame, [s] { s->stop(); });
            s->setTabEnabled(false);
            s->setHandCursor(true);
            rt::Clip* area = child("d" + std::to_string(n));
            if (!area) continue;
            // The click lands on the area, not the wheel, so the area carries the number: a click
            // on d3 makes FunCall step c3.
            area->setValue("num", n);
            Ads::arm(area, EventType::Click, kFunCall, [this](Event& e) { FunCall(e); });
        } else {
            Ads::arm(s, EventType::Click, kFunCall, [this](Event& e) { FunCall(e); });
        }
    }
}

void SelectorLock::FunCall(Event& e) {
    rt::Clip* clicked = e.currentTarget;
    if (!clicked) return;
    if (spec_.wheels) {
        rt::Clip* wheel = selector(static_cast<int>(clicked->value("num")));
        if (!wheel) return;
        if (wheel->currentLabel() == "a1")
            wheel->gotoAndPlay("a1");
        else
            wheel->nextFrame();
    } else {
        clicked->nextFrame();
    }
    // Testing after every step means there is no confirming press; the last right step opens the
    // lock.
    check();
}

// Wheels are compared by label and dials by frame number. Selectors count from 1 and targets from
// 0, hence n - 1, and a missing selector counts as a wrong setting.
bool SelectorLock::onTarget() const {
    for (int n = 1; n <= static_cast<int>(spec_.targets.size()); ++n) {
        rt::Clip* s = selector(n);
        if (!s) return false;
        const auto& ok = spec_.targets[n - 1];
        std::string shown = spec_.wheels ? s->currentLabel() : std::to_string(s->currentFrame());
        if (std::find(ok.begin(), ok.end(), shown) == ok.end()) return false;
    }
    return true;
}

void SelectorLock::check() {
    // A right setting made before the clues are met does nothing, and it is tested again only when
    // a selector is next stepped.
    if (!onTarget() || !cluesMet(myVarOf(*this), spec_.done)) return;
    Ads* r = root(*this);
    if (!r) return;
    r->nav.DisabledFunc();
    if (spec_.wheels) {
        r->bar.WheelpaperTakeFun();
        if (rt::Clip* room = r->roomContainer(1))
            Ads::disarm(room->child("mv1"), EventType::Click, "bg1_fun");
    }
    // Recorded before the delayed reveal, so a visit cut short still finds the lock opened when
    // the selector frame is next entered.
    myVarOf(*this).*spec_.closeupDone = true;
    myVarOf(*this).*spec_.done = true;
    for (int n = 1; n <= static_cast<int>(spec_.targets.size()); ++n) {
        rt::Clip* s = selector(n);
        // The handler must come off the clip that arm put it on: the area for a wheel, the dial
        // itself otherwise.
        rt::Clip* handlerOn = spec_.wheels ? child("d" + std::to_string(n)) : s;
        if (handlerOn) handlerOn->off(EventType::Click, kFunCall);
        if (!spec_.wheels && s) s->setHandCursor(false);
        if (spec_.hasDoor && s) s->stop();
    }
    int reveal = spec_.revealFrame;
    stage()->scheduler().delay(
        200, [this, reveal] { gotoAndPlay(reveal); }, ref());
}

void SelectorLock::offerRewards() {
    for (const auto& rw : spec_.rewards) {
        rt::Clip* p = child(rw.pickup);
        if (!p) continue;
        // A reward taken earlier stays hidden when the opened frame is entered again.
        if (myVarOf(*this).*rw.taken == 1) {
            p->setVisible(false);
            continue;
        }
        // Points into the static spec, so the handler can use it long after this loop has ended.
        const LockReward* reward = &rw;
        EventType type = rw.countedLight ? EventType::Press : EventType::Click;
        Ads::arm(p, type, kReward, [this, reward, type](Event&) {
            Ads* r = root(*this);
            rt::Clip* pick = child(reward->pickup);
            if (!r || !pick) return;
            myVarOf(*this).*reward->taken = 1;
            // The dot lock's two rewards each test the other's count here, so whichever is taken
            // second sets mv20Done.
            reward->alsoSets(myVarOf(*this));
            if (reward->countedLight) {
                r->bar.takeCountedPiece(19, pick, type, kReward);
                return;
            }
            pick->setHandCursor(false);
            pick->setVisible(false);
            pick->off(type, kReward);
            r->bar.subtakeInv(reward->itemId);
        });
    }
}

} // namespace game
