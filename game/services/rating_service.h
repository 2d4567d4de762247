// The rating-prompt service as the game uses it: a prompt made of nine values, a note of each
// launch, the store's rating page on request, and five events the game writes to the
// diagnostic output.
#pragma once

#include "runtime/callback.h"
#include "runtime/host.h"

#include <map>
#include <string>

namespace game {

/// The nine values of the prompt, in the order the service takes them.
struct RatingPrompt {
    std::string storeId, title, message, rateLabel, laterLabel, neverLabel;
    int conditionA = 0, conditionB = 0, conditionC = 0; ///< their meaning is the service's
};

enum class RatingEventType {
    RateSelected,
    LaterSelected,
    NeverSelected,
    NetworkUnavailable,
    PromptDisplayed
};

class RatingService {
  public:
    virtual ~RatingService() = default;
    virtual bool isSupported() const = 0;
    virtual void create(const RatingPrompt& prompt) = 0;
    virtual void noteLaunch() = 0;
    virtual void goToRatingsPageNow() = 0;
    virtual void subscribe(RatingEventType type, rt::Callback<void()> handler) = 0;
    virtual std::string version() const = 0;
};

/// Desktop, web and headless: supported where the settings name a rating page, which it opens
/// through the game's checked path (`noBrowser` hears the page's address when no browser took
/// it). It keeps the prompt and counts launches but never shows a prompt of its own, so none of
/// its events ever fires.
class LocalRatingService : public RatingService {
  public:
    LocalRatingService(rt::Host& host, std::string page, std::string siteAddress,
                       rt::Callback<void(const std::string& url)> noBrowser = nullptr)
        : host_(host), page_(std::move(page)), site_(std::move(siteAddress)),
          noBrowser_(std::move(noBrowser)) {}

    bool isSupported() const override { return !page_.empty(); }
    void create(const RatingPrompt& prompt) override { prompt_ = prompt; }
    void noteLaunch() override { ++launches_; }
    void goToRatingsPageNow() override;
    void subscribe(RatingEventType type, rt::Callback<void()> handler) override {
        handlers_[type] = std::move(handler);
    }
    std::string version() const override { return "local rating layer 1.0"; }

    int launches() const { return launches_; }
    const RatingPrompt& prompt() const { return prompt_; }

  private:
    rt::Host& host_;
    std::string page_, site_;
    rt::Callback<void(const std::string&)> noBrowser_;
    RatingPrompt prompt_;
    int launches_ = 0;
    std::map<RatingEventType, rt::Callback<void()>> handlers_;
};

} // namespace game
