// The walkthrough hint: the offer panel, the answer, the video service's events and the
// walkthrough page.
//
// Invariants:
//  - a request that is not filled is asked again only after the settings' retry delay (30 s
//    by default), so a service that never fills is not asked without end;
//  - `timeback` is true only while the held video is on screen (from its Opened event to its
//    Close): a delivered video that merely waits never holds the play clock.
#include "game/services/hint_steps.h"
#include "game/services/local_video.h"
#include "game/services/open_page.h"
#include "game/services/page_notice.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

namespace game {

namespace {
constexpr const char* kWalkthroughPath = "/videos/Tollivar.html";
} // namespace

void PlayerServices::videoSetUp() {
    const ServiceConfig* cfg = serviceConfig.get();
    if (!cfg) return; // no service: no event ever arrives, and yes waits for no
    android_app_id = cfg->settings.videoAppId;
    android_video_zone = cfg->settings.videoZone;
    android_video_zone_sec = cfg->settings.videoZoneSecondary;
    video_ = std::make_shared<LocalVideoService>(*stage(), ads_.ref(), cfg->settings.localVideo,
                                                 cfg->scriptedVideo
                                                     ? LocalVideoService::Answers::ByScript
                                                     : LocalVideoService::Answers::AfterDelay);
    if (!video_->isSupported()) return;
    video_->subscribe([this](const VideoEvent& e) { handleInterstitialEvent(e); });
    cur_app_id = android_app_id;
    cur_video_zone = android_video_zone;
    cur_video_zone_sec = android_video_zone_sec;
    video_->configure("", cur_app_id, cur_video_zone, cur_video_zone_sec);
}

void PlayerServices::requestHintVideo() {
    if (video_ && video_->isSupported()) video_->request(cur_video_zone, "");
}

bool PlayerServices::answeredForZone() const {
    // The primary zone is never empty when settings exist; without them nothing has answered.
    return !android_video_zone.empty() && zoneStr == android_video_zone;
}

void PlayerServices::walk_fun(rt::Event&) {
    myVar.Hint_clicked = true;
    stage()->host().stopAllSounds();
    if (auto* w = c("watch_vid")) w->setVisible(true);
}

void PlayerServices::playVideo() {
    auto closePanel = [this] {
        if (auto* w = c("watch_vid")) w->setVisible(false);
    };
    if (myVar.yes_Clicked) {
        myVar.yes_Clicked = false;
        bool supported = video_ && video_->isSupported();
        if (supported && !myVar.screenDismiss && RequestFilled) {
            // Offline, the notice covers the screen and the video waits. The panel stays open
            // until the video closes.
            if (!myVar.monVal) video_->show(interstitialVideoAd);
        } else if (!myVar.screenDismiss && myVar.Hint_clicked && answeredForZone() &&
                   !RequestFilled) {
            // The service has answered for the zone and holds no video.
            myVar.Hint_clicked = myVar.yes_Clicked = myVar.no_Clicked = false;
            closePanel();
            openWalkthrough();
        } else if (myVar.screenDismiss) {
            myVar.no_Clicked = myVar.Hint_clicked = false;
            closePanel();
            openWalkthrough();
        }
        // Otherwise the service has not answered yet (or there is none): the panel stays open.
        return;
    }
    if (myVar.no_Clicked) {
        myVar.Hint_clicked = myVar.no_Clicked = false;
        closePanel();
    }
}

void PlayerServices::handleInterstitialEvent(const VideoEvent& e) {
    if (e.video) {
        zoneStr = e.video->zoneId;
        if (zoneStr == cur_video_zone || zoneStr == cur_video_zone_sec)
            interstitialVideoAd = e.video;
    } else {
        zoneStr = e.zone;
    }
    auto& host = stage()->host();
    switch (e.type) {
    case VideoEventType::RequestFilled:
        if (interstitialVideoAd) RequestFilled = true;
        break;
    case VideoEventType::RequestNotFilled: {
        host.debug("Request Not Filled: " + zoneStr);
        RequestFilled = false;
        double retry = serviceConfig ? serviceConfig->settings.localVideo.retryDelayMs
                                     : LocalVideoSettings{}.retryDelayMs;
        delay(retry, [this] { requestHintVideo(); });
        break;
    }
    case VideoEventType::Close:
        host.debug("Ad Closing: " + zoneStr);
        ads_.clock.timeback = false;
        RequestFilled = false;
        requestHintVideo();
        if (!myVar.screenDismiss && myVar.Hint_clicked && answeredForZone()) {
            myVar.Hint_clicked = myVar.yes_Clicked = myVar.no_Clicked = false;
            if (auto* w = c("watch_vid")) w->setVisible(false);
            myVar.screenDismiss = true;
            openWalkthrough();
        }
        break;
    case VideoEventType::Opened:
        host.debug("Ad Opened: " + zoneStr);
        ads_.clock.timeback = true; // the held video is on screen: the clock holds until it closes
        break;
    case VideoEventType::Clicked:
        host.debug("Ad Clicked: " + zoneStr);
        break;
    case VideoEventType::Expiring:
        host.debug("Ad Expiring: " + zoneStr);
        break;
    case VideoEventType::LeftApplication:
        host.debug("Left App: " + zoneStr);
        break;
    case VideoEventType::Other:
        break;
    }
}

void PlayerServices::openWalkthrough() {
    // The page opens at the first step the record does not hold as done.
    std::string site = serviceConfig ? serviceConfig->settings.siteAddress : std::string();
    openPage(site + kWalkthroughPath + hintFragment(myVar));
}

bool PlayerServices::openPage(const std::string& url) {
    std::string site = serviceConfig ? serviceConfig->settings.siteAddress : std::string();
    switch (game::openPageAt(stage()->host(), url, site)) {
    case PageOpen::Opened:
        return true;
    case PageOpen::NoBrowser:
        // Said as a failure: the player is told where the page is instead.
        showPageNotice(ads_, url);
        return false;
    case PageOpen::Refused:
        break;
    }
    return false;
}

} // namespace game
