// The rule table, the drag's paths (use up, place, give back), the cool-down and the stacks.
#include "game/inventory/use_rules.h"

#include "game_fixture.h"

using namespace game;
using game::test::GameFixture;

namespace {

// Tests create this as a local object instead of using TEST_F, so a table loop can start a new
// game for each row.
struct RuleFixture : GameFixture {
    RuleFixture() {
        playToMain();
        wait(300);
    }
    /// Put the root in a room and open one of its close-ups on a frame or label.
    rt::Clip* open(const char* room, const char* closeup, const char* state) {
        // The room is entered before its container is searched for the close-up.
        ads->gotoAndStop(room);
        rt::Clip* mv = ads->roomContainer(Ads::roomNumber(room))->child(closeup);
        std::string s = state;
        // "2" stands for a frame number and must go to the numeric gotoAndStop. Other states, such
        // as "a2", are labels and go in as strings.
        if (s == "2")
            mv->gotoAndStop(2);
        else
            mv->gotoAndStop(s);
        // The open close-up is written straight into the state, with no tap. downPressed matters
        // to the rules: in the table below key2 fits the room box only while it is off.
        ads->closeupViews.MClip = mv->ref();
        ads->closeupViews.downPressed = true;
        return mv;
    }
    /// The proxy carries the item and lies over the target's hit area.
    void dropOver(int item, rt::Clip* target) {
        rt::Clip* p = ads->bar.proxy();
        // The item number serves both as the proxy's frame and as its id, so the two must be set
        // together.
        p->gotoAndStop(item);
        p->setValue("id", item);
        // The target must have an mchit1 child, since it is used here without a check; the table
        // test asserts this before it calls. The proxy is placed at the stage coordinates of the
        // centre.
        rt::Point c = target->child("mchit1")->boundsOnStage().centre();
        p->setPosition(c.x, c.y);
    }
};

} // namespace

