// The local video service: stands in for the video advert service on desktop, web and
// headless. It checks the ids it is configured with, answers each request (a video, or "not
// filled"), and shows its video as the root's HintVideoCard `videoAd`, offering the close
// button once the video's length has passed.
//
// Answers come after the settings' fill delay (desktop, web) or only from the play script's
// `video fill` / `video nofill` (headless); a shown video closes by its close button or the
// script's `video close`. One request is pending at a time: a new one replaces it.
#pragma once

#include "game/services/settings.h"
#include "game/services/video_service.h"

#include "runtime/stage.h"

namespace game {

class HintVideoCard;

class LocalVideoService : public VideoService {
  public:
    enum class Answers { AfterDelay, ByScript };

    /// Timers run on `stage`'s clock and do nothing once `owner` (the root) is gone.
    LocalVideoService(rt::Stage& stage, rt::ClipRef owner, LocalVideoSettings settings,
                      Answers answers);

    LocalVideoService* local() override { return this; }
    bool isSupported() const override { return true; }
    void subscribe(rt::Callback<void(const VideoEvent&)> handler) override;
    void configure(const std::string& first, const std::string& appId, const std::string& zone,
                   const std::string& zoneSecondary) override;
    void request(const std::string& zone, const std::string& second) override;
    void show(const std::shared_ptr<VideoAd>& video) override;

    bool configured() const { return configured_; }
    /// The zone of the pending request, or "" when none is pending.
    const std::string& pendingZone() const { return pending_; }
    bool showing() const { return shown_ != nullptr; }
    /// Answers the pending request now: a video (`filled`) or "not filled". False when no
    /// request is pending.
    bool answer(bool filled);
    /// Closes the shown video now. False when none is shown.
    bool close();

  private:
    void emit(VideoEventType type, std::shared_ptr<VideoAd> video, const std::string& zone);
    HintVideoCard* card() const;

    rt::Stage& stage_;
    rt::ClipRef owner_;
    LocalVideoSettings settings_;
    Answers answers_;
    rt::Callback<void(const VideoEvent&)> handler_;
    bool configured_ = false;
    std::string zone_, zoneSecondary_;
    std::string pending_;
    rt::TimerId answerTimer_ = 0;
    rt::TimerId closeTimer_ = 0;
    std::shared_ptr<VideoAd> delivered_; ///< delivered and not yet shown
    std::shared_ptr<VideoAd> shown_;
};

} // namespace game
