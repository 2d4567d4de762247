// Selector locks, keypads and the final code panel, played through taps on their controls.
#include "game_fixture.h"

using namespace game;
using game::test::GameFixture;

namespace {

// The base constructor has already made a root, but before FxCloseup23 had its class in the
// factory. The root is therefore made again after the registration, and ads is fetched anew
// because the old pointer belonged to the first root.
struct PuzzleFixture : GameFixture {
    PuzzleFixture() {
        factory.add<test::StopEverywhere>("FxCloseup23");
        stage->setRoot("Ads");
        ads = dynamic_cast<Ads*>(stage->root());
        playToMain();
        wait(300);
    }
    /// Walk to a room and open one of its close-ups through taps.
    rt::Clip* open(const char* room, const char* closeup) {
        // Only the right arrow is used, so the room must be one that arrow leads to. If the player
        // is already there, nothing is tapped.
        while (label() != room) {
            tap(ads->c("Right_btn"));
            wait(300);
        }
        // The close-up is the very clip that stands in the room, so the pointer returned serves
        // both for the tap that opens it and for finding its controls afterwards.
        rt::Clip* mv = ads->roomContainer(Ads::roomNumber(room))->child(closeup);
        tap(mv);
        wait(300);
        return mv;
    }
    void close() {
        tap(ads->c("Down_btn"));
        wait(300);
    }
    /// Tap a child `times` times.
    void taps(rt::Clip* parent, const std::string& name, int times) {
        // No time passes between the taps, so nothing timed can happen until the caller waits.
        for (int i = 0; i < times; ++i)
            tap(parent->child(name));
    }
};

} // namespace

TEST(NumberLock, OpensOnTheClickThatCompletesTheCodeOnlyWithItsClue) {
    PuzzleFixture fx;
    rt::Clip* lock = fx.open("main", "mv4");
    // A dial starts on frame 1 and moves one frame per tap, so each count is the target frame less
    // one: 5 taps bring d1 to frame 6.
    const int steps[] = {5, 2, 6, 8}; // frames 6, 3, 7, 9
    for (int d = 1; d <= 4; ++d)
        fx.taps(lock, "d" + std::to_string(d), steps[d - 1]);
    EXPECT_EQ(lock->child("d4")->currentFrame(), 9);
    fx.wait(500);
    EXPECT_FALSE(fx.ads->myVar.NumberDone) << "no clue yet";
    fx.tap(lock->child("d4")); // on its last frame: stays
    EXPECT_EQ(lock->child("d4")->currentFrame(), 9);

    // Reopen with the clue met: the dials start again from frame 1.
    fx.close();
    fx.ads->myVar.NumberClue = true;
    lock = fx.open("main", "mv4");
    EXPECT_EQ(lock->child("d1")->currentFrame(), 1);
    for (int d = 1; d <= 3; ++d)
        fx.taps(lock, "d" + std::to_string(d), steps[d - 1]);
    // Seven taps leave d4 on frame 8, one short of its target, so the single tap after the check
    // is the one that completes the code.
    fx.taps(lock, "d4", 7);
    EXPECT_FALSE(fx.ads->myVar.NumberDone);
    fx.tap(lock->child("d4"));
    // The flags are set within the tap itself. Only the reveal is delayed, and input stays locked
    // until it has played.
    EXPECT_TRUE(fx.ads->myVar.NumberDone);
    EXPECT_TRUE(fx.ads->myVar.mv19Done);
    EXPECT_TRUE(fx.ads->nav.inputLocked());
    // Waiting 199 ms and then 1 ms pins the start of the reveal to exactly 200 ms after the
    // completing tap.
    fx.wait(199);
    EXPECT_EQ(lock->currentFrame(), 2);
    fx.wait(1);
    EXPECT_EQ(lock->currentLabel(), "a3");
    EXPECT_FALSE(fx.shown("Down_btn"));
    EXPECT_FALSE(fx.ads->closeupViews.downPressed);
    // Twenty frames at 30 per second, about 667 ms, carry the reveal from a3 to a4, where input is
    // released and the reward can be taken.
    fx.wait(20 * 1000.0 / 30);
    EXPECT_EQ(lock->currentLabel(), "a4");
    EXPECT_FALSE(fx.ads->nav.inputLocked());
    EXPECT_TRUE(fx.shown("Right_btn"));
    fx.tap(lock->child("round1"));
    EXPECT_EQ(fx.ads->myVar.round1Num, 1);
    EXPECT_TRUE(fx.ads->myVar.mv4Done);
}

