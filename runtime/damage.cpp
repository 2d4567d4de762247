#include "damage.h"

#include "stage.h"

#include <cmath>
#include <limits>

namespace rt {

namespace {

const Rect kStageRect{0, 0, Stage::kWidth, Stage::kHeight};

bool finiteRect(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

Rect intersect(const Rect& a, const Rect& b) {
    double l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    double r = std::min(a.right(), b.right()), btm = std::min(a.bottom(), b.bottom());
    return r > l && btm > t ? Rect{l, t, r - l, btm - t} : Rect{};
}

/// Overlapping or touching: merging those costs no pixel that was not already drawn twice.
bool meets(const Rect& a, const Rect& b) {
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

double area(const Rect& r) {
    return r.empty() ? 0 : r.w * r.h;
}

} // namespace

double Damage::area() const {
    if (all) return double(Stage::kWidth) * Stage::kHeight;
    double sum = 0;
    for (const Rect& r : rects)
        sum += r.w * r.h;
    return sum;
}

void DamageAccumulator::add(const Rect& r) {
    if (all_ || r.empty() || !finiteRect(r)) return;
    Rect c = intersect({r.x - 1, r.y - 1, r.w + 2, r.h + 2}, kStageRect);
    if (c.empty()) return;
    for (const Rect& have : rects_)
        if (have.x <= c.x && have.y <= c.y && have.right() >= c.right() &&
            have.bottom() >= c.bottom())
            return; // already covered: the common case of a clip that moved inside its old area
    rects_.push_back(c);
    merge();
}

// Invariant after merge(): no two rects meet, at most maxRects_ remain, and `all_` is set once
// they cover more than allShare_ of the stage.
void DamageAccumulator::merge() {
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < rects_.size() && !again; ++i)
            for (size_t j = i + 1; j < rects_.size(); ++j)
                if (meets(rects_[i], rects_[j])) {
                    rects_[i] = rects_[i].united(rects_[j]);
                    rects_.erase(rects_.begin() + long(j));
                    again = true;
                    break;
                }
        if (again || int(rects_.size()) <= maxRects_) continue;
        size_t bi = 0, bj = 1;
        double best = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < rects_.size(); ++i)
            for (size_t j = i + 1; j < rects_.size(); ++j) {
                double grow = area(rects_[i].united(rects_[j])) - area(rects_[i]) - area(rects_[j]);
                if (grow < best) best = grow, bi = i, bj = j;
            }
        rects_[bi] = rects_[bi].united(rects_[bj]);
        rects_.erase(rects_.begin() + long(bj));
        again = true;
    }
    double sum = 0;
    for (const Rect& r : rects_)
        sum += area(r);
    if (sum > allShare_ * area(kStageRect)) addAll();
}

Damage DamageAccumulator::take() {
    Damage d;
    d.all = all_;
    d.rects = std::move(rects_);
    all_ = false;
    rects_.clear();
    return d;
}

PixelRect toPixels(const Rect& r, double sx, double sy, int maxW, int maxH) {
    if (r.empty() || !finiteRect(r) || !(sx > 0) || !(sy > 0)) return {};
    // The small slack keeps an edge that sits a rounding error off a pixel line on it.
    constexpr double kSlack = 1e-6;
    double l = std::floor(r.x * sx + kSlack), t = std::floor(r.y * sy + kSlack);
    double rr = std::ceil(r.right() * sx - kSlack), b = std::ceil(r.bottom() * sy - kSlack);
    l = std::clamp(l, 0.0, double(maxW)), rr = std::clamp(rr, 0.0, double(maxW));
    t = std::clamp(t, 0.0, double(maxH)), b = std::clamp(b, 0.0, double(maxH));
    if (rr <= l || b <= t) return {};
    return {int(l), int(t), int(rr - l), int(b - t)};
}

Rect toStage(const PixelRect& px, double sx, double sy) {
    if (px.empty() || !(sx > 0) || !(sy > 0)) return {};
    return {px.x / sx, px.y / sy, px.w / sx, px.h / sy};
}

} // namespace rt