// The expected value is the number of the chosen rule, 0 when none holds. Rows for the same item
// show how state moves the choice on: item 1 on mv13 at "a2" gives rule 15, and 16 once
// icon1_hitted is set.
TEST(UseRules, TheFirstRuleThatHoldsIsChosen) {
    struct Case {
        const char* what;
        int item;
        const char* room;
        const char* closeup; // nullptr: the room box (f2) or the panel's box
        const char* state;
        // Runs after the room and close-up are set up, so it can override what open() wrote. A
        // nullptr makes an empty function, which is skipped.
        std::function<void(Ads&)> extra;
        int rule;
    } cases[] = {
        {"hammer on the crate", 6, "f1", "mv7", "2", nullptr, 1},
        {"hammer, panel open", 6, "f1", "mv7", "2", [](Ads& a) { a.bar.DragClip = true; }, 0},
        {"hammer in the wrong room", 6, "f2", "mv9", "2", nullptr, 0},
        {"hammer on the wrong close-up", 6, "f1", "mv8", "2", nullptr, 0},
        {"key1 on the drawer", 7, "f3", "mv14", "2", nullptr, 2},
        {"key2 on the room box", 10, "f2", nullptr, "room",
         [](Ads& a) { a.closeupViews.downPressed = false; }, 3},
        {"key2, a close-up open", 10, "f2", nullptr, "room",
         [](Ads& a) { a.closeupViews.downPressed = true; }, 0},
        {"drop icon on the maze socket", 9, "f2", "mv10", "a2", nullptr, 7},
        {"drop icon on the maze itself", 9, "f2", "mv10", "a3", nullptr, 0},
        {"round1 into its slot", 2, "f3", "mv23", "2", nullptr, 8},
        {"round1 again", 2, "f3", "mv23", "2", [](Ads& a) { a.myVar.round1_hitted = true; }, 0},
        {"magnet on the stick, panel open", 13, "f4", nullptr, "panel",
         [](Ads& a) { a.bar.DragClip = true; }, 10},
        {"lens into the porthole", 17, "f1", "mv6", "a2", nullptr, 13},
        {"tire on the hub", 20, "f5", "mv22", "2", nullptr, 14},
        {"first icon", 1, "f3", "mv13", "a2", nullptr, 15},
        {"second icon", 1, "f3", "mv13", "a2", [](Ads& a) { a.myVar.icon1_hitted = true; }, 16},
        {"third icon on board 1", 1, "f3", "mv13", "a3", nullptr, 0},
        {"third icon on the second sockets", 1, "f3", "mv13", "a5", nullptr, 17},
        {"light into the holder", 19, "f4", "mv16", "2", nullptr, 19},
        {"third light", 19, "f4", "mv16", "2",
         [](Ads& a) { a.myVar.light1_hitted = a.myVar.light2_hitted = true; }, 21},
    };
    for (const auto& c : cases) {
        // A new game for each row, because extra sets flags that would otherwise carry over into
        // the next one.
        RuleFixture fx;
        rt::Clip* target = nullptr;
        std::string state = c.state;
        // "room" and "panel" are not frames or labels of a close-up; they choose where the target
        // box is looked up.
        if (state == "room") {
            fx.ads->gotoAndStop(c.room);
            target = fx.ads->c("box1");
        } else if (state == "panel") {
            fx.ads->gotoAndStop(c.room);
            rt::Clip* panel = fx.ads->c("panel");
            // The panel is opened by hand at the x where the examine test below finds it after a
            // tap, then put on the frame whose box1 is the target.
            panel->setPosition(595, 180);
            panel->gotoAndStop(3);
            target = panel->child("box1");
        } else {
            rt::Clip* mv = fx.open(c.room, c.closeup, c.state);
            // Some close-ups carry the hit area in a box1 child and others directly. The next line
            // goes back to the close-up when box1 exists but has no mchit1.
            target = mv->child("box1") ? mv->child("box1") : mv;
            if (!target->child("mchit1")) target = mv;
        }
        if (c.extra) c.extra(*fx.ads);
        // Has to come before dropOver, which uses target and its mchit1 unchecked.
        ASSERT_TRUE(target && target->child("mchit1")) << c.what;
        fx.dropOver(c.item, target);
        EXPECT_EQ(firstMatchingRule(*fx.ads), c.rule) << c.what;
    }
}

TEST(UseRules, ANoMatchDropFliesHomeAndRestoresTheStack) {
    RuleFixture fx;
    // Three icons in the bar; drag one onto nothing.
    fx.ads->myVar.icon1Num = fx.ads->myVar.icon2Num = fx.ads->myVar.icon3Num = 1;
    fx.ads->bar.takeCountedPiece(1, nullptr, rt::EventType::Press, "x");
    // Lets the piece settle in the bar before the count is changed.
    fx.wait(1000);
    fx.ads->myVar.IconCount = 3;
    // The count was written directly, so the number shown on the stack is refreshed by hand.
    fx.ads->bar.ItextFun();
    rt::Clip* stack = fx.ads->barItem(1);
    fx.wait(600);
    // Read only after the waits, so that the press lands where the stack has come to rest.
    rt::Point at = stack->boundsOnStage().centre();
    fx.stage->pointerDown(at);
    fx.stage->flushInput();
    // The piece in hand is already taken off the count: 3 becomes 2 on the press, not on the drop.
    EXPECT_EQ(fx.ads->myVar.IconCount, 2);
    EXPECT_TRUE(stack->visible()) << "a stack with pieces left stays in its slot";
    EXPECT_FALSE(fx.host.pointerShown());
    fx.stage->pointerMove({600, 300});
    fx.stage->pointerUp({600, 300});
    fx.stage->flushInput();
    // The count is back as soon as the release is handled, while the proxy is still flying home.
    EXPECT_EQ(fx.ads->myVar.IconCount, 3);
    EXPECT_TRUE(fx.host.pointerShown());
    EXPECT_TRUE(fx.ads->nav.inputLocked()) << "the give-back flies with input locked";
    fx.wait(301);
    EXPECT_FALSE(fx.ads->nav.inputLocked());
    // 1500 is the x where the proxy is parked when it carries nothing.
    EXPECT_EQ(fx.ads->bar.proxy()->x(), 1500);
    // The stack is one entry in the bar however many pieces it holds, so giving one back must not
    // add a second.
    EXPECT_EQ(fx.ads->bar.array.size(), 1u);
    EXPECT_EQ(stack->child("txt")->child("stext")->text(), "3");
}

