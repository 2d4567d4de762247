// The root's connectivity watch (connectivity.cpp): once play has begun, no active network
// interface holds the clock at once and, 2000 ms later, silences the game and shows the
// offline notice.
#pragma once

#include "game/shell/root_part.h"
#include "runtime/events.h"

namespace game {

class ConnectivityWatch : public RootPart {
  public:
    using RootPart::RootPart;

    bool hasWifi = false;
    bool hasMobile = false;

    void isConnectionOn();
    void onNetwork_ChangeHandler(rt::Event&);
};

} // namespace game
