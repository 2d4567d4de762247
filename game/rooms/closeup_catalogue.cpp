/*
 * Keeps the close-up table, answers lookups by room from it, and builds the names by which a
 * close-up's clip and done flag are found. closeupsOf keeps the table's order and returns an empty
 * list for a room without entries.
 */
#include "game/rooms/closeup_catalogue.h"

namespace game {

const std::vector<Closeup>& closeups() {
    using M = MyVar;
    static const std::vector<Closeup> all = {
        {1, 1},
        {2, 1, &M::WheelDone, "a4"},
        {3, 1, &M::BubbleDone, "a4"},
        {4, 1, &M::NumberDone, "a4"},
        {5, 2, &M::LetterDone, "a4"},
        {6, 2},
        {7, 2},
        {8, 2},
        {9, 3},
        {10, 3, &M::MazeDone, "a5"},
        {11, 4},
        {12, 4},
        {13, 4, &M::Puzz2Done, "a8"},
        {14, 4},
        {15, 5},
        {16, 5},
        {17, 5},
        {18, 5, &M::TataDone, "a4"},
        {19, 6},
        {20, 6},
        {21, 6},
        {22, 6},
        {23, 4},
    };
    return all;
}

std::vector<const Closeup*> closeupsOf(int room, const std::vector<Closeup>& all) {
    // These point into `all`, so that vector must outlive the result; the default table is static
    // and does.
    std::vector<const Closeup*> out;
    for (const auto& c : all)
        if (c.room == room) out.push_back(&c);
    return out;
}

std::string closeupName(int number) {
    return "mv" + std::to_string(number);
}
std::string doneFlagName(int number) {
    return closeupName(number) + "Done";
}

} // namespace game
