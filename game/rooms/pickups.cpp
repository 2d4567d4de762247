// The pickups lying in rooms, outside any close-up (room_pickups.h).
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

namespace game {

using rt::Event;
using rt::EventType;

namespace {
const char* kPickupKey = "pickup";
}

// Only a count of exactly 1 hides the clip; any other value arms it, under the one key that the
// take functions later use to detach it.
void RoomPickups::offerPickup(const std::string& name, int taken, EventType type,
                              void (RoomPickups::*handler)(Event&)) {
    rt::Clip* p = c(name);
    if (!p) return;
    if (taken == 1) {
        p->setVisible(false);
        return;
    }
    Ads::arm(p, type, kPickupKey, [this, handler](Event& e) { (this->*handler)(e); });
}

// Icons must be armed on Press, the event takeIconPiece names to the bar together with the key.
void RoomPickups::iconPickup(const std::string& name, int taken,
                             void (RoomPickups::*handler)(Event&)) {
    offerPickup(name, taken, EventType::Press, handler);
}

namespace {

/// An icon piece found in a room: the first of a stack flies into the bar, later ones join it.
void takeIconPiece(Ads& ads, const char* name, int& taken) {
    // `taken` refers to the counter in myVar, so the next offerPickup call given that counter
    // hides the icon.
    taken = 1;
    ads.bar.takeCountedPiece(1, ads.c(name), EventType::Press, kPickupKey);
}

void takeSingle(Ads& ads, const char* name, int& taken, int id) {
    taken = 1;
    // A missing clip skips only the hiding; the item is still recorded and handed over.
    if (rt::Clip* p = ads.c(name)) {
        p->setHandCursor(false);
        p->setVisible(false);
        // Detaches Click alone, so a pickup taken this way must have been offered with Click.
        p->off(EventType::Click, kPickupKey);
    }
    ads.bar.subtakeInv(id);
}

} // namespace

void RoomPickups::icon1Fun(Event&) {
    takeIconPiece(ads_, "icon1", myVar.icon1Num);
}
void RoomPickups::icon2Fun(Event&) {
    takeIconPiece(ads_, "icon2", myVar.icon2Num);
}
void RoomPickups::icon3Fun(Event&) {
    takeIconPiece(ads_, "icon3", myVar.icon3Num);
}
void RoomPickups::scroll1Fun(Event&) {
    takeSingle(ads_, "scroll1", myVar.scroll1Num, 3);
}
void RoomPickups::hammerFun(Event&) {
    takeSingle(ads_, "hammer", myVar.hammerNum, 6);
}

} // namespace game