// Dials only move forward and stop on their last frame, so d1 on frame 7 can't return to 6.
// Closing and reopening the lock is what puts it back to frame 1.
TEST(NumberLock, ADialSteppedPastItsTargetCannotComeBackInTheVisit) {
    PuzzleFixture fx;
    fx.ads->myVar.NumberClue = true;
    rt::Clip* lock = fx.open("main", "mv4");
    fx.taps(lock, "d1", 6); // frame 7, one past
    fx.taps(lock, "d2", 2);
    fx.taps(lock, "d3", 6);
    fx.taps(lock, "d4", 8);
    fx.wait(500);
    EXPECT_FALSE(fx.ads->myVar.NumberDone);
}

namespace {

/// Bring wheel n of the open wheel lock to a label by clicking its area.
void setWheel(PuzzleFixture& fx, rt::Clip* lock, int n, int target) {
    rt::Clip* wheel = lock->child("c" + std::to_string(n));
    rt::Clip* area = lock->child("d" + std::to_string(n));
    // Does nothing if the wheel is already at or past the target. The guard turns a wheel that
    // never moves into a failure after 20 taps instead of an endless loop.
    for (int guard = 0; wheel->currentFrame() < target; ++guard) {
        ASSERT_LT(guard, 20) << "wheel " << n << " does not turn";
        fx.tap(area);
        fx.wait(1000.0 / 30 * 2); // a wheel set playing from a1 runs on to a2 by itself
    }
}

} // namespace

TEST(WheelLock, EveryMixOfTheTwoAcceptedLabelsOpensIt) {
    // Stepping wheel by wheel the lock opens at the first accepted mix it meets, so three wheels
    // are put on their labels directly and the last is clicked onto its own.
    const int accepted[4][2] = {{4, 8}, {5, 7}, {3, 9}, {5, 7}};
    // Each bit of mix picks one of two labels for one wheel, the lowest bit for wheel 1. Mix 5,
    // binary 0101, gives 8, 5, 9 and 5.
    for (int mix = 0; mix < 16; ++mix) {
        PuzzleFixture fx;
        fx.ads->myVar.WheelClue = fx.ads->myVar.WheelPaperClue = true;
        // Puts the wheel paper in the bar, so that finding the bar empty later proves the lock
        // removed it.
        fx.ads->bar.subtakeInv(4);
        fx.wait(1000);
        rt::Clip* lock = fx.open("main", "mv2");
        for (int n = 1; n <= 3; ++n)
            lock->child("c" + std::to_string(n))
                ->gotoAndStop(accepted[n - 1][(mix >> (n - 1)) & 1]);
        int last = accepted[3][mix >> 3];
        // One label short, so that a real click makes the final step: placing a wheel directly
        // does not open the lock, and the check runs on the click.
        lock->child("c4")->gotoAndStop(last - 1);
        EXPECT_FALSE(fx.ads->myVar.WheelDone);
        fx.tap(lock->child("d4"));
        EXPECT_TRUE(fx.ads->myVar.WheelDone) << "mix " << mix;
        EXPECT_TRUE(fx.ads->bar.array.empty()) << "the wheel paper left the bar";
        rt::Clip* mv1 = fx.ads->roomContainer(1)->child("mv1");
        EXPECT_FALSE(mv1->hasHandlers(rt::EventType::Click)) << "the wheel clue is retired at once";
    }
}

TEST(WheelLock, AWheelOnA1RunsOnToA2ByItsOwnTimeline) {
    PuzzleFixture fx;
    fx.ads->myVar.WheelClue = fx.ads->myVar.WheelPaperClue = true;
    rt::Clip* lock = fx.open("main", "mv2");
    // Gives 4, 5 and 3, an accepted label for each of the first three wheels, so only the fourth
    // keeps the lock shut.
    for (int n = 1; n <= 3; ++n)
        lock->child("c" + std::to_string(n))->gotoAndStop(4 + (n == 2) - (n == 3));
    rt::Clip* c4 = lock->child("c4");
    fx.tap(lock->child("d4"));
    EXPECT_EQ(c4->currentLabel(), "a1") << "still on a1 when the check runs";
    EXPECT_TRUE(c4->isPlaying());
    fx.wait(2 * 1000.0 / 30);
    EXPECT_EQ(c4->currentLabel(), "a2");
    EXPECT_FALSE(c4->isPlaying());
    setWheel(fx, lock, 4, 5);
    EXPECT_TRUE(fx.ads->myVar.WheelDone);
}

TEST(WheelLock, StaysShutWhileEitherClueIsMissing) {
    for (int which = 0; which < 2; ++which) {
        // Pass 0 sets only WheelPaperClue and pass 1 only WheelClue. The wheels then go to an
        // accepted mix, leaving the missing clue as the sole reason to stay shut.
        PuzzleFixture fx;
        (which ? fx.ads->myVar.WheelClue : fx.ads->myVar.WheelPaperClue) = true;
        rt::Clip* lock = fx.open("main", "mv2");
        const int target[] = {4, 5, 3, 5};
        for (int n = 1; n <= 4; ++n)
            setWheel(fx, lock, n, target[n - 1]);
        EXPECT_FALSE(fx.ads->myVar.WheelDone);
    }
}

