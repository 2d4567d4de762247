// The content contract (game/contract.h) held against the shipped library: one failure line per
// missing class, frame, label, child placement or lock span; and every behaviour class the game
// registers exists in the library.
#include "game/contract.h"
#include "game/game.h"

#include "runtime/library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::contract::ChildNeed;
using game::contract::ClassNeeds;

const rt::Library& shipped() {
    static const rt::Library lib = rt::loadContentDir(TV_CONTENT_DIR);
    return lib;
}

TEST(ContentContract, TheShippedLibraryHoldsEveryDeclaration) {
    for (const auto& needs : game::contract::classNeeds())
        for (const auto& line : game::contract::problems(shipped(), needs))
            ADD_FAILURE() << line;
}

TEST(ContentContract, EveryRegisteredClassIsInTheLibrary) {
    rt::ClipFactory factory;
    game::registerClasses(factory);
    for (const auto& [name, make] : factory.all())
        if (!shipped().find(name)) ADD_FAILURE() << name << ": registered, but no such clip class";
}

TEST(ContentContract, EveryDeclaredClassHasBehaviour) {
    // A declaration for a class without code would check names nobody looks up.
    rt::ClipFactory factory;
    game::registerClasses(factory);
    for (const auto& needs : game::contract::classNeeds())
        if (!factory.has(needs.className))
            ADD_FAILURE() << needs.className << ": declared, but no behaviour class is registered";
}

// ---- the checker itself, on a small library -------------------------------------------------

const char* kSmall = R"({"classes": {
  "Hit": {},
  "Box": {"frames": 3, "labels": {"a1": 1, "a2": 2}, "layers": [
    {"keys": [{"frame": 1, "instance": {"name": "hit", "class": "Hit"}}, {"frame": 2}]}]},
  "Top": {"frames": 4, "layers": [
    {"keys": [{"frame": 2, "instance": {"name": "box1", "class": "Box"}}, {"frame": 3}]}]}
}})";

struct Case {
    const char* what;
    ClassNeeds needs;
    const char* says; ///< the one line expected (a part of it); nullptr: no problem
};

TEST(ContentContract, TheCheckerNamesEachMissingThing) {
    rt::Library lib;
    rt::loadContentText(lib, kSmall, "small.json");
    rt::checkLibrary(lib);
    const Case cases[] = {
        {"all present",
         {"Top",
          4,
          {},
          {ChildNeed{"box1", {2}, 3, {"a2"}}, ChildNeed{"box1.hit", {2, "a1"}}},
          {{1, 4}}},
         nullptr},
        {"no class", {"Nope"}, "Nope: no such clip class in the library"},
        {"too few frames", {"Top", 5}, "Top: Top has 4 frames; at least 5 are needed"},
        {"no label", {"Top", 1, {"a1"}}, "Top: Top has no label a1"},
        {"child on another frame",
         {"Top", 1, {}, {ChildNeed{"box1", {3}}}},
         "Top: child box1: Top places no box1 on frame 3"},
        {"frame past the end",
         {"Top", 1, {}, {ChildNeed{"box1", {7}}}},
         "Top: child box1: Top has no frame 7 (it has 4 frames)"},
        {"nested child on another label",
         {"Top", 1, {}, {ChildNeed{"box1.hit", {2, "a2"}}}},
         "Top: child box1.hit: Box places no hit on frame a2"},
        {"nested frame by an unknown label",
         {"Top", 1, {}, {ChildNeed{"box1.hit", {2, "a7"}}}},
         "Top: child box1.hit: Box has no label a7"},
        {"child's class too short",
         {"Top", 1, {}, {ChildNeed{"box1", {2}, 5}}},
         "Top: child box1: Box has 3 frames; at least 5 are needed"},
        {"child's class lacks a label",
         {"Top", 1, {}, {ChildNeed{"box1", {2}, 1, {"a3"}}}},
         "Top: child box1: Box has no label a3"},
        {"frames do not match the names",
         {"Top", 1, {}, {ChildNeed{"box1.hit", {2}}}},
         "the declaration gives 1 frames for 2 names"},
        {"lock span past the end",
         {"Top", 1, {}, {}, {{2, 9}}},
         "Top: lock span 2..9 does not lie within its 4 frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto found = game::contract::problems(lib, c.needs);
        if (!c.says) {
            EXPECT_TRUE(found.empty()) << found.front();
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NE(found[0].find(c.says), std::string::npos) << found[0];
    }
}

} // namespace
