// The connectivity watch: once play has begun, no active network interface holds the clock at
// once and, 2000 ms later, silences the game and shows the offline notice.
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

namespace game {

void ConnectivityWatch::isConnectionOn() {
    auto& host = stage()->host();
    auto list = host.networkInterfaces();
    if (!list) {
        hasWifi = true; // a platform that cannot list its interfaces counts as connected
    } else if (list->empty()) {
        hasWifi = hasMobile = false; // no interface at all is no connection
    } else {
        for (const auto& ni : *list) {
            if (ni.active) {
                host.debug("Came " + ni.name);
                hasWifi = true;
                break;
            }
            hasWifi = hasMobile = false;
        }
    }
    if (hasWifi || hasMobile) {
        if (auto* p = c("popUp")) p->setVisible(false);
        myVar.monVal = false;
        return;
    }
    if (!ads_.clock.once && !myVar.monopen) return;
    myVar.monVal = true;
    delay(2000, [this] {
        // Only a game still offline when the delay ends is silenced and covered.
        if (!myVar.monVal) return;
        stage()->host().stopAllSounds();
        if (auto* p = c("popUp")) p->setVisible(true);
    });
}

void ConnectivityWatch::onNetwork_ChangeHandler(rt::Event&) {
    isConnectionOn();
}

} // namespace game
