// The shell: the record's reset, the replay, the lifecycle, the clock and the room row.
#include "game_fixture.h"

using namespace game;
using game::test::GameFixture;

// The field lists are macros that apply the given macro to each field, so a field added to them is
// set and checked here without further edits.
TEST(MyVarRecord, ResetRestoresEveryDefaultHoweverFarTheGameWent) {
    // Put every field off its default, through the name table the scripts use.
    MyVar v;
#define TV_SET_BOOL(n) v.setFlag(#n, true);
// Adding 3 to the default guarantees a value that differs from it, whatever the default is.
#define TV_SET_INT(n, d) v.setNumber(#n, d + 3);
    TV_MYVAR_BOOLS(TV_SET_BOOL)
    TV_MYVAR_INTS(TV_SET_INT)
#undef TV_SET_BOOL
#undef TV_SET_INT
    EXPECT_TRUE(v.mv23Done);
    // cframe starts at 1, so 4 proves that the setters reached the fields by name; otherwise the
    // check after the reset would pass on an untouched record.
    EXPECT_EQ(v.cframe, 4);
    v.reset_fun();
#define TV_CHECK_BOOL(n) EXPECT_FALSE(v.n) << #n;
#define TV_CHECK_INT(n, d) EXPECT_EQ(v.n, d) << #n;
    TV_MYVAR_BOOLS(TV_CHECK_BOOL)
    TV_MYVAR_INTS(TV_CHECK_INT)
#undef TV_CHECK_BOOL
#undef TV_CHECK_INT
    EXPECT_EQ(v.cframe, 1);
}

TEST(MyVarRecord, FamiliesAreFoundByComposedNameInTheirOwnRecordOnly) {
    MyVar v, other;
    v.setFlag("mv" + std::to_string(7) + "Done", true);
    v.setFlag("light" + std::to_string(3) + "_hitted", true);
    EXPECT_TRUE(v.mv7Done);
    EXPECT_TRUE(v.light3_hitted);
    EXPECT_FALSE(other.mv7Done) << "two records share nothing";
    EXPECT_EQ(v.describe("IconCount"), "0");
    // An unknown name is told apart only by describe and hasField. flag answers false for it, the
    // same as for a field that is not set, so a misspelt name in a caller goes unnoticed.
    EXPECT_EQ(v.describe("nosuchfield"), std::nullopt);
    EXPECT_FALSE(v.flag("nosuchfield"));
    EXPECT_TRUE(MyVar::hasField("mv23Done"));
    EXPECT_FALSE(MyVar::hasField("mv24Done"));
}

TEST(Shell, SplashHoldsFiveSecondsThenPlaysToTheTitle) {
    GameFixture fx;
    fx.wait(4990);
    EXPECT_EQ(fx.ads->currentFrame(), 1);
    // The 10 ms complete the five-second hold, and 271 frames at 30 a second take 9033.3 ms more.
    // One further frame, about 14067 ms after the start, brings the title. The root itself stands
    // on frame 1 all this time.
    fx.wait(10 + 271 * 1000.0 / 30);
    EXPECT_EQ(fx.ads->currentFrame(), 1) << "frame 274 not reached yet";
    fx.wait(1000.0 / 30);
    EXPECT_EQ(fx.label(), "playpage");
}

