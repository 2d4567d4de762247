/*
 * Turns each video request into events for one subscribed handler, using the stage's timers and a
 * card on the root. A requested zone waits in the pending slot, an answer turns it into a
 * delivered video, show moves that video to the shown slot and starts the card, and close empties
 * it. Requests are accepted only after configure has passed its three ids.
 */
#include "game/services/local_video.h"

#include "game/services/video_card.h"

#include <string_view>

namespace game {

namespace {

/// Whether `id` is `prefix` and then 18 lowercase hexadecimal digits.
bool idOfForm(const std::string& id, std::string_view prefix) {
    if (id.size() != prefix.size() + 18 || id.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < id.size(); ++i)
        if (!((id[i] >= '0' && id[i] <= '9') || (id[i] >= 'a' && id[i] <= 'f'))) return false;
    return true;
}

} // namespace

LocalVideoService::LocalVideoService(rt::Stage& stage, rt::ClipRef owner,
                                     LocalVideoSettings settings, Answers answers)
    : stage_(stage), owner_(std::move(owner)), settings_(settings), answers_(answers) {}

void LocalVideoService::subscribe(rt::Callback<void(const VideoEvent&)> handler) {
    handler_ = std::move(handler);
}

void LocalVideoService::configure(const std::string&, const std::string& appId,
                                  const std::string& zone, const std::string& zoneSecondary) {
    // The zones are stored only when all three ids pass. After a later call that fails, the old
    // zones remain but the cleared flag makes request refuse them.
    configured_ = idOfForm(appId, "app") && idOfForm(zone, "vz") && idOfForm(zoneSecondary, "vz");
    if (!configured_) {
        stage_.host().debug("video: ids of the wrong form; no video will be delivered");
        return;
    }
    zone_ = zone;
    zoneSecondary_ = zoneSecondary;
}

void LocalVideoService::request(const std::string& zone, const std::string&) {
    if (!configured_ || (zone != zone_ && zone != zoneSecondary_)) {
        stage_.host().debug("video: request for an unknown zone \"" + zone + "\" ignored");
        return;
    }
    pending_ = zone;
    if (answers_ != Answers::AfterDelay) return;
    // Without this cancel, a replaced request's timer would answer the new one early. At a delay
    // of 1000 ms, a second request at 600 ms is answered at 1600 ms, not 1000.
    stage_.scheduler().cancel(answerTimer_);
    answerTimer_ = stage_.scheduler().delay(
        settings_.fillDelayMs, [this] { answer(settings_.fills); }, owner_);
}

bool LocalVideoService::answer(bool filled) {
    if (pending_.empty()) return false;
    // The slot is emptied before the event goes out because the handler may call request from
    // inside it; clearing afterwards would lose that new request.
    std::string zone = pending_;
    pending_.clear();
    stage_.scheduler().cancel(answerTimer_);
    if (filled) {
        delivered_ = std::make_shared<VideoAd>(VideoAd{zone});
        emit(VideoEventType::RequestFilled, delivered_, "");
    } else {
        emit(VideoEventType::RequestNotFilled, nullptr, zone);
    }
    return true;
}

HintVideoCard* LocalVideoService::card() const {
    rt::Clip* root = stage_.root();
    return root ? root->childAs<HintVideoCard>(HintVideoCard::kRootName) : nullptr;
}

void LocalVideoService::show(const std::shared_ptr<VideoAd>& video) {
    // Videos are compared by pointer, so one replaced by a newer delivery is refused even if its
    // zone is the same.
    if (!video || video != delivered_ || shown_) {
        stage_.host().debug("video: show of a video that is not ready ignored");
        return;
    }
    HintVideoCard* c = card();
    if (!c) {
        stage_.host().debug("video: no videoAd card on this screen; the video waits");
        return;
    }
    // The slots change only once a card is found, so without one the video stays delivered and can
    // be shown later.
    shown_ = delivered_;
    delivered_.reset();
    c->start();
    rt::ClipRef cardRef = c->ref();
    closeTimer_ = stage_.scheduler().delay(
        settings_.hintLengthMs,
        [this, cardRef] {
            if (auto* k = rt::clipAs<HintVideoCard>(cardRef.get()))
                k->offerClose([this] { close(); });
        },
        owner_);
    // Opened arrives as the service's own event, after the call that showed the video.
    std::shared_ptr<VideoAd> v = shown_;
    stage_.scheduler().delay(
        0, [this, v] { emit(VideoEventType::Opened, v, ""); }, owner_);
}

bool LocalVideoService::close() {
    if (!shown_) return false;
    // After an early close, the old timer could otherwise offer the close button too soon on the
    // next video.
    stage_.scheduler().cancel(closeTimer_);
    if (HintVideoCard* c = card()) c->finish();
    // The slot is empty before Close is sent, so the handler can show another delivered video at
    // once.
    std::shared_ptr<VideoAd> v = std::move(shown_);
    shown_.reset();
    emit(VideoEventType::Close, v, "");
    return true;
}

void LocalVideoService::emit(VideoEventType type, std::shared_ptr<VideoAd> video,
                             const std::string& zone) {
    if (!handler_) return;
    VideoEvent e{type, std::move(video), zone};
    // A copy: the handler may subscribe again.
    auto h = handler_;
    h(e);
}

} // namespace game
