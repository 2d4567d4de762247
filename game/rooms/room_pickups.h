// The pickups lying in rooms, outside any close-up (pickups.cpp). Each handler first records
// the taking in MyVar, then hides the pickup and detaches itself, then hands the item to the
// bar.
#pragma once

#include "game/shell/root_part.h"
#include "runtime/events.h"

namespace game {

class RoomPickups : public RootPart {
  public:
    using RootPart::RootPart;

    /// The pickup of the room being entered: offered while its taken counter is 0.
    void offerPickup(const std::string& name, int taken, rt::EventType type,
                     void (RoomPickups::*handler)(rt::Event&));
    void iconPickup(const std::string& name, int taken, void (RoomPickups::*handler)(rt::Event&));

    void icon1Fun(rt::Event&);
    void icon2Fun(rt::Event&);
    void icon3Fun(rt::Event&);
    void scroll1Fun(rt::Event&);
    void hammerFun(rt::Event&);
};

} // namespace game
