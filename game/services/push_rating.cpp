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

void PlayerServices::log(const std::string& text) {
    // The stage is used unchecked, so log, and the set-ups that call it, need the root to be on a
    // stage.
    stage()->host().debug(kTag + text);
}

void PlayerServices::pushSetUp() {
    // No platform of this game has a push service.
    push_ = std::make_shared<NoPushService>();
    // Either "no" ends the set-up before anything is initialised or subscribed. NoPushService
    // answers no here, so the set-up stops after one log line.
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

void PlayerServices::pushStartUp() {
    log("Starting push notifications...");
    const Settings* s = serviceConfig ? &serviceConfig->settings : nullptr;
    // init comes before the subscriptions. Without a configuration both ids are passed as empty
    // strings.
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

void PlayerServices::onTokenRegistered(const PushEvent&) {
    log("token registered:");
} // never the token
void PlayerServices::onRegFailed(const PushEvent& e) {
    // Each handler reads just the members that its event type fills; see PushEvent for which type
    // fills which.
    log("reg failed: " + e.errorId + "=" + e.errorMessage);
}
void PlayerServices::onAlertDismissed(const PushEvent& e) {
    log("dismissed alert " + e.alert);
}
void PlayerServices::onNotification(const PushEvent& e) {
    log(e.eventType + "=" + e.payload + "," + e.badge + "," + e.title);
}

void PlayerServices::ratingSetUp() {
    const Settings* s = serviceConfig ? &serviceConfig->settings : nullptr;
    // The service keeps the host by reference, so the host must outlive it. The callback shows the
    // page notice when no browser took the rating page; a refused address does not reach it.
    rating_ = std::make_shared<LocalRatingService>(
        stage()->host(), s ? s->ratingPage : "", s ? s->siteAddress : "",
        [this](const std::string& url) { showPageNotice(ads_, url); });
    // An empty rating page means unsupported. ratingCreated_ then stays false, which turns later
    // launches and rate presses into no-ops for the service.
    if (!rating_->isSupported()) {
        log("The rating prompt is not supported on this platform: no rating page is configured.");
        return;
    }
    // The values fill RatingPrompt by position: six strings, then three integers. Swapping two
    // labels would still compile.
    rating_->create({"123456", "Rate This App", "If you like this app, please rate it!", "Rate Now",
                     "Ask Me Later", "Don't ask again", 0, 3, 0});
    // Set after create, so that noteLaunch and goToRatingsPageNow are not called on a service that
    // has no prompt yet.
    ratingCreated_ = true;
    // This handler captures the part itself, so the part must stay alive for as long as the stage
    // can send Invoke.
    stage()->on(rt::EventType::Invoke, "onInvoke", [this](rt::Event& e) { onInvoke(e); });
    // LocalRatingService stores one handler per event type; subscribing again to the same type
    // replaces the earlier one.
    rating_->subscribe(RatingEventType::RateSelected, [this] { onDidRate(); });
    rating_->subscribe(RatingEventType::LaterSelected, [this] { onDeclinedToRate(); });
    rating_->subscribe(RatingEventType::NeverSelected, [this] { onWillNeverRate(); });
    rating_->subscribe(RatingEventType::NetworkUnavailable, [this] { onRateNotDisplayed(); });
    rating_->subscribe(RatingEventType::PromptDisplayed, [this] { onRateDisplayed(); });
    log("rating prompt: " + rating_->version());
}

void PlayerServices::onInvoke(rt::Event&) {
    if (ratingCreated_) rating_->noteLaunch();
}

void PlayerServices::onDidRate() {
    log("User did rate!");
}
void PlayerServices::onDeclinedToRate() {
    log("user declined to rate.");
}
void PlayerServices::onWillNeverRate() {
    log("user will never rate!");
}
void PlayerServices::onRateDisplayed() {
    log("Prompt is showing");
}
void PlayerServices::onRateNotDisplayed() {
    log("Prompt could not be shown (internet connection?)");
}

void PlayerServices::showRatingsPageNow() {
    log("Showing ratings page now...");
    // The flag also covers a call made before ratingSetUp, when rating_ is still null. The log
    // line above is written in either case.
    if (ratingCreated_) rating_->goToRatingsPageNow();
}

void PlayerServices::armRateButton() {
    // The button is looked up at the time of the call, so this has to run again after the root
    // changes to a frame with another rate button.
    Ads::arm(c("rateBtn"), rt::EventType::Press, "rateHandler",
             [this](rt::Event& e) { rateHandler(e); });
}

void PlayerServices::rateHandler(rt::Event&) {
    showRatingsPageNow();
}

} // namespace game