TEST(Shell, ReplayResetsTheRecordAndTheRootVariables) {
    GameFixture fx;
    fx.playToMain();
    fx.wait(3000);
    EXPECT_GT(fx.ads->clock.score, 0);
    // Set by hand so that the replay has something to undo in the record.
    fx.ads->myVar.hammerNum = 1;
    fx.ads->myVar.cframe = 7;
    fx.ads->clock.allremovedfuns();
    fx.ads->gotoAndStop("finalpages");
    // The score must outlive allremovedfuns, since the end screen shows it; it goes back to 0 only
    // with the replay.
    EXPECT_EQ(fx.ads->c("total_txt")->text(), std::to_string(fx.ads->clock.score));
    EXPECT_FALSE(fx.ads->clock.gametimeStart);
    fx.tap(fx.ads->c("again_btn"));
    EXPECT_EQ(fx.label(), "playpage");
    EXPECT_EQ(fx.ads->myVar.hammerNum, 0);
    EXPECT_EQ(fx.ads->myVar.cframe, 1);
    // These values belong to the clock and the bar, not to MyVar, so restoring the record's fields
    // does not cover them and the replay has to reset them as well.
    EXPECT_EQ(fx.ads->clock.score, 0);
    EXPECT_EQ(fx.ads->clock.timerunss, 0);
    EXPECT_EQ(fx.ads->bar.total, 21);
    EXPECT_FALSE(fx.ads->clock.once);
    // The next game starts a fresh clock.
    fx.tap(fx.ads->c("play_btn"));
    fx.tap(fx.ads->c("next_btns"));
    fx.wait(1000);
    EXPECT_EQ(fx.ads->c("timer_txt")->text(), "00:01");
}

TEST(Shell, EndScreenShowsAScoreOfZeroAsPlainDigits) {
    GameFixture fx;
    fx.playToMain();
    // Called before the first second is over, so no points have been added yet.
    fx.ads->clock.allremovedfuns();
    fx.ads->gotoAndStop("finalpages");
    EXPECT_EQ(fx.ads->c("total_txt")->text(), "0");
}

TEST(Lifecycle, OnArmTheBackgroundHoldsTheClockDuringPlayOnly) {
    GameFixture fx("ARM");
    fx.stage->lifecycle(rt::EventType::Deactivate); // on the splash: sounds stop, no hold
    fx.stage->flushInput();
    EXPECT_EQ(fx.host.stopAllSoundsCalls(), 1);
    EXPECT_FALSE(fx.ads->clock.timedeactive);
    fx.playToMain();
    fx.stage->keyDown(rt::kKeyBack); // the back key itself does nothing for the game
    fx.stage->lifecycle(rt::EventType::Deactivate);
    fx.stage->flushInput();
    EXPECT_TRUE(fx.ads->clock.timedeactive);
    // Three whole seconds away must add nothing. After the return, one second brings the count to
    // 1 and not 4: time in the background is lost, not made up.
    fx.wait(3000);
    EXPECT_EQ(fx.ads->clock.timerunss, 0);
    fx.stage->lifecycle(rt::EventType::Activate);
    fx.stage->flushInput();
    EXPECT_FALSE(fx.ads->clock.timedeactive);
    // Under x86_64, in the next test, this is still false after the same activation.
    EXPECT_TRUE(fx.host.keepAwake());
    fx.wait(1000);
    EXPECT_EQ(fx.ads->clock.timerunss, 1);
}

TEST(Lifecycle, ElsewhereOnlyActivationIsHeard) {
    GameFixture fx("x86_64");
    fx.playToMain();
    fx.stage->lifecycle(rt::EventType::Deactivate);
    fx.stage->flushInput();
    EXPECT_FALSE(fx.ads->clock.timedeactive);
    EXPECT_EQ(fx.host.stopAllSoundsCalls(), 0);
    // Deactivation sets no hold here, so the test sets it by hand to see that activation still
    // clears it.
    fx.ads->clock.timedeactive = true;
    fx.stage->lifecycle(rt::EventType::Activate);
    fx.stage->flushInput();
    EXPECT_FALSE(fx.ads->clock.timedeactive);
    EXPECT_FALSE(fx.host.keepAwake());
}

TEST(Clock, CountsSecondsAsMinutesAndSecondsWithSevenPointsEach) {
    GameFixture fx;
    fx.playToMain();
    rt::Clip* t = fx.ads->c("timer_txt");
    fx.wait(999);
    EXPECT_EQ(t->text(), "00:00");
    fx.wait(1);
    EXPECT_EQ(t->text(), "00:01");
    fx.wait(58000);
    EXPECT_EQ(t->text(), "00:59");
    fx.wait(1000);
    EXPECT_EQ(t->text(), "01:00");
    // 60 seconds at 7 points each.
    EXPECT_EQ(fx.ads->clock.score, 420);
    // 5940 seconds on top of the 60 already counted make 6000, or 100 minutes. The minutes grow to
    // a third digit instead of wrapping or turning into hours.
    fx.wait((100 * 60 - 60) * 1000.0);
    EXPECT_EQ(t->text(), "100:00");
}

