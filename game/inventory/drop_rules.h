// The drop rules: which item, dropped where, in which state, does what. One entry a rule, in
// the order they are tried: the first whose conditions all hold fires and no later one is
// tried. The drag (use_rules.cpp), the content contract and the tests read them here; what a
// rule does beyond the common case is a field of its entry.
#pragma once

#include "game/state/my_var.h"

#include <vector>

namespace game {

enum class DropTarget {
    InnerBox,    ///< the open close-up's box1, waiting on its label
    CloseupSelf, ///< the open close-up itself, waiting on its label
    RoomBox,     ///< the root's box1 in the rule's room, no close-up open
    PanelBox,    ///< box1 on the examine panel's view of the stick (item 11)
};

enum class DropEffect {
    UseUp,      ///< the item leaves the bar for good; the target goes to `then`
    Keep,       ///< the item stays in the bar; the target plays from `then`, 500 ms cool-down
    PlaceIcon,  ///< one piece of the icon stack into its socket
    PlaceLight, ///< one piece of the light stack into its socket
};

/// The stage check 100 ms after a socket is filled: once both sockets of a pair are filled,
/// the pair's flag is set and the open close-up (or its box1) goes to the pair's label.
enum class PairCheck { None, Rounds, Icons1, Icons2 };

struct DropRule {
    int item;         ///< the item id the proxy must carry
    const char* room; ///< the root label the player must be in; nullptr: any room
    DropTarget target;
    int closeup;         ///< N of "mv" + N for InnerBox and CloseupSelf; else 0
    const char* waitsOn; ///< the label the target must be on
    bool MyVar::*used;   ///< the used flag the rule sets
    bool onlyOnce;       ///< the rule also requires its flag still false
    DropEffect effect;
    const char* socket = nullptr; ///< the target's child shown by the drop
    PairCheck pair = PairCheck::None;
    const char* then = "a2"; ///< UseUp without a socket, Keep: where the target goes ...
    bool thenPlays = true;   ///< ... playing on from there, or stopping on it
    /// The target refuses the item while its child `refusedBy` is on `refusedOn`.
    const char* refusedBy = nullptr;
    const char* refusedOn = nullptr;
};

/// Every rule, in the order they are tried.
const std::vector<DropRule>& dropRules();

/// A pair's flag, the sockets' used flags it needs, and the label the close-up (Icons) or its
/// box1 (Rounds) goes to once both are set.
struct PairSpec {
    bool MyVar::*flag;
    bool MyVar::*first;
    bool MyVar::*second;
    const char* label;
};
const PairSpec& pairSpec(PairCheck p); ///< p != None

} // namespace game