TEST(UseRules, AReleaseDuringTheCoolDownEndsTheDragAndTheItemGoesHome) {
    // A drop resolved just now (a round piece into its socket), then the next item pressed
    // and released at once: the release takes no rule but still ends the drag. It once left
    // the press guard on, the proxy where the finger lifted and the item's slot empty.
    RuleFixture fx;
    fx.ads->myVar.hammerNum = 1;
    fx.ads->bar.subtakeInv(6);
    fx.wait(1500);
    rt::Clip* hammer = fx.ads->barItem(6);
    // Taken before the press, as the same spot is pressed again at the end.
    rt::Point home = hammer->boundsOnStage().centre();
    // Started right before the press. No virtual time is waited until the checks below, so press,
    // move and release all fall inside the cool-down.
    fx.ads->bar.coolDown(100);
    fx.stage->pointerDown(home);
    fx.stage->pointerMove({600, 300});
    fx.stage->pointerUp({600, 300});
    fx.stage->flushInput();
    // The release handler must be gone along with the guard; a handler left behind would still
    // answer the next release.
    EXPECT_FALSE(fx.stage->hasHandler(rt::EventType::Release, "hitfunscheck"));
    EXPECT_FALSE(fx.ads->bar.coomonboo);
    fx.wait(400);
    // The 400 ms wait outlasts the 100 ms cool-down as well as the flight home, so its flag must
    // be off by now.
    EXPECT_FALSE(fx.ads->bar.abcdefgh);
    EXPECT_TRUE(hammer->visible());
    EXPECT_EQ(fx.ads->bar.proxy()->x(), 1500);
    EXPECT_EQ(fx.ads->bar.array.size(), 1u);
    // Pressed again after the cool-down, the hammer is dragged as ever.
    fx.stage->pointerDown(home);
    fx.stage->flushInput();
    EXPECT_TRUE(fx.ads->bar.coomonboo);
    // Both the guard and the handler are back, which shows that the earlier release left nothing
    // blocking a new drag.
    EXPECT_TRUE(fx.stage->hasHandler(rt::EventType::Release, "hitfunscheck"));
}

TEST(UseRules, UsingUpAnItemClosesTheGapInTheBar) {
    RuleFixture fx;
    for (int id : {6, 3, 7}) { // 7 ends in slot 0, then 3, then 6
        fx.ads->bar.subtakeInv(id);
        fx.wait(1500);
    }
    fx.ads->gotoAndStop("f1");
    // Frame 2 of mv7 in f1 with the hammer is the first row of the rule table, so the drop below
    // takes rule 1.
    rt::Clip* mv7 = fx.open("f1", "mv7", "2");
    rt::Clip* hammer = fx.ads->barItem(6);
    fx.stage->pointerDown(hammer->boundsOnStage().centre());
    fx.stage->flushInput();
    rt::Point hit = mv7->child("box1")->child("mchit1")->boundsOnStage().centre();
    // The pointer is moved onto the hit area before it is released there, as a player's drag would
    // do.
    fx.stage->pointerMove(hit);
    fx.stage->pointerUp(hit);
    fx.stage->flushInput();
    EXPECT_TRUE(fx.ads->myVar.hammer_hitted);
    EXPECT_EQ(mv7->child("box1")->currentLabel(), "a2");
    // A used-up item is parked at -500, unlike the clues taken away in the last test, which go to
    // 1500.
    EXPECT_EQ(hammer->x(), -500);
    // ASSERT rather than EXPECT, since the lines below index the array. The order 7, 3, 6 must
    // have become 7, 3.
    ASSERT_EQ(fx.ads->bar.array.size(), 2u);
    EXPECT_EQ(fx.ads->bar.array[0].get(), fx.ads->barItem(7));
    EXPECT_EQ(fx.ads->bar.array[1].get(), fx.ads->barItem(3));
}