TEST(Clock, EveryHoldConditionLosesItsTicks) {
    struct Case {
        const char* what;
        // Passing true puts the hold on and false lifts it. The last case inverts its argument,
        // because the clock runs while gametimeStart is true.
        void (*hold)(Ads&, bool);
    } cases[] = {
        {"paused", [](Ads& a, bool on) { a.clock.gametimePause = on; }},
        {"video ready", [](Ads& a, bool on) { a.clock.timeback = on; }},
        {"background", [](Ads& a, bool on) { a.clock.timedeactive = on; }},
        {"offline", [](Ads& a, bool on) { a.myVar.monVal = on; }},
        {"hint offer", [](Ads& a, bool on) { a.myVar.Hint_clicked = on; }},
        {"not playing", [](Ads& a, bool on) { a.clock.gametimeStart = !on; }},
    };
    for (auto c : cases) {
        GameFixture fx;
        fx.playToMain();
        fx.wait(2000);
        c.hold(*fx.ads, true);
        // A whole number of seconds, so the ticks keep their place: two before the hold, none
        // during it, and exactly one in the second after. Catching up would give 8 instead of 3.
        fx.wait(5000);
        EXPECT_EQ(fx.ads->clock.timerunss, 2) << c.what;
        c.hold(*fx.ads, false);
        fx.wait(1000);
        EXPECT_EQ(fx.ads->clock.timerunss, 3) << c.what << ": no catching up";
    }
}

TEST(Clock, PauseTwiceRestoresAndReenteringMainChangesNothing) {
    GameFixture fx;
    fx.playToMain();
    fx.wait(300); // let the fade finish
    fx.tap(fx.ads->c("pause_btn"));
    EXPECT_TRUE(fx.ads->clock.gametimePause);
    EXPECT_TRUE(fx.shown("pauseBg"));
    EXPECT_EQ(fx.ads->c("pause_btn")->currentFrame(), 2);
    // The button on the pause panel is a different clip that has the same name as the one on the
    // stage, so it has to be reached through its parents.
    fx.tap(fx.ads->c("pauseBg")->child("resume")->child("pause_btn"));
    EXPECT_FALSE(fx.ads->clock.gametimePause);
    EXPECT_FALSE(fx.shown("pauseBg"));
    EXPECT_EQ(fx.ads->c("pause_btn")->currentFrame(), 1);
    fx.wait(2000);
    // Kept to compare after a trip to f1 and back. If entering main started the timer again, the
    // id would change.
    rt::TimerId clock = fx.ads->clock.gid;
    fx.tap(fx.ads->c("Right_btn"));
    fx.wait(200);
    fx.tap(fx.ads->c("Left_btn"));
    fx.wait(200);
    EXPECT_EQ(fx.label(), "main");
    EXPECT_EQ(fx.ads->clock.gid, clock);
    EXPECT_EQ(fx.ads->clock.score, 7 * fx.ads->clock.timerunss);
}

TEST(Clock, AllRemovedFunsStopsTheClockAndTheControlsTwiceOver) {
    GameFixture fx;
    fx.playToMain();
    fx.wait(300);
    fx.ads->clock.allremovedfuns();
    // The second call must find nothing left to remove and do no harm.
    fx.ads->clock.allremovedfuns();
    int before = fx.ads->clock.timerunss;
    fx.wait(3000);
    EXPECT_EQ(fx.ads->clock.timerunss, before);
    fx.tap(fx.ads->c("Right_btn"));
    fx.tap(fx.ads->c("pause_btn"));
    fx.wait(300);
    EXPECT_EQ(fx.label(), "main");
    EXPECT_FALSE(fx.ads->clock.gametimePause);
    // The handler is looked up by name, so renaming it in the game without changing this string
    // would leave the check passing for no reason.
    EXPECT_FALSE(fx.ads->barItem(6)->hasHandler(rt::EventType::Press, "pannalscontentclicks"));
}

