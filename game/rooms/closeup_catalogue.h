// The close-up catalogue: the 23 close-ups, one entry each. The room entry, the content
// contract and the monkey read it here.
//
// Close-up N is the child "mv" + N of its room's container "Clip" + room; frame 1 is its
// in-room view, frame 2 its zoomed view. Its done flag is the MyVar field "mv" + N + "Done":
// once true the room entry never arms it again. A puzzle close-up whose puzzle is solved shows
// its solved label in the room from then on.
#pragma once

#include "game/rooms/room_row.h"
#include "game/state/my_var.h"

#include <string>
#include <vector>

namespace game {

struct Closeup {
    int number;                        ///< N of "mv" + N
    int room;                          ///< 1..6, the room container "Clip" + room
    bool MyVar::*solved = nullptr;     ///< the puzzle's done flag ...
    const char* solvedLabel = nullptr; ///< ... and the label it shows in the room once set
};

/// Every close-up, in ascending number.
const std::vector<Closeup>& closeups();
/// The close-ups of a room 1..6, in ascending number, from `all`.
std::vector<const Closeup*> closeupsOf(int room, const std::vector<Closeup>& all = closeups());

/// "mv" + N: the close-up's child name in its room container.
std::string closeupName(int number);
/// "mv" + N + "Done": the MyVar field that retires it.
std::string doneFlagName(int number);

} // namespace game
