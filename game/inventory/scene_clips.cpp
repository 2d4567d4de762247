/*
 * Builds boxes that open on a flag, play through and hand over one pickup, all driven by a table
 * of rows. A PickupBox turns its row into four frame actions, while what must survive a visit sits
 * in MyVar: the opened flag and the item's taken counter. Reaching the last frame arms the pickup,
 * and a click on it runs take, which writes the counter, runs the row's callbacks and sends the
 * item to the bar.
 */
#include "game/inventory/scene_clips.h"

#include "game/inventory/item_catalogue.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

namespace game {

using rt::Event;
using rt::EventType;

namespace {

void hideChild(rt::Clip& c, const char* name) {
    if (rt::Clip* k = c.child(name)) k->setVisible(false);
}

} // namespace

// clang-format off
const std::vector<PickupBoxSpec>& pickupBoxes() {
    using M = MyVar;
    // Static because each PickupBox keeps a reference to the row it was built from, so the rows
    // must outlive the clips.
    static const std::vector<PickupBoxSpec> boxes = {
        {"Symbol13copy2_127", &M::hammer_hitted, 59, "key1", 7,
         [](Ads& ads, rt::Clip&) { ads.myVar.mv7Done = true; }, nullptr},
        {"Symbol14copy2_222", &M::key1_hitted, 11, "screwdriver", 8,
         [](Ads& ads, rt::Clip&) { ads.myVar.mv14Done = true; }, nullptr},
        {"Symbol17copy_166", &M::screwdriver_hitted, 40, "dropicon", 9,
         [](Ads& ads, rt::Clip&) { ads.myVar.mv9Done = true; }, nullptr},
        {"Symbol40_296", &M::hacksawblade_hitted, 100, "stick1", 11,
         [](Ads& ads, rt::Clip&) { ads.myVar.mv21Done = true; }, nullptr},
        {"Symbol45_277", &M::magnetstick_hitted, 24, "key3", 15,
         [](Ads& ads, rt::Clip& box) { ads.myVar.mv17Done = true; hideChild(box, "mgs"); }, nullptr},
        {"Symbol48_141", &M::key3_hitted, 29, "cloth", 16,
         [](Ads& ads, rt::Clip&) { if (ads.myVar.key2Num == 1) ads.myVar.mv8Done = true; }, nullptr},
        {"Symbol79_158", &M::key2_hitted, 17, "scroll3", 21, nullptr, nullptr},
        {"Symbol43copy2_60", &M::magnet_hitted, 15, "magnetstick", 14,
         [](Ads& ads, rt::Clip&) { ads.bar.Stick1TakeFun(); },
         [](Ads& ads) { if (rt::Clip* stick = ads.barItem(11)) stick->gotoAndStop(2); },
         // The stick it lay on has left the bar: nothing is left to examine.
         [](Ads& ads) { ads.bar.closePanel(); }},
    };
    return boxes;
}
// clang-format on

void PickupBox::construct() {
    // An unlockFrame of 59 makes 60 the last frame. A box whose opened flag is already set jumps
    // from frame 1 straight to 60, passing over both the lock in frame 2 and the unlock in frame
    // 59.
    const int last = spec_.unlockFrame + 1;
    setFrameAction(1, [this, last] {
        stop();
        dropAreaOnly(*this);
        if (myVarOf(*this).*spec_.opened) gotoAndStop(last);
    });
    setFrameAction(2, [this] {
        dropAreaOnly(*this);
        if (Ads* r = root(*this)) r->nav.DisabledFunc();
    });
    setFrameAction(spec_.unlockFrame, [this] {
        if (Ads* r = root(*this)) r->nav.EnabledFunc();
    });
    setFrameAction(last, [this] {
        stop();
        dropAreaOnly(*this);
        rt::Clip* p = child(spec_.pickup);
        if (!p) return;
        // The counter outlives the box, so a later visit finds 1 here and hides the pickup instead
        // of arming it again.
        if (myVarOf(*this).*itemOf(spec_.itemId)->taken == 1) {
            p->setVisible(false);
            return;
        }
        Ads::arm(p, EventType::Click, "pickup", [this](Event& e) { take(e); });
        if (spec_.onOffer)
            if (Ads* r = root(*this)) spec_.onOffer(*r);
    });
}

void PickupBox::take(Event&) {
    Ads* r = root(*this);
    rt::Clip* p = child(spec_.pickup);
    if (!r || !p) return;
    // Written before onTake runs, so a callback that reads MyVar already sees this item as taken.
    r->myVar.*itemOf(spec_.itemId)->taken = 1;
    if (spec_.onTake) spec_.onTake(*r, *this);
    p->setHandCursor(false);
    p->setVisible(false);
    p->off(EventType::Click, "pickup");
    r->bar.subtakeInv(spec_.itemId);
    // Must stay the last statement, since afterTake may take this box off the stage.
    if (spec_.afterTake) spec_.afterTake(*r);
}

} // namespace game
