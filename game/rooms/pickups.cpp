// The pickups lying in rooms, outside any close-up. Each handler first records the taking in
// MyVar, then hides the pickup and detaches itself, then hands the item to the bar.
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

namespace game {

using rt::Event;
using rt::EventType;

namespace {
const char* kPickupKey = "pickup";
}

void Ads::offerPickup(const std::string& name, int taken, EventType type,
                      void (Ads::*handler)(Event&)) {
    rt::Clip* p = c(name);
    if (!p) return;
    if (taken == 1) {
        p->setVisible(false);
        return;
    }
    arm(p, type, kPickupKey, [this, handler](Event& e) { (this->*handler)(e); });
}

void Ads::iconPickup(const std::string& name, int& taken, void (Ads::*handler)(Event&)) {
    offerPickup(name, taken, EventType::Press, handler);
}

namespace {

/// An icon piece found in a room: the first of a stack flies into the bar, later ones join it.
void takeIconPiece(Ads& ads, const char* name, int& taken) {
    taken = 1;
    ads.takeCountedPiece(1, ads.c(name), EventType::Press, kPickupKey);
}

void takeSingle(Ads& ads, const char* name, int& taken, int id) {
    taken = 1;
    if (rt::Clip* p = ads.c(name)) {
        p->setHandCursor(false);
        p->setVisible(false);
        p->off(EventType::Click, kPickupKey);
    }
    ads.subtakeInv(id);
}

} // namespace

void Ads::icon1Fun(Event&) { takeIconPiece(*this, "icon1", myVar.icon1Num); }
void Ads::icon2Fun(Event&) { takeIconPiece(*this, "icon2", myVar.icon2Num); }
void Ads::icon3Fun(Event&) { takeIconPiece(*this, "icon3", myVar.icon3Num); }
void Ads::scroll1Fun(Event&) { takeSingle(*this, "scroll1", myVar.scroll1Num, 3); }
void Ads::hammerFun(Event&) { takeSingle(*this, "hammer", myVar.hammerNum, 6); }

} // namespace game
