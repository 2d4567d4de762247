// How long a playing timeline holds still: the frame steps until the first one whose entry can
// change anything. A step enters the next frame (the last wraps to frame 1) and, as
// Clip::syncLayers does, brings every layer to that frame. It changes nothing when the frame has
// no action and, on every layer, the keyframe covering it starts no sound, is not a tween, and is
// the one the layer's item already shows (or is empty where the layer shows nothing). Anything
// else counts as a change, even where it would turn out to change nothing.
#include "clip_internals.h"

#include <limits>

namespace rt {

namespace {

/// What a layer of the clip shows now: nothing, the shapes of a keyframe, or its instance.
struct Shown {
    bool present = false;
    const Keyframe* key = nullptr;
    bool instance = false;
};

/// Entering `frame` leaves the layer as it stands.
bool layerStill(const Layer& layer, const Shown& shown, int frame) {
    const Keyframe* key = layer.at(frame);
    if (key && key->frame == frame && !key->sound.empty()) return false;
    const bool empty = !key || (key->shapes.empty() && !key->instance);
    if (empty) return !shown.present;
    if (!shown.present || shown.key != key) return false;
    if (key->instance) return shown.instance && !key->tween;
    return !shown.instance;
}

} // namespace

const std::int64_t ClipInternals::kNeverChanges = std::numeric_limits<std::int64_t>::max();

std::int64_t ClipInternals::stepsToChange(const Clip& c, std::int64_t nextStep) {
    const int total = c.totalFrames();
    if (!c.alive_ || !c.playing_ || total <= 1) return kNeverChanges;
    if (c.frame_ < 1 || c.frame_ > total) return 1;
    const auto& layers = c.cls_->layers;
    std::vector<Shown> shown(layers.size());
    for (const auto& it : c.items_) {
        if (it.layer < 0 || it.layer >= static_cast<int>(layers.size())) return 1;
        if (shown[it.layer].present) return 1; // the timeline makes one item per layer
        shown[it.layer] = {true, it.key, it.clip != nullptr};
    }
    // A clip that entered its frame since the last step sits out the next one.
    const std::int64_t wait = c.noAdvanceAt_ == nextStep ? 1 : 0;
    int frame = c.frame_;
    for (int step = 1; step <= total; ++step) {
        frame = frame >= total ? 1 : frame + 1;
        bool still = c.actions_.count(frame) == 0;
        for (std::size_t li = 0; still && li < layers.size(); ++li)
            still = layerStill(layers[li], shown[li], frame);
        if (!still) return wait + step;
    }
    return kNeverChanges; // a whole lap, back to this frame, changes nothing
}

} // namespace rt
