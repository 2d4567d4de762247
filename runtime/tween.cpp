#include "tween.h"

#include "clip.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// The order must match the wanted array in to(), whose loop index is stored as Prop::which.
enum Which { X, Y, SX, SY, ROT, ALPHA };

double get(const Clip& c, int w) {
    switch (w) {
    case X:
        return c.x();
    case Y:
        return c.y();
    case SX:
        return c.scaleX();
    case SY:
        return c.scaleY();
    case ROT:
        return c.rotation();
    default:
        return c.alpha();
    }
}

void set(Clip& c, int w, double v) {
    switch (w) {
    case X:
        c.setX(v);
        break;
    case Y:
        c.setY(v);
        break;
    case SX:
        c.setScaleX(v);
        break;
    case SY:
        c.setScaleY(v);
        break;
    case ROT:
        c.setRotation(v);
        break;
    default:
        c.setAlpha(v);
        break;
    }
}

/// Position at eased progress e along a polyline, by length.
Point along(const std::vector<Point>& pts, double e) {
    double total = 0;
    for (size_t i = 1; i < pts.size(); ++i)
        total += std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    // With all points in one place there is no length to divide, so the end point stands for any
    // progress.
    if (total <= 0) return pts.back();
    double want = e * total;
    for (size_t i = 1; i < pts.size(); ++i) {
        double seg = std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
        // For points (0,0), (30,0), (30,10) and e = 0.875, want is 35: the first segment uses up
        // 30, and 5 of 10 gives (30,5). The last segment takes whatever is left, so e above 1 runs
        // on beyond the end.
        if (want <= seg || i + 1 == pts.size()) {
            double t = seg > 0 ? want / seg : 1;
            return {pts[i - 1].x + (pts[i].x - pts[i - 1].x) * t,
                    pts[i - 1].y + (pts[i].y - pts[i - 1].y) * t};
        }
        want -= seg;
    }
    return pts.back();
}

} // namespace

TweenId Tweener::to(Clip& clip, double seconds, TweenVars vars) {
    Tween t;
    t.id = nextId_++;
    t.clip = clip.ref();
    t.key = &clip;
    t.duration = std::max(0.0, seconds * 1000.0);
    t.elapsed = 0;
    t.ease = vars.ease;
    t.onComplete = std::move(vars.onComplete);
    t.usesPath = !vars.path.empty();
    if (t.usesPath) {
        t.path.push_back({clip.x(), clip.y()});
        t.path.insert(t.path.end(), vars.path.begin(), vars.path.end());
    }
    const std::optional<double>* wanted[] = {&vars.x,      &vars.y,        &vars.scaleX,
                                             &vars.scaleY, &vars.rotation, &vars.alpha};
    for (int w = 0; w < 6; ++w) {
        if ((w == X || w == Y) && t.usesPath) continue;
        if (*wanted[w]) t.props.push_back({w, get(clip, w), **wanted[w]});
    }
    // Overwrite: this tween takes its properties away from the clip's running tweens.
    std::vector<int> taken;
    for (auto& p : t.props)
        taken.push_back(p.which);
    if (t.usesPath) taken.push_back(X), taken.push_back(Y);
    for (auto& o : tweens_) {
        if (o.key != &clip) continue;
        std::erase_if(o.props, [&](const Prop& p) {
            return std::find(taken.begin(), taken.end(), p.which) != taken.end();
        });
        if (o.usesPath && std::find(taken.begin(), taken.end(), X) != taken.end())
            o.usesPath = false;
    }
    std::erase_if(tweens_,
                  [&](const Tween& o) { return o.key == &clip && o.props.empty() && !o.usesPath; });
    TweenId id = t.id;
    tweens_.push_back(std::move(t));
    return id;
}

void Tweener::cancel(TweenId id) {
    std::erase_if(tweens_, [id](const Tween& t) { return t.id == id; });
}

void Tweener::cancelAllOf(const Clip& clip) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.key == &clip; });
}

bool Tweener::running(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [id](const Tween& t) { return t.id == id; });
}

void Tweener::advance(double ms) {
    TweenId limit = nextId_;
    struct Done {
        ClipRef clip;
        Callback<void(Clip&)> fn;
    };
    std::vector<Done> done;
    for (auto it = tweens_.begin(); it != tweens_.end();) {
        Clip* c = it->clip.get();
        if (!c) {
            it = tweens_.erase(it);
            continue;
        }
        if (it->id >= limit) {
            ++it;
            continue;
        }
        it->elapsed += ms;
        double t = it->duration <= 0 ? 1 : std::min(1.0, it->elapsed / it->duration);
        double e = applyEase(it->ease, t);
        for (auto& p : it->props)
            set(*c, p.which, t >= 1 ? p.to : p.from + (p.to - p.from) * e);
        if (it->usesPath) {
            Point q = t >= 1 ? it->path.back() : along(it->path, e);
            c->setPosition(q.x, q.y);
        }
        if (t >= 1) {
            if (it->onComplete) done.push_back({it->clip, std::move(it->onComplete)});
            it = tweens_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& d : done)
        if (Clip* c = d.clip.get()) d.fn(*c);
}

} // namespace rt