TEST(ExaminePanel, CluesOpenThePanelAndAnotherClueIsDraggedInstead) {
    RuleFixture fx;
    fx.ads->bar.subtakeInv(3);
    fx.wait(1500);
    fx.ads->bar.subtakeInv(4);
    fx.wait(1500);
    rt::Clip* panel = fx.ads->c("panel");
    // With no panel open, a tap on a clue shows it in the panel and starts no drag, so DragClip
    // goes on while coomonboo stays off.
    fx.tap(fx.ads->barItem(3));
    EXPECT_EQ(panel->currentFrame(), 6);
    EXPECT_EQ(panel->x(), 595);
    EXPECT_TRUE(fx.ads->bar.DragClip);
    EXPECT_FALSE(fx.ads->bar.coomonboo);
    // The wheel paper, pressed while the scroll shows, is dragged and flies back.
    rt::Point paper = fx.ads->barItem(4)->boundsOnStage().centre();
    // Only a press, with the release kept for later, so the state in the middle of the drag can be
    // checked.
    fx.stage->pointerDown(paper);
    fx.stage->flushInput();
    EXPECT_TRUE(fx.ads->bar.coomonboo);
    EXPECT_FALSE(fx.ads->barItem(4)->visible());
    // Let go over no target, so the paper is given back. The wait that follows leaves time for the
    // flight.
    fx.stage->pointerUp({500, 500});
    fx.stage->flushInput();
    fx.wait(400);
    // The drag of the second clue must leave the first one showing.
    EXPECT_EQ(panel->currentFrame(), 6);
    EXPECT_TRUE(fx.ads->barItem(4)->visible());
    fx.tap(panel->child("btn"));
    EXPECT_EQ(panel->currentFrame(), 1);
    EXPECT_EQ(panel->x(), 1500);
    EXPECT_FALSE(fx.ads->bar.DragClip);
}

// New items enter at slot 0, so taking 4, 18 and 21 gives the order 21, 18, 4. The rows remove the
// middle, the first and the last of these.
TEST(ExaminePanel, RemovalFromTheMiddleKeepsTheOrder) {
    struct Case {
        int removed;
        std::vector<int> left; // slot 0 first
    } cases[] = {{18, {21, 4}}, {21, {18, 4}}, {4, {21, 18}}};
    for (const auto& c : cases) {
        RuleFixture fx;
        // The comma makes the take and the wait one loop body, so each item has arrived before the
        // next is taken.
        for (int id : {4, 18, 21})
            fx.ads->bar.subtakeInv(id), fx.wait(1000);
        // Each clue has its own removal method; the default branch stands for item 4.
        switch (c.removed) {
        case 18:
            fx.ads->bar.Scroll2TakeFun();
            break;
        case 21:
            fx.ads->bar.Scroll3TakeFun();
            break;
        default:
            fx.ads->bar.WheelpaperTakeFun();
            break;
        }
        std::vector<int> left;
        for (auto& r : fx.ads->bar.array)
            left.push_back(static_cast<int>(r.get()->value("id")));
        // Comparing whole vectors checks the order and the number of items left at once.
        EXPECT_EQ(left, c.left) << "removed " << c.removed;
        EXPECT_EQ(fx.ads->barItem(c.removed)->x(), 1500);
    }
}
