// Push notifications and the rating prompt: set up once at construction (push first), heard
// only through `log`; the rate handler opens the store's rating page.
#include "game/services/page_notice.h"
#include "game/services/push_service.h"
#include "game/services/rating_service.h"
#include "game/shell/ads.h"

#include "runtime/stage.h"

namespace game {

namespace {
constexpr const char* kTag = "[services] ";
}

void Ads::log(const std::string& text) {
    stage()->host().debug(kTag + text);
}

void Ads::pushSetUp() {
    // No platform of this game has a push service.
    push_ = std::make_shared<NoPushService>();
    if (!push_->isSupported()) {
        log("Push notifications are not supported on this platform, only on Android and iOS.");
        return;
    }
    if (!push_->notificationsAvailable()) {
        log("Notifications are not available!");
        return;
    }
    pushStartUp();
}

void Ads::pushStartUp() {
    log("Starting push notifications...");
    const Settings* s = serviceConfig ? &serviceConfig->settings : nullptr;
    push_->init(s ? s->pushAppId : "", s ? s->pushSender : "", true);
    log("Push notifications started.");
    push_->subscribe(PushEventType::AlertDismissed,
                     [this](const PushEvent& e) { onAlertDismissed(e); });
    push_->subscribe(PushEventType::ForegroundNotification,
                     [this](const PushEvent& e) { onNotification(e); });
    push_->subscribe(PushEventType::ResumedFromNotification,
                     [this](const PushEvent& e) { onNotification(e); });
    push_->subscribe(PushEventType::TokenRegistered,
                     [this](const PushEvent& e) { onTokenRegistered(e); });
    push_->subscribe(PushEventType::RegistrationFailed,
                     [this](const PushEvent& e) { onRegFailed(e); });
}

void Ads::onTokenRegistered(const PushEvent&) {
    log("token registered:");
} // never the token
void Ads::onRegFailed(const PushEvent& e) {
    log("reg failed: " + e.errorId + "=" + e.errorMessage);
}
void Ads::onAlertDismissed(const PushEvent& e) {
    log("dismissed alert " + e.alert);
}
void Ads::onNotification(const PushEvent& e) {
    log(e.eventType + "=" + e.payload + "," + e.badge + "," + e.title);
}

void Ads::ratingSetUp() {
    const Settings* s = serviceConfig ? &serviceConfig->settings : nullptr;
    rating_ = std::make_shared<LocalRatingService>(
        stage()->host(), s ? s->ratingPage : "", s ? s->siteAddress : "",
        [this](const std::string& url) { showPageNotice(*this, url); });
    if (!rating_->isSupported()) {
        log("The rating prompt is not supported on this platform: no rating page is configured.");
        return;
    }
    rating_->create({"123456", "Rate This App", "If you like this app, please rate it!", "Rate Now",
                     "Ask Me Later", "Don't ask again", 0, 3, 0});
    ratingCreated_ = true;
    stage()->on(rt::EventType::Invoke, "onInvoke", [this](rt::Event& e) { onInvoke(e); });
    rating_->subscribe(RatingEventType::RateSelected, [this] { onDidRate(); });
    rating_->subscribe(RatingEventType::LaterSelected, [this] { onDeclinedToRate(); });
    rating_->subscribe(RatingEventType::NeverSelected, [this] { onWillNeverRate(); });
    rating_->subscribe(RatingEventType::NetworkUnavailable, [this] { onRateNotDisplayed(); });
    rating_->subscribe(RatingEventType::PromptDisplayed, [this] { onRateDisplayed(); });
    log("rating prompt: " + rating_->version());
}

void Ads::onInvoke(rt::Event&) {
    if (ratingCreated_) rating_->noteLaunch();
}

void Ads::onDidRate() {
    log("User did rate!");
}
void Ads::onDeclinedToRate() {
    log("user declined to rate.");
}
void Ads::onWillNeverRate() {
    log("user will never rate!");
}
void Ads::onRateDisplayed() {
    log("Prompt is showing");
}
void Ads::onRateNotDisplayed() {
    log("Prompt could not be shown (internet connection?)");
}

void Ads::showRatingsPageNow() {
    log("Showing ratings page now...");
    if (ratingCreated_) rating_->goToRatingsPageNow();
}

void Ads::rateHandler(rt::Event&) {
    showRatingsPageNow();
}

} // namespace game
