/*
 * Opens the privacy page when the clip is pressed: the page's fixed path is appended to the
 * configured site address and goes through the services' openPage.
 */
#include "game/services/service_clips.h"

#include "game/shell/ads.h"

namespace game {

void PrivacyLink::construct() {
    setFrameAction(1, [this] {
        Ads::arm(this, rt::EventType::Press, "policyfun", [this](rt::Event& e) { policyfun(e); });
    });
}

void PrivacyLink::policyfun(rt::Event&) {
    Ads* r = root(*this);
    if (!r) return;
    std::string site =
        r->services.serviceConfig ? r->services.serviceConfig->settings.siteAddress : std::string();
    r->services.openPage(site + "/m/privacy-policy.html");
}

} // namespace game
