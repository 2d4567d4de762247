// Pointer input: press versus click, bubbling, the pointer switches, the input lock, drag.
#include "test_support.h"

#include <string>
#include <vector>

using namespace rt;
using rt::test::StageFixture;

namespace {

// A panel at (100,100) holding a button (0..100 x 0..50 in the panel) and a second button to
// its right; the root's background covers the whole stage.
const char* kContent = R"({ "classes": {
  "Root": { "layers": [
      { "name": "bg", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 960, 640], "fill": "#000" } ] } ] },
      { "name": "panel", "keys": [ { "frame": 1, "instance": { "name": "panel", "class": "Panel", "x": 100, "y": 100 } } ] } ] },
  "Panel": { "layers": [
      { "name": "a", "keys": [ { "frame": 1, "instance": { "name": "btn", "class": "Button" } } ] },
      { "name": "b", "keys": [ { "frame": 1, "instance": { "name": "other", "class": "Button", "x": 200 } } ] } ] },
  "Button": { "layers": [
      { "name": "art", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 100, 50], "fill": "#fff" } ] } ] } ] }
} })";

// GoogleTest builds a new fixture for each test, so handlers, switches and the log never carry
// over from one to the next.
struct PointerTest : ::testing::Test {
    StageFixture fx{kContent};
    Clip *root = nullptr, *panel = nullptr, *btn = nullptr, *other = nullptr;
    std::vector<std::string> log;
    // In stage units btn covers 100..200 x 100..150 and other 300..400 x 100..150, since the panel
    // adds 100 to both axes. onBg lies outside both and hits only the root's background.
    const Point onBtn{150, 120}, onOther{350, 120}, onBg{800, 500};

    void SetUp() override {
        root = fx.start("Root");
        panel = root->child("panel");
        btn = panel->child("btn");
        other = panel->child("other");
    }
    // Makes a handler that logs "what@current<target", so "press@panel<btn" is a press on btn seen
    // by the panel's handler. A null pointer is written as "stage", because an event handled by
    // the stage has no current clip.
    Handler record(const std::string& what) {
        return [this, what](Event& e) {
            log.push_back(what + "@" + (e.currentTarget ? e.currentTarget->name() : "stage") + "<" +
                          (e.target ? e.target->name() : "stage"));
        };
    }
};

} // namespace

TEST_F(PointerTest, PressBubblesFromTheTargetToTheRootThenTheStage) {
    btn->on(EventType::Press, "b", record("press"));
    panel->on(EventType::Press, "p", record("press"));
    fx.stage->on(EventType::Press, "s", record("press"));
    fx.stage->pointerDown(onBtn);
    fx.stage->flushInput();
    // The target stays btn all the way up while the current clip changes at each step.
    EXPECT_EQ(log,
              (std::vector<std::string>{"press@btn<btn", "press@panel<btn", "press@stage<btn"}));
}

TEST_F(PointerTest, ClickNeedsPressAndReleaseOnTheSameClip) {
    btn->on(EventType::Click, "c", record("click"));
    fx.tap(onBtn);
    EXPECT_EQ(log.size(), 1u);

    log.clear(); // pressed on btn, left it, released on the background
    fx.stage->pointerDown(onBtn);
    fx.stage->pointerMove(onBg);
    fx.stage->pointerUp(onBg);
    fx.stage->flushInput();
    EXPECT_TRUE(log.empty());

    log.clear(); // pressed elsewhere, released on btn
    fx.stage->pointerDown(onBg);
    fx.stage->pointerUp(onBtn);
    fx.stage->flushInput();
    EXPECT_TRUE(log.empty());

    // Press on one button, release on its sibling: the click goes to their common parent.
    panel->on(EventType::Click, "pc", record("click"));
    fx.stage->pointerDown(onBtn);
    fx.stage->pointerUp(onOther);
    fx.stage->flushInput();
    // The handler on btn is still attached, so the single entry also proves that btn itself got no
    // click. The panel is the target here, not merely a stop on the way up.
    EXPECT_EQ(log, (std::vector<std::string>{"click@panel<panel"}));
}

TEST_F(PointerTest, AttachingTwiceChangesNothingAndDetachingWorks) {
    int calls = 0;
    btn->on(EventType::Press, "k", [&](Event&) { ++calls; });
    // Adds 100 so the outcomes can be told apart after one press: 1 if the first handler stays,
    // 100 if this one replaced it, 101 if both ran.
    btn->on(EventType::Press, "k", [&](Event&) { calls += 100; });
    fx.tap(onBtn);
    EXPECT_EQ(calls, 1);
    btn->off(EventType::Press, "k");
    fx.tap(onBtn);
    EXPECT_EQ(calls, 1);
}

