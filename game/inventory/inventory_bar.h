// The root's inventory: the bar and its pickup flight (bar.cpp), pressing and dragging bar items
// with the give-back (drag.cpp), the examine panel and the removal of spent items
// (examine_panel.cpp), and the counted stacks of icons (item 1) and lights (item 19)
// (stacks.cpp). The items themselves are in item_catalogue.h, the drop rules in drop_rules.h.
#pragma once

#include "game/shell/root_part.h"
#include "runtime/events.h"

#include <string>
#include <vector>

namespace game {

class InventoryBar : public RootPart {
  public:
    using RootPart::RootPart;

    std::vector<rt::ClipRef> array; ///< bar order: index 0 = slot 0 = the newest item
    int total = 21; ///< items in the catalogue; every loop over the bar runs over ids 1..total
    bool coomonboo = false; ///< the press guard: a drag, give-back or tire animation under way
    bool abcdefgh = false;  ///< the release cool-down after a resolved drop
    int ans = 0;            ///< the pressed item's number
    int valx = 0, valy = 0; ///< where the press began: the give-back flies there
    rt::ClipRef anothermov; ///< the pressed bar item
    bool DragClip = false;  ///< the examine panel shows a clue item

    // ---- the bar (bar.cpp) --------------------------------------------------------------------
    void subtakeInv(int id);
    void funloop();
    void inventrys();

    // ---- drag and use (drag.cpp; the rules in use_rules.cpp) ---------------------------------
    void pannalscontentclicks(rt::Event&);
    void hitfunscheck(rt::Event&);
    void coomonremo();
    void allhidefun();
    void showobjects();
    void boolabcdstru() { abcdefgh = false; }
    void Round_Fun();
    void Icon1_Fun();
    void Icon2_Fun();
    void TireFun();
    /// The dragged item's picture: the proxy `called`.
    rt::Clip* proxy() const { return c("called"); }
    /// Set the release cool-down and clear it after `ms`.
    void coolDown(double ms);

    // ---- examine panel (examine_panel.cpp) ----------------------------------------------------
    void btncloserfuns(rt::Event&) { closePanel(); }
    /// The examine panel parked off stage on its empty frame 1.
    void closePanel();
    void Scroll1TakeFun() { removeFromBar(3); }
    void Scroll2TakeFun() { removeFromBar(18); }
    void Scroll3TakeFun() { removeFromBar(21); }
    void WheelpaperTakeFun() { removeFromBar(4); }
    void Stick1TakeFun() { removeFromBar(11); }
    void TireTakeFun();
    /// Park the item at x 1500, drop it from the bar order and close the gap.
    void removeFromBar(int id);
    /// Drop every entry with this item's name from the bar order.
    void eraseFromArray(const rt::Clip* item);

    // ---- counted stacks (stacks.cpp) ----------------------------------------------------------
    void ItextFun();
    void LtextFun();
    void IconCountFun1();
    void IconCountFun2();
    void LightCountFun1();
    void LightCountFun2();
    void IconStartFun1();
    void LightStartFun1();
    void IconTakeFun();
    void LightTakeFun();
    /// A counted piece taken from a scene (its taken counter already set): the first of a stack
    /// flies into the bar, later ones only to the centre. Hides the pickup, detaches `key`.
    void takeCountedPiece(int stackId, rt::Clip* pickup, rt::EventType type,
                          const std::string& key);
};

} // namespace game
