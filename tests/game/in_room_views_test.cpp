// The in-room views of the shipped close-ups, each made alone from the game state as a room's
// entry makes it: what is shut, what is open, and which rewards still lie in it.
#include "game/game.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"
#include "platform/headless/headless_host.h"

#include "runtime/library.h"
#include "runtime/stage.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::MyVar;

// The record the views read: each is made alone, on a stage of its own.
MyVar& v() {
    // A case sets its flags through separate calls, so each call has to reach the same record the
    // view will read. What one case sets stays there until reset_fun clears it.
    return game::detachedMyVar();
}

// Loaded once, on the first call, and handed out by reference to the stages of both tests, so it
// must outlive them; being static, it does.
const rt::Library& shipped() {
    static const rt::Library lib = rt::loadContentDir(TV_CONTENT_DIR);
    return lib;
}

// One row: the class put on the stage as its root, the flags set before it is made, and the
// visibility expected of its named children. A child that is not listed is not checked.
struct ViewCase {
    const char* what;
    const char* cls;
    std::function<void()> state;
    std::map<std::string, bool> shown;
};

// Each state sets only what differs from a freshly reset record, so rows can be added or reordered
// without touching their neighbours.
const std::vector<ViewCase>& cases() {
    static const std::vector<ViewCase> all = {
        {"crate, chained",
         "ChainedBox",
         [] {},
         {{"box", true}, {"open", false}, {"stick1", false}}},
        {"crate, sawn open",
         "ChainedBox",
         [] { v().hacksawblade_hitted = true; },
         {{"box", false}, {"open", true}, {"stick1", true}}},
        {"crate, stick taken",
         "ChainedBox",
         [] { v().hacksawblade_hitted = true, v().stick1Num = 1; },
         {{"box", false}, {"open", true}, {"stick1", false}}},
        {"locker, shut",
         "DotCupboard",
         [] {},
         {{"box", true}, {"open", false}, {"scroll2", false}, {"light1", false}}},
        {"locker, scroll taken",
         "DotCupboard",
         [] { v().DotDone = true, v().scroll2Num = 1; },
         {{"box", false}, {"open", true}, {"scroll2", false}, {"light1", true}}},
        {"drawer, unlocked",
         "DeskDrawer",
         [] { v().key1_hitted = true; },
         {{"box", false}, {"open", true}, {"screwdriver", true}}},
        {"high shelf, pulled down",
         "HighShelf",
         [] { v().magnetstick_hitted = true; },
         {{"box", false}, {"open", true}, {"key3", true}}},
        {"easel, wiped",
         "ClothEasel",
         [] { v().cloth_hitted = true; },
         {{"box", false}, {"open", true}}},
        {"bubble stand, the tire on",
         "TireMachine",
         [] { v().tire_hitted = true; },
         {{"box", false}, {"open", true}}},
        {"porthole, lens in, door shut",
         "ghkjgh_149",
         [] { v().lens_hitted = true; },
         {{"lensfit", true}, {"hatch", false}}},
        {"porthole, door open",
         "ghkjgh_149",
         [] { v().lens_hitted = v().open4 = true; },
         {{"lensfit", true}, {"hatch", true}}},
        {"tile frame, one piece in",
         "Symbol6copy4_203",
         [] { v().icon2_hitted = true; },
         {{"p1", false}, {"p2", true}}},
        {"tile frame, board 1 set up",
         "Symbol6copy4_203",
         [] { v().icon1_hitted = v().icon2_hitted = v().Icons1_hitted = true; },
         {{"p1", false}, {"p2", false}}},
        {"tile frame, a piece of the second pair",
         "Symbol6copy4_203",
         [] {
             // Both pieces of the first pair are still set here, yet p1 shows again: once
             // Puzz1Done is set the frame shows the second pair, and icon3 fills the place icon1
             // had.
             v().icon1_hitted = v().icon2_hitted = v().Icons1_hitted = true;
             v().Puzz1Done = v().icon3_hitted = true;
         },
         {{"p1", true}, {"p2", false}}},
    };
    return all;
}

// The record is filled before setRoot, and no time is advanced afterwards, so what is checked is
// the outcome of making the view and not of its playing on.
TEST(InRoomViews, EachShowsWhatTheGameStateHolds) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.what);
        // Without this a flag would leak into the next row: stick1Num from the taken stick, for
        // example, would still be 1 for the rows after it.
        v().reset_fun();
        c.state();
        rt::ClipFactory factory;
        game::registerClasses(factory);
        HeadlessHost host;
        rt::Stage stage(shipped(), factory, host);
        rt::Clip* view = stage.setRoot(c.cls);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->currentFrame(), 1);
        for (const auto& [name, shown] : c.shown) {
            rt::Clip* k = view->child(name);
            // A child missing from the content stops the test here, so it can't be mistaken for
            // one that is merely hidden.
            ASSERT_TRUE(k) << name;
            EXPECT_EQ(k->visible(), shown) << name;
        }
    }
    // The record outlives the test, so it is put back for whichever test runs next in the same
    // process.
    v().reset_fun();
}

TEST(InRoomViews, TheTileFrameShowsTheStageOfItsBoards) {
    struct Step {
        std::function<void()> state;
        int look;
    };
    // The flags pile up in the order of play, and each one added moves the child "look" on by one
    // frame, from 1 with nothing set to 4 with the second pair in place.
    const Step steps[] = {
        {[] {}, 1},
        {[] { v().Icons1_hitted = true; }, 2},
        {[] { v().Icons1_hitted = v().Puzz1Done = true; }, 3},
        {[] { v().Icons1_hitted = v().Puzz1Done = v().Icons2_hitted = true; }, 4},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.look);
        v().reset_fun();
        s.state();
        rt::ClipFactory factory;
        game::registerClasses(factory);
        HeadlessHost host;
        rt::Stage stage(shipped(), factory, host);
        rt::Clip* view = stage.setRoot("Symbol6copy4_203");
        ASSERT_TRUE(view && view->child("look"));
        EXPECT_EQ(view->child("look")->currentFrame(), s.look);
    }
    v().reset_fun();
}

} // namespace
