// The row of six rooms, left to right: the root's frames 4..9, labelled "main", "f1" .. "f5".
#pragma once

#include <string>

namespace game {

constexpr int kRooms = 6;

/// The root label of room 1..6 ("" for any other number).
const char* roomLabel(int room);
/// 1..6 for the room labels "main".."f5", else 0.
int roomOfLabel(const std::string& label);

} // namespace game
