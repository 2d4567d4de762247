/*
 * Maps room numbers to root labels and back through one array, where room r sits at index r - 1,
 * so "f2" is room 3.
 */
#include "game/rooms/room_row.h"

#include <array>

namespace game {

namespace {
constexpr std::array<const char*, kRooms> kRoomLabels = {"main", "f1", "f2", "f3", "f4", "f5"};
}

const char* roomLabel(int room) {
    return room >= 1 && room <= kRooms ? kRoomLabels[room - 1] : "";
}

int roomOfLabel(const std::string& label) {
    for (int r = 1; r <= kRooms; ++r)
        if (label == kRoomLabels[r - 1]) return r;
    return 0;
}

} // namespace game
