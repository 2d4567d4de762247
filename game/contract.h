// The content contract: what the game's code looks up in the clip library, as one table. For
// each clip class the code drives: the frames it binds or goes to, the labels it goes to or
// compares with, and the children it finds by name, with the frame on which the parent must
// place each one. tests/game/content_contract_test.cpp holds every entry against content/, so
// a name the code needs is never missing at play time.
//
// A child is found by a chain of names ("box1.mchit1": mchit1 inside box1). `frames` gives,
// for each name of the chain in order, the frame of the clip above it on which that name must
// be placed: {2, "a1"} reads "this class places box1 on its frame 2, and box1's class places
// mchit1 on its frame a1".
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/inventory/drop_rules.h"
#include "game/inventory/item_catalogue.h"
#include "game/rooms/closeup_catalogue.h"

namespace rt {
class Library;
}

namespace game::contract {

/// A frame of a class: by number, or by label (the frame the label names).
struct FrameRef {
    int number = 0;
    std::string label; ///< empty: `number` is meant
    // Implicit on purpose: in a table a frame reads as its number or its label.
    FrameRef(int n) : number(n) {}
    FrameRef(const char* l) : label(l) {}
    FrameRef(std::string l) : label(std::move(l)) {}
};

/// A child found by name, and what the code asks of the class placed there.
struct ChildNeed {
    std::string path;                ///< names joined by '.'
    std::vector<FrameRef> frames;    ///< one per name of `path`
    int minFrames = 1;               ///< frames of the class at the end of the chain
    std::vector<std::string> labels; ///< labels of the class at the end of the chain
};

/// A frame span [first, last] of a class whose playing clip holds the root's input lock: its
/// action on `first` takes the lock, its action on `last` gives it back.
struct LockSpan {
    int first = 0, last = 0;
};

struct ClassNeeds {
    std::string className;
    int minFrames = 1;
    std::vector<std::string> labels;
    std::vector<ChildNeed> children;
    std::vector<LockSpan> lockSpans;
};

/// The root's entry, drawn from the catalogues: the items, the drop rules and `closeups` (the
/// game's own: game::closeups()).
ClassNeeds rootNeeds(const std::vector<Closeup>& closeups);

/// What the catalogues ask of the code and of each other, one line each: every close-up's
/// done flag is a field of the game-state record and its room is one of the six; every drop
/// rule names a catalogued item, and a close-up in the catalogue standing in the rule's room;
/// an item a rule uses up is counted spent by that rule's used flag.
std::vector<std::string> catalogueProblems(const std::vector<Closeup>& closeups,
                                           const std::vector<Item>& items = game::items(),
                                           const std::vector<DropRule>& rules = dropRules());

/// Every declaration, one entry per clip class (the root Ads first).
const std::vector<ClassNeeds>& classNeeds();

/// The entry of a class, or nullptr.
const ClassNeeds* needsOf(const std::string& className);

/// What `lib` lacks of one entry, one line each ("CLASS: what is missing"); empty when the
/// library holds all of it. A child counts as placed on a frame when some layer's keyframe
/// covering that frame places an instance of that name.
std::vector<std::string> problems(const rt::Library& lib, const ClassNeeds& needs);

/// What `lib` lacks of the whole table, after the catalogues' own problems.
std::vector<std::string> problems(const rt::Library& lib);

/// The check at load (about a millisecond for the shipped library): nullopt when `lib` holds
/// everything the code asks of it; else one line, "FILE: class CLASS: what is missing", for the
/// first problem, with the number of further ones.
std::optional<std::string> refusal(const rt::Library& lib);

} // namespace game::contract