TEST(Navigation, ButtonsFollowTheRoomTableAndEachPressMovesOneRoom) {
    GameFixture fx;
    fx.playToMain();
    const char* rooms[] = {"main", "f1", "f2", "f3", "f4", "f5"};
    // The rooms form a row without a wrap: main has no way left and f5 none to the right.
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(fx.label(), rooms[r]);
        EXPECT_EQ(fx.shown("Right_btn"), r < 5) << rooms[r];
        EXPECT_EQ(fx.shown("Left_btn"), r > 0) << rooms[r];
        EXPECT_FALSE(fx.shown("Down_btn"));
        EXPECT_FALSE(fx.shown("Up_btn"));
        if (r == 5) break;
        fx.tap(fx.ads->c("Right_btn"));
        EXPECT_TRUE(fx.ads->nav.inputLocked()) << "the 100 ms before the change are locked";
        // Were this second tap accepted, the next pass of the loop would find the game one room
        // too far.
        fx.tap(fx.ads->c("Right_btn")); // lost to the lock
        // 99 ms and then 1 more pin the change to exactly 100 ms after the tap; the new label is
        // checked at the top of the next pass.
        fx.wait(99);
        EXPECT_EQ(fx.label(), rooms[r]);
        fx.wait(1);
        EXPECT_FALSE(fx.ads->nav.inputLocked());
    }
    EXPECT_EQ(fx.label(), "f5");
}

TEST(Closeups, OpeningShowsOnlyDownAndClosingReturnsToTheRoom) {
    GameFixture fx;
    fx.playToMain();
    fx.wait(300);
    fx.tap(fx.ads->c("Right_btn"));
    fx.wait(200);
    // Containers are numbered from 1 with main first, so 2 is room f1.
    rt::Clip* box = fx.ads->roomContainer(2);
    rt::Clip* mv6 = box->child("mv6");
    // Remembered because opening moves the clip to the end of the child list, and closing must put
    // it back where it was among its neighbours.
    int ind = box->childIndex(mv6);
    fx.tap(mv6);
    // The state changes with the tap itself, while the picture and the buttons follow after 100
    // ms.
    EXPECT_TRUE(fx.ads->closeupViews.downPressed);
    EXPECT_EQ(fx.ads->myVar.cframe, 5);
    fx.wait(100);
    EXPECT_EQ(mv6->currentFrame(), 2);
    EXPECT_EQ(box->childIndex(mv6), box->numChildren() - 1);
    EXPECT_TRUE(fx.shown("Down_btn"));
    EXPECT_FALSE(fx.shown("Right_btn"));
    EXPECT_FALSE(fx.shown("Left_btn"));
    fx.tap(fx.ads->c("Down_btn"));
    // Closing works the other way round from opening: the frame, the child order and the buttons
    // are restored at once, and the click handler is checked after a further 100 ms.
    EXPECT_EQ(mv6->currentFrame(), 1);
    EXPECT_EQ(box->childIndex(mv6), ind);
    EXPECT_TRUE(fx.shown("Right_btn"));
    fx.wait(100);
    EXPECT_EQ(fx.label(), "f1");
    EXPECT_TRUE(mv6->hasHandler(rt::EventType::Click, "bg2_fun")) << "armed again";
}

TEST(Closeups, SolvedRulesOnEntryAndRetiredCloseupsIgnoreTaps) {
    GameFixture fx;
    // Both flags are set before the room is entered, because it is on entry that the close-ups are
    // put into their solved state.
    fx.ads->myVar.WheelDone = true;
    fx.ads->myVar.mv1Done = true;
    fx.playToMain();
    fx.wait(300);
    rt::Clip* box = fx.ads->roomContainer(1);
    EXPECT_EQ(box->child("mv2")->currentLabel(), "a4");
    EXPECT_FALSE(box->child("mv2")->hasHandlers(rt::EventType::Click));
    fx.tap(box->child("mv1"));
    // Longer than the 100 ms a close-up takes to open, so a late opening would show in the checks
    // below.
    fx.wait(200);
    EXPECT_FALSE(fx.ads->closeupViews.downPressed);
    EXPECT_EQ(box->child("mv1")->currentFrame(), 1);
}

