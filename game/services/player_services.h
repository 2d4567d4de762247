// The root's player services: the walkthrough hint by video (hint.cpp), push notifications, the
// rating prompt and the rate buttons (push_rating.cpp), and the one checked path to the browser.
#pragma once

#include "game/services/service_config.h"
#include "game/shell/root_part.h"
#include "runtime/events.h"

#include <memory>
#include <string>

namespace game {

struct PushEvent;
struct VideoAd;
struct VideoEvent;
class PushService;
class RatingService;
class VideoService;

class PlayerServices : public RootPart {
  public:
    using RootPart::RootPart;

    /// Settings and platform choices for the services, set before the root's construction
    /// (null: no services; each set-up then finds its service unsupported).
    std::shared_ptr<const ServiceConfig> serviceConfig;
    bool RequestFilled = false;                   ///< a hint video is delivered, not shown
    std::shared_ptr<VideoAd> interstitialVideoAd; ///< the video held for showing
    std::string zoneStr;                          ///< the zone of the last video event
    std::string android_app_id, android_video_zone, android_video_zone_sec; ///< settings
    std::string cur_app_id, cur_video_zone, cur_video_zone_sec;             ///< ids in use

    void videoSetUp();       ///< construction, after pushSetUp and ratingSetUp
    void requestHintVideo(); ///< a video for the primary zone (the splash, retries, closes)
    void walk_fun(rt::Event&);
    void playVideo();
    void handleInterstitialEvent(const VideoEvent& e);
    void openWalkthrough();
    /// The last video event was for the primary zone.
    bool answeredForZone() const;
    VideoService* videoService() const { return video_.get(); }

    void pushSetUp();
    void pushStartUp();
    void onTokenRegistered(const PushEvent& e);
    void onRegFailed(const PushEvent& e);
    void onAlertDismissed(const PushEvent& e);
    void onNotification(const PushEvent& e);
    void ratingSetUp();
    void onInvoke(rt::Event&);
    void onDidRate();
    void onDeclinedToRate();
    void onWillNeverRate();
    void onRateDisplayed();
    void onRateNotDisplayed();
    void showRatingsPageNow();
    void rateHandler(rt::Event&); ///< press handler of every rate button
    /// Arm the rate button of the root's current frame.
    void armRateButton();
    /// A diagnostic line behind the services' fixed tag ("[services] ...").
    void log(const std::string& text);
    /// Hands an address to the browser through the game's one checked path; when no browser
    /// takes it, the page notice shows the address (services/page_notice.h).
    bool openPage(const std::string& url);

  private:
    std::shared_ptr<PushService> push_;
    std::shared_ptr<RatingService> rating_;
    std::shared_ptr<VideoService> video_;
    bool ratingCreated_ = false;
};

} // namespace game