namespace {

/// Press keypad buttons by number, c<n>.
void press(PuzzleFixture& fx, rt::Clip* pad, std::initializer_list<int> buttons) {
    for (int b : buttons)
        fx.tap(pad->child("c" + std::to_string(b)));
}

// The three flags must be set before the close-up opens, since they decide that the pad shows a2,
// its working state. The buttons and rewards belong to box1, not to mv23 itself.
rt::Clip* openRoundKeypad(PuzzleFixture& fx) {
    fx.ads->myVar.round1_hitted = fx.ads->myVar.round2_hitted = fx.ads->myVar.Rounds_hitted = true;
    rt::Clip* mv23 = fx.open("f3", "mv23");
    rt::Clip* pad = mv23->child("box1");
    EXPECT_EQ(pad->currentLabel(), "a2");
    return pad;
}

} // namespace

// The presses are counted from the first one after opening, not matched as a sliding window: a
// stray 1 before the right eight spoils the entry.
TEST(RoundKeypad, OpensOnlyOnTheEightRightPressesFromTheFirst) {
    struct Case {
        const char* what;
        bool clue;
        std::vector<int> presses;
        bool opens;
    } cases[] = {
        {"the code", true, {2, 1, 1, 2, 1, 2, 1, 1}, true},
        {"the code without the clue", false, {2, 1, 1, 2, 1, 2, 1, 1}, false},
        {"one wrong press", true, {2, 1, 1, 2, 2, 2, 1, 1}, false},
        {"nine presses, the last eight right", true, {1, 2, 1, 1, 2, 1, 2, 1, 1}, false},
        {"the code then more", true, {2, 1, 1, 2, 1, 2, 1}, false},
    };
    for (const auto& c : cases) {
        PuzzleFixture fx;
        fx.ads->myVar.Scroll2Clue = c.clue;
        rt::Clip* pad = openRoundKeypad(fx);
        // press takes an initializer list, which a vector can't become, so the buttons are handed
        // over one at a time.
        for (int b : c.presses)
            press(fx, pad, {b});
        EXPECT_EQ(fx.ads->myVar.Scroll2Done, c.opens) << c.what;
        EXPECT_EQ(pad->currentLabel(), c.opens ? "a3" : "a2") << c.what;
        EXPECT_FALSE(fx.ads->nav.inputLocked()) << c.what;
    }
}

TEST(RoundKeypad, TheClueMetAfterThePressesIsNotCreditedAndTheRewardsSetTheDoneFlagLast) {
    PuzzleFixture fx;
    rt::Clip* pad = openRoundKeypad(fx);
    press(fx, pad, {2, 1, 1, 2, 1, 2, 1, 1});
    fx.ads->myVar.Scroll2Clue = true;
    // The entry was judged on the eighth press, when the clue was still missing, so a ninth press
    // does not bring it back. Reopening the pad starts a new count.
    press(fx, pad, {1});
    EXPECT_FALSE(fx.ads->myVar.Scroll2Done);
    fx.close();
    pad = openRoundKeypad(fx);
    press(fx, pad, {2, 1, 1, 2, 1, 2, 1, 1});
    ASSERT_TRUE(fx.ads->myVar.Scroll2Done);
    fx.tap(pad->child("tire"));
    fx.wait(1000);
    fx.tap(pad->child("magnet"));
    fx.wait(1000);
    EXPECT_FALSE(fx.ads->myVar.mv23Done);
    // The release lands away from the light, so this is no full click: the press alone takes the
    // reward. As the last of the three, it also sets mv23Done.
    fx.stage->pointerDown(pad->child("light2")->boundsOnStage().centre());
    fx.stage->pointerUp({0, 0});
    fx.stage->flushInput();
    EXPECT_TRUE(fx.ads->myVar.mv23Done);
    EXPECT_EQ(fx.ads->myVar.LightCount, 1);
}

