// The prepared layers (compositor.h): the pictures of the layers of clips the game names as
// reachable with one tap, kept while those clips are not layered, for their next showing.
//
// A picture is of one inside (ClipInternals::insideHash) at one timeline frame of its clip: a
// close-up's in-room view and its zoomed view are two. It stands for the clip again only while
// the clip's inside is that one, under the matrix it was drawn for (placeLayer checks both); it
// is voided once the clip shows that frame with another inside (a dial turned), leaves the
// tree or is no longer named. What the pictures hold stays within preparedBytes: the least
// recently shown go first. Their keys are the painter's layers, dropped with voided_.
#include "clip_internals.h"
#include "compositor.h"

#include <algorithm>

namespace rt {

namespace {

constexpr double kBytesPerPixel = 4;

} // namespace

void Compositor::prepare(std::vector<ClipRef> clips) {
    named_ = std::move(clips);
    trimPrepared();
}

bool Compositor::named(const Clip& c) const {
    return std::any_of(named_.begin(), named_.end(),
                       [&](const ClipRef& r) { return r.get() == &c; });
}

bool Compositor::keepPrepared(KeptLayer& l) {
    const Clip* c = l.clip.get();
    if (!c || !named(*c) || !l.drawn || !l.key) return false;
    // A picture of the frame the clip shows, but of another inside, will not come back.
    if (c->currentFrame() == l.drawnFrame && l.inside != l.drawnInside) return false;
    const double bytes = l.pixels * kBytesPerPixel;
    if (bytes > t_.preparedBytes) return false;
    for (std::size_t i = 0; i < prepared_.size(); ++i) { // one picture a frame of the clip
        const KeptLayer& o = prepared_[i].layer;
        if (o.clip.get() == c && o.drawnFrame == l.drawnFrame) {
            voidPrepared(i);
            break;
        }
    }
    PreparedLayer kept{l, nowMs_, collections_};
    kept.layer.approx = {};
    prepared_.push_back(std::move(kept));
    preparedBytes_ += bytes;
    layerPixels_ -= l.pixels;
    l.key = 0;
    l.drawn = false;
    l.pixels = 0;
    trimPrepared();
    return true;
}

bool Compositor::adoptPrepared(const Clip& c, KeptLayer& l) {
    for (std::size_t i = 0; i < prepared_.size(); ++i) {
        KeptLayer& o = prepared_[i].layer;
        if (o.clip.get() != &c || o.drawnFrame != c.currentFrame()) continue;
        if (o.drawnInside != l.inside) { // the clip shows that frame with another inside
            voidPrepared(i);
            return false;
        }
        const double stagePixels = stageArea_ * sx_ * sy_;
        if (layerPixels_ + o.pixels > t_.layerStages * stagePixels) return false;
        if (l.key) voided_.push_back(l.key);
        layerPixels_ -= l.pixels;
        const Rect approx = l.approx;
        const std::uint64_t inside = l.inside, serial = l.insideSerial, since = l.insideSince;
        l = o;
        l.approx = approx;
        l.inside = inside, l.insideSerial = serial, l.insideSince = since;
        layerPixels_ += l.pixels;
        preparedBytes_ -= o.pixels * kBytesPerPixel;
        prepared_.erase(prepared_.begin() + long(i));
        return true;
    }
    return false;
}

void Compositor::voidPrepared(std::size_t i) {
    const KeptLayer& o = prepared_[i].layer;
    if (o.key) voided_.push_back(o.key);
    preparedBytes_ -= o.pixels * kBytesPerPixel;
    prepared_.erase(prepared_.begin() + long(i));
    if (prepared_.empty()) preparedBytes_ = 0;
}

void Compositor::trimPrepared() {
    for (std::size_t i = prepared_.size(); i-- > 0;) {
        PreparedLayer& pr = prepared_[i];
        const Clip* c = pr.layer.clip.get();
        bool keep = c && named(*c);
        if (keep && c->currentFrame() == pr.layer.drawnFrame &&
            ClipInternals::drawState(*c).subSerial > pr.checkedSerial) {
            keep = ClipInternals::insideHash(*c) == pr.layer.drawnInside;
            pr.checkedSerial = collections_;
        }
        if (!keep) voidPrepared(i);
    }
    while (preparedBytes_ > t_.preparedBytes && !prepared_.empty()) {
        auto oldest = std::min_element(
            prepared_.begin(), prepared_.end(),
            [](const PreparedLayer& a, const PreparedLayer& b) { return a.usedMs < b.usedMs; });
        voidPrepared(std::size_t(oldest - prepared_.begin()));
    }
}

} // namespace rt
