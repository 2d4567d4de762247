// The item catalogue: the 21 items of the bar, one entry each. Everything that asks what an
// item id is (the bar, the drag, the stacks, the content contract, the monkey's invariants)
// reads it here.
//
// Item N's bar item is "md" + N inside pannals.content and the drag proxy shows it on its
// frame N. A single item is in the bar exactly while its taken counter is 1 and it is not yet
// spent; a stack (icons, lights) exactly while it holds a piece.
#pragma once

#include "game/state/field_ref.h"

#include <string>
#include <vector>

namespace game {

enum class Holding {
    Single, ///< one piece, taken once
    Stack,  ///< a counted stack of kStackPieces pieces, each taken and placed on its own
};

/// Pieces of one stack: family + N for N in 1..kStackPieces.
constexpr int kStackPieces = 4;

struct Item {
    int id;           ///< 1..21
    const char* name; ///< its MyVar fields start with it (`hammerNum`, `hammer_hitted`)
    Holding holding = Holding::Single;
    int examineFrame = 0;   ///< the examine panel's frame a press opens; 0: a press drags it
    int barFrames = 1;      ///< frames its bar item needs: 2 for a read look or a count
    bool proxyPart = false; ///< the proxy's frame N holds a child "md" + N the code shows or hides
    int MyVar::*taken = nullptr;  ///< a single item's taken counter
    FieldRef spent;               ///< a single item is spent once this is set
    int MyVar::*count = nullptr;  ///< a stack's count of pieces held
    const char* family = nullptr; ///< a stack's pieces: family + N + "Num", + "_hitted"
};

/// Every item, in id order (items()[id - 1].id == id).
const std::vector<Item>& items();
/// The entry of an id, or nullptr.
const Item* itemOf(int id);
/// "md" + id: the bar item, and the proxy's own picture of a stack or the tire.
std::string barName(int id);
/// The examine panel's frame for an id, 0 when pressing it drags it.
int examineFrameOf(int id);
/// Whether the id is a counted stack.
bool isStack(int id);
/// A stack's pieces held now: taken and not yet placed.
int piecesHeld(const MyVar& v, const Item& stack);

} // namespace game
