// The contract's table as text (game/contract_notation.h): each entry read into the values the
// check walks, and an entry written wrong read as one the check names as a declaration fault.
#include "game/contract_notation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::contract::ChildNeed;
using game::contract::ClassNeeds;
using game::contract::FrameRef;

/// A frame as the table reads it back: "7" for a number, "'a1'" for a label.
std::string shown(const FrameRef& f) {
    return f.label.empty() ? std::to_string(f.number) : "'" + f.label + "'";
}

std::string shown(const ChildNeed& c) {
    std::string out = c.path + " frames";
    for (const auto& f : c.frames)
        out += " " + shown(f);
    out += " min " + std::to_string(c.minFrames) + " labels";
    for (const auto& l : c.labels)
        out += " " + l;
    return out;
}

TEST(ContractNotation, EachChildEntryReadsAsItsNeed) {
    struct Case {
        const char* entry;
        const char* reads;
    } cases[] = {
        {"okBtn@1", "okBtn frames 1 min 1 labels"},
        {"box1.mchit1@2,a1#3:a2", "box1.mchit1 frames 2 'a1' min 3 labels a2"},
        {"teach@3#2:press,lift", "teach frames 3 min 2 labels press lift"},
        {"teach.finger@3,press", "teach.finger frames 3 'press' min 1 labels"},
        {"wh3@3:a1,a2,a3", "wh3 frames 3 min 1 labels a1 a2 a3"},
        {"c1@2#11", "c1 frames 2 min 11 labels"},
        {"x@f2", "x frames 'f2' min 1 labels"}, // a frame with a digit in it is a label
        {"x@10", "x frames 10 min 1 labels"},
        // Written wrong: read with no frames.
        {"okBtn", "okBtn frames min 1 labels"},
        {"@1", " frames min 1 labels"},
        {"x@", "x frames min 1 labels"},
        {"x@1,", "x frames min 1 labels"},
        {"x@1#0", "x frames min 0 labels"},
        {"x@1#two", "x frames min -1 labels"},
        {"x@1:a1,", "x frames min 1 labels a1 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(game::contract::childFrom(c.entry)), c.reads) << c.entry;
}

TEST(ContractNotation, ARowReadsAsItsClassInItsOrder) {
    const ClassNeeds c = game::contract::classFrom(
        {"Symbol1", 9, " a3  a4 ", "p1@1  box1.hit@2,a1#2:on,off p2@3 ", "3..8 9..9x 4-7"});
    EXPECT_EQ(c.className, "Symbol1");
    EXPECT_EQ(c.minFrames, 9);
    EXPECT_EQ(c.labels, (std::vector<std::string>{"a3", "a4"}));
    std::vector<std::string> kids;
    for (const auto& k : c.children)
        kids.push_back(shown(k));
    EXPECT_EQ(kids, (std::vector<std::string>{"p1 frames 1 min 1 labels",
                                              "box1.hit frames 2 'a1' min 2 labels on off",
                                              "p2 frames 3 min 1 labels"}));
    // A span written wrong lies outside any class's frames, so the check names it.
    ASSERT_EQ(c.lockSpans.size(), 3u);
    EXPECT_EQ(c.lockSpans[0].first, 3);
    EXPECT_EQ(c.lockSpans[0].last, 8);
    EXPECT_EQ(c.lockSpans[1].last, -1);
    EXPECT_EQ(c.lockSpans[2].first, 0);
    EXPECT_EQ(c.lockSpans[2].last, 0);
}

TEST(ContractNotation, EmptyListsReadAsNone) {
    const ClassNeeds c = game::contract::classFrom({"Symbol2", 2, "", "", ""});
    EXPECT_TRUE(c.labels.empty());
    EXPECT_TRUE(c.children.empty());
    EXPECT_TRUE(c.lockSpans.empty());
}

} // namespace