TEST(BubbleKeypad, TheCodeWithItsClueRevealsAfterTwoHundredMilliseconds) {
    PuzzleFixture fx;
    fx.ads->myVar.BubbleClue = true;
    fx.ads->myVar.tireNum = 1;
    // The tire has to be in the bar beforehand, or the empty bar checked below would prove
    // nothing.
    fx.ads->bar.subtakeInv(20);
    fx.wait(1000);
    rt::Clip* pad = fx.open("main", "mv3");
    press(fx, pad, {2, 5, 1, 4, 2, 3});
    EXPECT_TRUE(fx.ads->myVar.BubbleDone);
    EXPECT_TRUE(fx.ads->myVar.mv22Done);
    EXPECT_TRUE(fx.ads->bar.array.empty()) << "the tire left the bar";
    EXPECT_TRUE(fx.ads->nav.inputLocked());
    fx.wait(200);
    EXPECT_EQ(pad->currentLabel(), "a3");
    // Seven frames, about 233 ms, take the pad from a3 to a4, and only then is input released.
    fx.wait(7 * 1000.0 / 30);
    EXPECT_EQ(pad->currentLabel(), "a4");
    EXPECT_FALSE(fx.ads->nav.inputLocked());
    // The pointer is never released here, which shows that the icon is taken on the press.
    fx.stage->pointerDown(pad->child("icon4")->boundsOnStage().centre());
    fx.stage->flushInput();
    EXPECT_TRUE(fx.ads->myVar.mv3Done);
    EXPECT_EQ(fx.ads->myVar.IconCount, 1);
}

namespace {

/// Digit buttons by the digit they show: dN shows N - 2.
void digits(PuzzleFixture& fx, rt::Clip* panel, std::initializer_list<int> shown) {
    for (int d : shown)
        fx.tap(panel->child("d" + std::to_string(d + 2)));
}

// A slot on frame 1 is empty, and a digit stands on the frame two above its value: 5 gives frame 7
// and 8 gives frame 10.
std::vector<int> slots(rt::Clip* panel) {
    std::vector<int> out;
    for (int n = 1; n <= 5; ++n)
        out.push_back(panel->child("c" + std::to_string(n))->currentFrame());
    return out;
}

} // namespace

TEST(FinalPanel, SlotsKeepTheFirstFiveAndClearEmptiesThem) {
    PuzzleFixture fx;
    rt::Clip* panel = fx.open("f3", "mv11");
    // The sixth digit finds all five slots full and is dropped. After a clear, filling starts
    // again from the first slot.
    digits(fx, panel, {5, 8, 7, 6, 4, 1});
    EXPECT_EQ(slots(panel), (std::vector<int>{7, 10, 9, 8, 6}));
    fx.tap(panel->child("wrongbtn"));
    EXPECT_EQ(slots(panel), (std::vector<int>{1, 1, 1, 1, 1}));
    digits(fx, panel, {1, 2});
    EXPECT_EQ(slots(panel), (std::vector<int>{3, 4, 1, 1, 1}));
}

TEST(FinalPanel, TheRightCodeWithoutTheClueLeavesOkDead) {
    PuzzleFixture fx;
    rt::Clip* panel = fx.open("f3", "mv11");
    digits(fx, panel, {5, 8, 7, 6, 4});
    fx.tap(panel->child("okbtn"));
    EXPECT_FALSE(fx.ads->myVar.OkDone);
    EXPECT_FALSE(fx.ads->myVar.Scroll3Done);
}

// Entering the right code with the clue arms the OK button, and clearing the slots does not disarm
// it. Pressing it then sets OkDone but accepts nothing, because the slots no longer hold the code.
TEST(FinalPanel, OkDoneIsStickyAndTheEndingReachesTheEndScreen) {
    PuzzleFixture fx;
    fx.ads->myVar.Scroll3Clue = true;
    rt::Clip* panel = fx.open("f3", "mv11");
    digits(fx, panel, {5, 8, 7, 6, 4});
    fx.tap(panel->child("wrongbtn"));
    fx.tap(panel->child("okbtn")); // armed, pressed while the slots are empty
    EXPECT_TRUE(fx.ads->myVar.OkDone);
    EXPECT_FALSE(fx.ads->myVar.Scroll3Done);
    digits(fx, panel, {5, 8, 7, 6, 4}); // the fifth digit accepts at once
    EXPECT_TRUE(fx.ads->myVar.Scroll3Done);
    EXPECT_TRUE(fx.ads->nav.inputLocked());
    fx.wait(500);
    EXPECT_EQ(panel->currentLabel(), "a3");
    EXPECT_TRUE(fx.ads->clock.gameStatus);
    // Read once the ending has begun, so an equal count 82 frames later, about 2.7 seconds, shows
    // that the clock did not run through it.
    int counted = fx.ads->clock.timerunss;
    fx.wait(82 * 1000.0 / 30);
    EXPECT_EQ(fx.label(), "finalpages");
    EXPECT_EQ(fx.ads->clock.timerunss, counted) << "the clock stopped with the ending";
    // The total shown is seven times the count, so a count of 10 would read 70.
    EXPECT_EQ(fx.ads->c("total_txt")->text(), std::to_string(7 * counted));
}
