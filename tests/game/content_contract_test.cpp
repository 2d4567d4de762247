// The content contract (game/contract.h) held against the shipped library: one failure line per
// missing class, frame, label, child placement or lock span; and every behaviour class the game
// registers exists in the library.
#include "game/contract.h"
#include "game/game.h"
#include "game/rooms/closeup_catalogue.h"

#include "runtime/library.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    for (const auto& line : game::contract::problems(shipped()))
        ADD_FAILURE() << line;
    EXPECT_EQ(game::contract::refusal(shipped()), std::nullopt) << "the game would refuse it";
}

// The root's declaration is drawn from the close-up catalogue, so a close-up the code would arm
// but the content lacks (or places elsewhere, or without its solved label) is a problem line.
TEST(ContentContract, ACloseupTheCatalogueHasAndTheContentLacksFails) {
    using game::Closeup;
    struct CatalogueCase {
        const char* what;
        Closeup entry;    ///< added to the catalogue, or replacing the entry of its number
        const char* says; ///< a part of one problem line
    } cases[] = {
        {"a 24th close-up", {24, 4}, "Ads: child Clip4.mv24: Room4 places no mv24 on frame 1"},
        {"a close-up in another room", {23, 5}, "Ads: child Clip5.mv23: Room5 places no mv23"},
        {"a solved label the close-up lacks",
         {13, 4, &game::MyVar::Puzz2Done, "a9"},
         "has no label a9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Closeup> catalogue = game::closeups();
        auto same = std::find_if(catalogue.begin(), catalogue.end(),
                                 [&c](const Closeup& x) { return x.number == c.entry.number; });
        if (same != catalogue.end())
            *same = c.entry;
        else
            catalogue.push_back(c.entry);
        auto found = game::contract::problems(shipped(), game::contract::rootNeeds(catalogue));
        bool named = std::any_of(found.begin(), found.end(), [&c](const std::string& l) {
            return l.find(c.says) != std::string::npos;
        });
        EXPECT_TRUE(named) << (found.empty() ? "no problem found" : found.front());
    }
    EXPECT_TRUE(
        game::contract::problems(shipped(), game::contract::rootNeeds(game::closeups())).empty());
}

TEST(ContentContract, TheCataloguesAgreeWithTheRecordAndWithEachOther) {
    EXPECT_TRUE(game::contract::catalogueProblems(game::closeups()).empty());
    std::vector<game::Closeup> catalogue = game::closeups();
    catalogue.push_back({24, 4});
    auto found = game::contract::catalogueProblems(catalogue);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], "mv24: the game-state record has no field mv24Done");
    // Without mv23 in the catalogue, the round pieces' rules name a close-up nobody knows.
    catalogue = game::closeups();
    std::erase_if(catalogue, [](const game::Closeup& x) { return x.number == 23; });
    found = game::contract::catalogueProblems(catalogue);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0].find("names mv23, not in the close-up catalogue"), std::string::npos)
        << found[0];
    // The hammer counted spent by another flag than the one its rule sets: the bar invariant
    // and the rule would disagree about when it leaves the bar.
    std::vector<game::Item> items = game::items();
    items[6 - 1].spent = &game::MyVar::key1_hitted;
    found = game::contract::catalogueProblems(game::closeups(), items);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("item 6 (hammer): a drop rule uses it up"), std::string::npos)
        << found[0];
    // A rule for an item the catalogue lacks.
    items.pop_back();
    std::vector<game::DropRule> rules = game::dropRules();
    rules.push_back(rules.front());
    rules.back().item = 21;
    found = game::contract::catalogueProblems(game::closeups(), items, rules);
    EXPECT_NE(std::find(found.begin(), found.end(),
                        "a drop rule names item 21, not in the item catalogue"),
              found.end());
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