TEST_F(PointerTest, AHandlerDetachedByAnEarlierOneDoesNotRun) {
    int second = 0;
    // The removal happens while the same press is being delivered, so delivery may not rely on a
    // list of handlers taken beforehand without checking it again.
    btn->on(EventType::Press, "first", [&](Event&) { btn->off(EventType::Press, "second"); });
    btn->on(EventType::Press, "second", [&](Event&) { ++second; });
    fx.tap(onBtn);
    EXPECT_EQ(second, 0);
}

TEST_F(PointerTest, PointerSwitchesDecideTheTarget) {
    struct Case {
        bool panelEnabled, panelChildren, btnEnabled;
        const char* expect; // name of the target at onBtn
    } cases[] = {
        {true, true, true, "btn"},
        {true, false, true, "panel"}, // children off: the panel takes its children's hits
        {false, false, true, "root"}, // both off: transparent, the root's background is hit
        {false, true, false, "root"}, // a disabled button lets the pointer through
        {false, true, true, "btn"},
    };
    // The clips live on between rows, so all three switches are set each time; otherwise a row
    // would inherit the one before.
    for (auto c : cases) {
        panel->setMouseEnabled(c.panelEnabled);
        panel->setMouseChildren(c.panelChildren);
        btn->setMouseEnabled(c.btnEnabled);
        Clip* t = fx.stage->hitTarget(onBtn);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->name(), c.expect) << c.panelEnabled << c.panelChildren << c.btnEnabled;
    }
    btn->setVisible(false);
    // Both panel switches go back on, so that btn being hidden is the only thing that can turn the
    // pointer away. The panel draws nothing of its own at this point, so the hit falls to the root
    // and not to the panel.
    panel->setMouseEnabled(true), panel->setMouseChildren(true);
    EXPECT_EQ(fx.stage->hitTarget(onBtn)->name(), "root") << "a hidden clip takes no hits";
}

TEST_F(PointerTest, InputLockSilencesTheTreeButNotTheStage) {
    btn->on(EventType::Press, "b", record("press"));
    btn->on(EventType::Click, "c", record("click"));
    fx.stage->on(EventType::Press, "s", record("press"));
    fx.stage->on(EventType::Release, "r", record("release"));
    root->setMouseEnabled(false);
    // Both switches are needed: with only the first off, the children would still take hits, as
    // the last row of the switch table shows for the panel.
    root->setMouseChildren(false);
    fx.tap(onBtn);
    // With no clip to hit, the stage's handlers run with a null target, so an input lock does not
    // stop code that listens on the stage itself.
    EXPECT_EQ(log, (std::vector<std::string>{"press@stage<stage", "release@stage<stage"}));
}

TEST_F(PointerTest, DragLocksTheOriginToThePointer) {
    fx.stage->pointerDown({300, 300});
    fx.stage->flushInput();
    btn->startDrag();
    // btn starts at (100, 100) on the stage, and no move follows startDrag(), so the jump comes
    // from that call alone. The check is in stage units because btn's own position is relative to
    // the panel.
    EXPECT_DOUBLE_EQ(btn->localToStage({0, 0}).x, 300) << "jumps to the pointer at once";
    fx.stage->pointerMove({420, 333});
    fx.stage->flushInput();
    Point o = btn->localToStage({0, 0});
    EXPECT_DOUBLE_EQ(o.x, 420);
    EXPECT_DOUBLE_EQ(o.y, 333);
    btn->stopDrag();
    fx.stage->pointerMove({10, 10});
    fx.stage->flushInput();
    // The pointer has moved on to x 10, but the clip stays where the drag ended.
    EXPECT_DOUBLE_EQ(btn->localToStage({0, 0}).x, 420);
}

TEST_F(PointerTest, HandCursorShowsOverAnArmedClipOnly) {
    fx.stage->pointerMove(onBtn);
    fx.stage->flushInput();
    btn->setHandCursor(true);
    EXPECT_EQ(fx.stage->cursorAtPointer(), Cursor::Arrow) << "no handler: not armed";
    btn->on(EventType::Click, "c", [](Event&) {});
    // The pointer has not moved since the first check, so the cursor has to be worked out from the
    // present handlers and not kept from the last move.
    EXPECT_EQ(fx.stage->cursorAtPointer(), Cursor::Hand);
}
