// The video advert service as the walkthrough hint uses it: configured with an application id
// and two zones, it is asked for a video per zone, answers later with an event, and shows a
// delivered video full-screen. Events arrive on the runtime's one thread, never inside a call
// the game makes to the service.
#pragma once

#include "runtime/callback.h"

#include <memory>
#include <string>

namespace game {

/// A delivered video; the service shows each one at most once.
struct VideoAd {
    std::string zoneId; ///< the zone it was requested for
};

enum class VideoEventType {
    RequestFilled,
    RequestNotFilled,
    Close,
    Clicked,
    Expiring,
    LeftApplication,
    Opened,
    Other, ///< anything else the service reports; the game ignores it
};

/// Either the video it concerns (`video`) or only a zone (`zone`).
struct VideoEvent {
    VideoEventType type = VideoEventType::Other;
    std::shared_ptr<VideoAd> video;
    std::string zone;
};

class LocalVideoService;

class VideoService {
  public:
    virtual ~VideoService() = default;
    /// The game's own service, which play scripts answer; nullptr for any other.
    virtual LocalVideoService* local() { return nullptr; }
    virtual bool isSupported() const = 0;
    /// One subscriber receives every event; subscribing again replaces it.
    virtual void subscribe(rt::Callback<void(const VideoEvent&)> handler) = 0;
    /// `first` is the service's own (the game passes ""); ids of the wrong form leave the
    /// service unconfigured, so that no request is ever answered.
    virtual void configure(const std::string& first, const std::string& appId,
                           const std::string& zone, const std::string& zoneSecondary) = 0;
    /// Ask for a video for a configured zone (`second`: the service's own, the game passes "").
    virtual void request(const std::string& zone, const std::string& second) = 0;
    /// Show a delivered video full-screen; a video not delivered, or shown already, is ignored.
    virtual void show(const std::shared_ptr<VideoAd>& video) = 0;
};

} // namespace game
