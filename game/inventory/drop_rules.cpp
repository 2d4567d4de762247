/*
 * Builds the ordered table of drops on first use and hands out the same vector afterwards. Two
 * helpers fill the fields that entries share, one for an item spent on its target and one for a
 * piece that goes into a named child. Entries that differ are adjusted as locals first, because
 * the list takes copies of them. The pair lookup supplies the flags and label that the bar's stage
 * checks use after a socket is filled.
 */
#include "game/inventory/drop_rules.h"

namespace game {

namespace {

using M = MyVar;
using T = DropTarget;
using E = DropEffect;

// The false is onlyOnce: the used flag is set but not tested, so only the target's label and any
// refusal decide whether the item is taken again.
DropRule useUp(int item, const char* room, T target, int closeup, const char* waitsOn,
               bool M::*used) {
    return {item, room, target, closeup, waitsOn, used, false, E::UseUp};
}

DropRule socket(int item, const char* room, T target, int closeup, const char* waitsOn,
                bool M::*used, E effect, const char* child, PairCheck pair) {
    // The true makes a filled socket fail its own rule, so the next piece falls through to the
    // following entry. The values are positional and must keep the field order of DropRule.
    DropRule r{item, room, target, closeup, waitsOn, used, true, effect};
    r.socket = child;
    r.pair = pair;
    return r;
}

} // namespace

const std::vector<DropRule>& dropRules() {
    // clang-format off
    static const std::vector<DropRule> all = [] {
        DropRule key3 = useUp(15, "f1", T::InnerBox, 8, "a1", &M::key3_hitted);
        key3.refusedBy = "objectClk"; // the key3 box refuses its key while the colour lock
        key3.refusedOn = "a2";        // inside it stands open
        DropRule dropicon = useUp(9, "f2", T::CloseupSelf, 10, "a2", &M::dropicon_hitted);
        dropicon.then = "a3", dropicon.thenPlays = false;
        DropRule lens = useUp(17, "f1", T::CloseupSelf, 6, "a2", &M::lens_hitted);
        lens.then = "a3";
        DropRule tire = useUp(20, "f5", T::InnerBox, 22, "a1", &M::tire_hitted);
        tire.effect = E::Keep;
        // Order fills the sockets: with light1_hitted and light2_hitted set, a third light lands
        // in light3. The icons also split by label, the first two on a2 and the last two on a5.
        return std::vector<DropRule>{
            useUp(6, "f1", T::InnerBox, 7, "a1", &M::hammer_hitted),
            useUp(7, "f3", T::InnerBox, 14, "a1", &M::key1_hitted),
            useUp(10, "f2", T::RoomBox, 0, "a1", &M::key2_hitted),
            key3,
            useUp(8, "f2", T::InnerBox, 9, "a1", &M::screwdriver_hitted),
            useUp(5, "f5", T::InnerBox, 21, "a1", &M::hacksawblade_hitted),
            dropicon,
            socket(2, "f3", T::InnerBox, 23, "a1", &M::round1_hitted, E::UseUp, "round1", PairCheck::Rounds),
            socket(12, "f3", T::InnerBox, 23, "a1", &M::round2_hitted, E::UseUp, "round2", PairCheck::Rounds),
            useUp(13, nullptr, T::PanelBox, 0, "a1", &M::magnet_hitted),
            useUp(14, "f4", T::InnerBox, 17, "a1", &M::magnetstick_hitted),
            useUp(16, "f3", T::InnerBox, 12, "a1", &M::cloth_hitted),
            lens,
            tire,
            socket(1, "f3", T::CloseupSelf, 13, "a2", &M::icon1_hitted, E::PlaceIcon, "icon1", PairCheck::Icons1),
            socket(1, "f3", T::CloseupSelf, 13, "a2", &M::icon2_hitted, E::PlaceIcon, "icon2", PairCheck::Icons1),
            socket(1, "f3", T::CloseupSelf, 13, "a5", &M::icon3_hitted, E::PlaceIcon, "icon3", PairCheck::Icons2),
            socket(1, "f3", T::CloseupSelf, 13, "a5", &M::icon4_hitted, E::PlaceIcon, "icon4", PairCheck::Icons2),
            socket(19, "f4", T::InnerBox, 16, "a1", &M::light1_hitted, E::PlaceLight, "light1", PairCheck::None),
            socket(19, "f4", T::InnerBox, 16, "a1", &M::light2_hitted, E::PlaceLight, "light2", PairCheck::None),
            socket(19, "f4", T::InnerBox, 16, "a1", &M::light3_hitted, E::PlaceLight, "light3", PairCheck::None),
            socket(19, "f4", T::InnerBox, 16, "a1", &M::light4_hitted, E::PlaceLight, "light4", PairCheck::None),
        };
    }();
    // clang-format on
    return all;
}

const PairSpec& pairSpec(PairCheck p) {
    static const PairSpec rounds{&M::Rounds_hitted, &M::round1_hitted, &M::round2_hitted, "a2"};
    static const PairSpec icons1{&M::Icons1_hitted, &M::icon1_hitted, &M::icon2_hitted, "a3"};
    static const PairSpec icons2{&M::Icons2_hitted, &M::icon3_hitted, &M::icon4_hitted, "a6"};
    // Anything but Rounds or Icons1 gets the Icons2 entry, None included, so callers must rule
    // None out first.
    return p == PairCheck::Rounds ? rounds : p == PairCheck::Icons1 ? icons1 : icons2;
}

} // namespace game
