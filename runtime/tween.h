// Code-driven tweens of a clip's x, y, scale on each axis, rotation and alpha.
#pragma once

#include "callback.h"
#include "clip_ref.h"
#include "ease.h"
#include "geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace rt {

class Clip;

struct TweenVars {
    std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
    /// A path through points: x and y travel along the polyline from the start position
    /// through each point in turn (a one-point path is a straight line to it). Overrides x/y.
    std::vector<Point> path;
    Ease ease = kDefaultEase;
    /// Called once when the tween ends, with the tweened clip; not called if the clip is gone
    /// or the tween was cancelled or fully overwritten.
    Callback<void(Clip&)> onComplete;
};

using TweenId = std::uint64_t;

class Tweener {
  public:
    /// Start a tween from the clip's current values. Overwrite rule: each property named here
    /// is taken away from any running tween of the same clip; a tween left with no property is
    /// dropped without its completion.
    TweenId to(Clip& clip, double seconds, TweenVars vars);
    void cancel(TweenId id);
    void cancelAllOf(const Clip& clip);
    bool running(TweenId id) const;
    bool anyRunning() const { return !tweens_.empty(); }

    /// Advance every tween by `ms`. Tweens started during this call wait for the next one.
    /// Completions run after all values are written, in start order.
    void advance(double ms);

  private:
    struct Prop {
        int which; ///< index into the property list of tween.cpp
        double from, to;
    };
    struct Tween {
        TweenId id;
        ClipRef clip;
        const Clip* key;
        double duration, elapsed;
        std::vector<Prop> props;
        std::vector<Point> path; ///< start point first, when a path is used
        bool usesPath;
        Ease ease;
        Callback<void(Clip&)> onComplete;
    };
    std::vector<Tween> tweens_;
    TweenId nextId_ = 1;
};

} // namespace rt
