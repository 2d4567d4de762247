/*
 * Provides the shared logic of keypads where a sequence is pressed in order, and two keypads built
 * on it. Keypad arms the buttons and counts presses; the subclasses supply the code, the clue
 * test, the frames and what onSuccess does. Rewards go through offer, which reads a lasting
 * counter from MyVar to choose between hiding a pickup and arming it.
 */
#include "game/puzzles/keypad.h"

#include "game/puzzles/lock_clues.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

namespace game {

using rt::Event;
using rt::EventType;

namespace {
const char* kNum = "num_fun";
const char* kReward = "reward";
} // namespace

void Keypad::construct() {
    setFrameAction(keypadFrame(), [this] {
        stop();
        // Entering the frame starts a fresh attempt, with both counters back at zero.
        Count = CrtCount = 0;
        arr = code();
        if (solved()) {
            gotoAndStop(openedFrame());
        } else {
            for (int n = 1; n <= buttons(); ++n) {
                rt::Clip* b = child("c" + std::to_string(n));
                if (!b) continue;
                b->setValue("pid", n);
                b->on(EventType::Click, kNum, [this](Event& e) { num_fun(e); });
            }
        }
        // Runs whether or not the keypad is solved, after any jump to the opened frame, so an
        // override must cope with children that are absent there.
        afterKeypadEntry();
    });
}

void Keypad::num_fun(Event& e) {
    if (!e.currentTarget) return;
    ++Count;
    int pid = static_cast<int>(e.currentTarget->value("pid"));
    // Count is raised first because arr starts at index 1. The size test keeps presses beyond the
    // code's length from reading past its end.
    if (Count < static_cast<int>(arr.size()) && pid == arr[Count]) ++CrtCount;
    check_fun();
}

void Keypad::check_fun() {
    int length = static_cast<int>(arr.size()) - 1;
    // With a four-digit code arr has five entries, so length is 4. One wrong press leaves CrtCount
    // at 3 when Count reaches 4, and further presses push Count past 4, so that attempt can't
    // succeed.
    if (Count == length && CrtCount == length && clue()) onSuccess();
}

void Keypad::disarmButtons() {
    for (int n = 1; n <= buttons(); ++n)
        if (rt::Clip* b = child("c" + std::to_string(n))) b->off(EventType::Click, kNum);
}

// The take callback must itself record the take and remove the handler kept under kReward; offer
// does neither.
void Keypad::offer(const char* pickup, int taken, EventType type, rt::Callback<void()> take) {
    rt::Clip* p = child(pickup);
    if (!p) return;
    if (taken == 1) {
        p->setVisible(false);
        return;
    }
    Ads::arm(p, type, kReward, [take](Event&) { take(); });
}

// ---- round keypad -----------------------------------------------------------------------------

namespace {

// The three rewards may be taken in any order. Each take sets its own counter before calling this,
// so the last of them finds all three at 1 and sets mv23Done.
void roundDoneCheck(MyVar& v) {
    if (v.magnetNum == 1 && v.tireNum == 1 && v.light2Num == 1) v.mv23Done = true;
}

} // namespace

bool RoundKeypad::clue() const {
    return cluesMet(myVarOf(*this), &MyVar::Scroll2Done);
}
bool RoundKeypad::solved() const {
    return myVarOf(*this).Scroll2Done;
}

void RoundKeypad::construct() {
    Keypad::construct();
    setFrameAction(1, [this] {
        stop();
        dropAreaOnly(*this);
        if (rt::Clip* r = child("round1")) r->setVisible(myVarOf(*this).round1_hitted);
        if (rt::Clip* r = child("round2")) r->setVisible(myVarOf(*this).round2_hitted);
        // The jump to a2 waits for Rounds_hitted, not for the two socket flags, which decide just
        // what is visible.
        if (myVarOf(*this).Rounds_hitted) gotoAndStop("a2");
    });
    setFrameAction(3, [this] {
        stop();
        offer("tire", myVarOf(*this).tireNum, EventType::Click, [this] { // tireFun
            Ads* r = root(*this);
            rt::Clip* p = child("tire");
            if (!r || !p) return;
            myVarOf(*this).tireNum = 1;
            roundDoneCheck(myVarOf(*this));
            p->setHandCursor(false);
            p->setVisible(false);
            p->off(EventType::Click, kReward);
            r->bar.subtakeInv(20);
        });
        offer("light2", myVarOf(*this).light2Num, EventType::Press, [this] { // light2Fun
            Ads* r = root(*this);
            if (!r) return;
            myVarOf(*this).light2Num = 1;
            roundDoneCheck(myVarOf(*this));
            // Unlike the tire, the light needs no hiding or disarming here: takeCountedPiece does
            // both, which is why it is given the clip, the event type and the key.
            r->bar.takeCountedPiece(19, child("light2"), EventType::Press, kReward);
        });
    });
}

void RoundKeypad::afterKeypadEntry() {
    offer("magnet", myVarOf(*this).magnetNum, EventType::Click, [this] { // magnetFun
        Ads* r = root(*this);
        rt::Clip* p = child("magnet");
        if (!r || !p) return;
        myVarOf(*this).magnetNum = 1;
        roundDoneCheck(myVarOf(*this));
        p->setHandCursor(false);
        p->setVisible(false);
        p->off(EventType::Click, kReward);
        r->bar.subtakeInv(13);
    });
}

void RoundKeypad::onSuccess() {
    if (Ads* r = root(*this)) r->bar.Scroll2TakeFun();
    myVarOf(*this).Scroll2Done = true;
    disarmButtons();
    gotoAndStop("a3");
}

// ---- bubble keypad ----------------------------------------------------------------------------

bool BubbleKeypad::clue() const {
    return cluesMet(myVarOf(*this), &MyVar::BubbleDone);
}
bool BubbleKeypad::solved() const {
    return myVarOf(*this).BubbleDone;
}

void BubbleKeypad::construct() {
    Keypad::construct();
    setFrameAction(1, [this] { stop(); });
    setFrameAction(3, [this] {
        if (Ads* r = root(*this)) r->nav.revealLeavesCloseup();
    });
    // Returns the input that onSuccess locked before the opening animation.
    setFrameAction(8, [this] {
        if (Ads* r = root(*this)) r->nav.EnabledFunc();
    });
    setFrameAction(9, [this] {
        stop();
        if (Ads* r = root(*this)) r->nav.showSideArrows(false);
        offer("icon4", myVarOf(*this).icon4Num, EventType::Press, [this] { // icon4Fun
            Ads* ads = root(*this);
            if (!ads) return;
            myVarOf(*this).icon4Num = 1;
            myVarOf(*this).mv3Done = true;
            ads->bar.takeCountedPiece(1, child("icon4"), EventType::Press, kReward);
        });
    });
}

void BubbleKeypad::onSuccess() {
    Ads* r = root(*this);
    if (r) {
        // Input stays locked from here through the delay of 200 and the animation, until the
        // action on frame 8 frees it.
        r->nav.DisabledFunc();
        r->bar.TireTakeFun();
    }
    myVarOf(*this).mv22Done = true;
    // Set before the delayed jump, so solved() is already true if the keypad frame is entered
    // again.
    myVarOf(*this).BubbleDone = true;
    disarmButtons();
    stage()->scheduler().delay(
        200, [this] { gotoAndPlay("a3"); }, ref());
}

} // namespace game
