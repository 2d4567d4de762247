#include "game/inventory/item_catalogue.h"

namespace game {

namespace {

using M = MyVar;
constexpr Holding kStack = Holding::Stack;

Item single(int id, const char* name, int M::*taken, FieldRef spent, int examineFrame = 0,
            int barFrames = 1) {
    Item it{id, name};
    it.taken = taken;
    it.spent = spent;
    it.examineFrame = examineFrame;
    it.barFrames = barFrames;
    return it;
}

Item stack(int id, const char* family, int M::*count) {
    Item it{id, family, kStack};
    it.barFrames = 2; // frame 2 on shows the count
    it.proxyPart = true;
    it.count = count;
    it.family = family;
    return it;
}

} // namespace

const std::vector<Item>& items() {
    // clang-format off
    static const std::vector<Item> all = [] {
        std::vector<Item> v = {
            stack(1, "icon", &M::IconCount),
            single(2, "round1", &M::round1Num, &M::round1_hitted),
            // Clue items: read in the examine panel, taken back by the puzzle they served.
            single(3, "scroll1", &M::scroll1Num, &M::Puzz2Done, 6, 2),
            single(4, "wheelpaper", &M::wheelpaperNum, &M::WheelDone, 2),
            single(5, "hacksawblade", &M::hacksawbladeNum, &M::hacksawblade_hitted),
            single(6, "hammer", &M::hammerNum, &M::hammer_hitted),
            single(7, "key1", &M::key1Num, &M::key1_hitted),
            single(8, "screwdriver", &M::screwdriverNum, &M::screwdriver_hitted),
            single(9, "dropicon", &M::dropiconNum, &M::dropicon_hitted),
            single(10, "key2", &M::key2Num, &M::key2_hitted),
            // The stick: spent when the magnet stick is made of it.
            single(11, "stick1", &M::stick1Num, &M::magnetstickNum, 3, 2),
            single(12, "round2", &M::round2Num, &M::round2_hitted),
            single(13, "magnet", &M::magnetNum, &M::magnet_hitted),
            single(14, "magnetstick", &M::magnetstickNum, &M::magnetstick_hitted),
            single(15, "key3", &M::key3Num, &M::key3_hitted),
            single(16, "cloth", &M::clothNum, &M::cloth_hitted),
            single(17, "lens", &M::lensNum, &M::lens_hitted),
            single(18, "scroll2", &M::scroll2Num, &M::Scroll2Done, 4, 2),
            stack(19, "light", &M::LightCount),
            // The tire stays in the bar after its drop until the bubble clue takes it back.
            single(20, "tire", &M::tireNum, &M::BubbleDone),
            single(21, "scroll3", &M::scroll3Num, &M::Scroll3Done, 5, 2),
        };
        v[19].proxyPart = true; // TireTakeFun hides the tire's picture md20 on the proxy
        return v;
    }();
    // clang-format on
    return all;
}

const Item* itemOf(int id) {
    const auto& all = items();
    return id >= 1 && id <= static_cast<int>(all.size()) ? &all[id - 1] : nullptr;
}

std::string barName(int id) {
    return "md" + std::to_string(id);
}

int examineFrameOf(int id) {
    const Item* it = itemOf(id);
    return it ? it->examineFrame : 0;
}

bool isStack(int id) {
    const Item* it = itemOf(id);
    return it && it->holding == Holding::Stack;
}

int piecesHeld(const MyVar& v, const Item& stack) {
    int held = 0;
    for (int n = 1; n <= kStackPieces; ++n) {
        std::string base = stack.family + std::to_string(n);
        held += v.number(base + "Num") - (v.flag(base + "_hitted") ? 1 : 0);
    }
    return held;
}

} // namespace game
