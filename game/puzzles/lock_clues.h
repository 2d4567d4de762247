// Which clues each lock waits for: a lock answers its right setting only once every one of its
// clues has been met (read, seen, watched). One table for every such lock, read by the locks
// themselves and by the hint's test, which holds each walkthrough nudge to name them all.
#pragma once

#include "game/state/my_var.h"

#include <vector>

namespace game {

struct LockClues {
    const char* lock;    ///< the lock's clip class
    bool MyVar::*opened; ///< set when it opens; names the lock uniquely
    std::vector<bool MyVar::*> clues;
};

/// Every lock that waits for clues: the six selector locks (from their specs), the two
/// keypads, the two tile boards and the door's keypad.
const std::vector<LockClues>& lockClues();

/// Whether every clue of the lock that sets `opened` has been met. A flag that no lock sets
/// has no clues to wait for.
bool cluesMet(const MyVar& record, bool MyVar::*opened);

} // namespace game