TEST(Pickups, ClickPickupsNeedAFullClickAndAreTakenOnce) {
    GameFixture fx;
    fx.playToMain();
    // Five moves lead from main to f5. Each waits 200 ms, since a tap during the 100 ms lock would
    // be lost.
    for (int i = 0; i < 5; ++i)
        fx.tap(fx.ads->c("Right_btn")), fx.wait(200);
    ASSERT_EQ(fx.label(), "f5");
    rt::Clip* hammer = fx.ads->c("hammer");
    rt::Point p = hammer->boundsOnStage().centre();
    fx.stage->pointerDown(p);
    // Released 200 units away in both directions, so press and release don't fall on the same
    // clip.
    fx.stage->pointerUp({p.x + 200, p.y - 200});
    fx.stage->flushInput();
    EXPECT_EQ(fx.ads->myVar.hammerNum, 0) << "a press that left the pickup is no click";
    fx.tap(hammer);
    EXPECT_EQ(fx.ads->myVar.hammerNum, 1);
    EXPECT_FALSE(hammer->visible());
    EXPECT_TRUE(fx.ads->nav.inputLocked()) << "the flight locks input";
    // The lock lasts about 900 ms: still on after 899 and gone after 901.
    fx.wait(899);
    EXPECT_TRUE(fx.ads->nav.inputLocked());
    fx.wait(2);
    EXPECT_FALSE(fx.ads->nav.inputLocked());
    ASSERT_EQ(fx.ads->bar.array.size(), 1u);
    // The hammer's item in the bar is number 6, whatever slot it is given; as the first thing
    // taken it gets slot 0.
    EXPECT_EQ(fx.ads->bar.array[0].get(), fx.ads->barItem(6));
    fx.wait(500);
    EXPECT_EQ(fx.ads->barItem(6)->y(), 150) << "slot 0";
    // Leave and come back: the pickup stays hidden.
    fx.tap(fx.ads->c("Left_btn"));
    fx.wait(200);
    fx.tap(fx.ads->c("Right_btn"));
    fx.wait(200);
    EXPECT_FALSE(fx.ads->c("hammer")->visible());
}

TEST(Pickups, IconsAnswerThePressAndStackInTheBar) {
    GameFixture fx;
    fx.playToMain();
    fx.wait(300);
    rt::Clip* icon = fx.ads->c("icon1");
    // No release follows yet, unlike with the hammer, so what is checked next is the effect of the
    // press alone.
    fx.stage->pointerDown(icon->boundsOnStage().centre());
    fx.stage->flushInput();
    EXPECT_EQ(fx.ads->myVar.icon1Num, 1) << "taken on the press itself";
    EXPECT_EQ(fx.ads->myVar.IconCount, 1);
    fx.stage->pointerUp({0, 0});
    // Long enough for the first flight and its lock to end; otherwise the taps on the room buttons
    // would be lost.
    fx.wait(1500);
    EXPECT_EQ(fx.ads->barItem(1)->child("txt")->child("stext")->text(), "1");
    // A second piece only flies to the centre and counts up; the stack keeps its slot.
    for (int i = 0; i < 2; ++i)
        fx.tap(fx.ads->c("Right_btn")), fx.wait(200);
    // icon2 lies two rooms on, in f2. The release far away from it changes nothing, because the
    // press has already taken it.
    fx.stage->pointerDown(fx.ads->c("icon2")->boundsOnStage().centre());
    fx.stage->pointerUp({0, 0});
    fx.stage->flushInput();
    EXPECT_EQ(fx.ads->myVar.IconCount, 2);
    fx.wait(701);
    EXPECT_FALSE(fx.ads->nav.inputLocked());
    // Two pieces but still one entry: the icons share bar item 1, and its text carries the count.
    EXPECT_EQ(fx.ads->bar.array.size(), 1u);
    EXPECT_EQ(fx.ads->barItem(1)->child("txt")->child("stext")->text(), "2");
}
