// Bounds and hit tests of clips. Invisible descendants take no part; a clip's own visibility
// does not matter to its own tests (a hidden hit area still has a shape).
#include "clip.h"
#include "clip_internals.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

namespace rt {

namespace bg = boost::geometry;
using BgPoint = bg::model::d2::point_xy<double>;
using BgPolygon = bg::model::polygon<BgPoint>;

// Works in the clip's own units: each visible child's box is mapped through its local matrix and
// joined in, so a rotated child can add more area than it covers. A clip that holds nothing gives
// an empty rect.
Rect Clip::localBounds() const {
    Rect r;
    for (const auto& it : items_) {
        if (it.clip) {
            if (it.clip->visible_)
                r = r.united(it.clip->localMatrix().applyBounds(it.clip->localBounds()));
        } else {
            for (const auto& s : it.key->shapes)
                r = r.united(s.bounds());
        }
    }
    if (text_) r = r.united(text_->box);
    // Runs after the text box is joined, so the window cuts that too. Items spanning x 0 to 100
    // under a window spanning 20 to 70 leave l = 20, rr = 70 and a width of 50; a box that only
    // touches the window's edge comes out empty.
    if (cls_->clipRect && !r.empty()) { // what lies outside the window is not there
        const Rect& w = *cls_->clipRect;
        double l = std::max(r.x, w.x), t = std::max(r.y, w.y);
        double rr = std::min(r.right(), w.right()), b = std::min(r.bottom(), w.bottom());
        r = rr > l && b > t ? Rect{l, t, rr - l, b - t} : Rect{};
    }
    return r;
}

Rect Clip::boundsOnStage() const {
    return stageMatrix().applyBounds(localBounds());
}

// Compares upright stage boxes only, so two clips can meet here while their shapes stay apart;
// shapesOverlap tests the outlines.
bool Clip::hitTestObject(const Clip& other) const {
    return boundsOnStage().intersects(other.boundsOnStage());
}

bool Clip::hitTestPoint(Point stagePoint) const {
    Point p = stageToLocal(stagePoint);
    return ClipInternals::containsLocal(*this, p);
}

// `p` is in the units of `c`. The clip rect is tested first because a point outside it rules out
// the whole subtree, children and text included.
bool ClipInternals::containsLocal(const Clip& c, Point p) {
    if (c.cls_->clipRect && !c.cls_->clipRect->contains(p)) return false;
    for (const auto& it : c.items_) {
        if (it.clip) {
            if (!it.clip->visible_) continue;
            // A child's matrix maps its units to its parent's, so the inverse carries the point
            // down one level.
            Point q = it.clip->localMatrix().inverted().apply(p);
            if (containsLocal(*it.clip, q)) return true;
        } else {
            for (const auto& s : it.key->shapes)
                if (s.contains(p)) return true;
        }
    }
    return c.text_ && c.text_->box.contains(p);
}

namespace {

// The corners go round the rect in order, so that a rotated or skewed one stays a simple
// quadrilateral.
void rectPolygon(const Rect& r, const Matrix& m, std::vector<std::vector<Point>>& out) {
    out.push_back({m.apply({r.x, r.y}), m.apply({r.right(), r.y}), m.apply({r.right(), r.bottom()}),
                   m.apply({r.x, r.bottom()})});
}

} // namespace

void ClipInternals::stagePolygons(const Clip& c, const Matrix& m,
                                  std::vector<std::vector<Point>>& out) {
    for (const auto& it : c.items_) {
        if (it.clip) {
            if (it.clip->visible_) stagePolygons(*it.clip, m * it.clip->localMatrix(), out);
            continue;
        }
        for (const auto& s : it.key->shapes) {
            if (s.isText) {
                rectPolygon(s.box, m, out);
                continue;
            }
            for (auto& ring : s.path.flatten(0.5)) {
                // Fewer than three points enclose no area.
                if (ring.size() < 3) continue;
                for (auto& q : ring)
                    q = m.apply(q);
                out.push_back(std::move(ring));
            }
        }
    }
    if (c.text_) rectPolygon(c.text_->box, m, out);
}

bool Clip::shapesOverlap(const Clip& other) const {
    // Cheap rejection before any path is flattened.
    if (!boundsOnStage().intersects(other.boundsOnStage())) return false;
    std::vector<std::vector<Point>> a, b;
    ClipInternals::stagePolygons(*this, stageMatrix(), a);
    ClipInternals::stagePolygons(other, other.stageMatrix(), b);
    auto toBg = [](const std::vector<Point>& ring) {
        BgPolygon poly;
        for (auto& q : ring)
            bg::append(poly.outer(), BgPoint(q.x, q.y));
        bg::correct(poly); // closes the ring and fixes its orientation
        return poly;
    };
    auto box = [](const std::vector<Point>& ring) {
        // Reads the first point, so a ring must not be empty; stagePolygons adds none with fewer
        // than three points.
        Rect r{ring[0].x, ring[0].y, 0, 0};
        for (auto& q : ring)
            r = r.united(Rect{q.x, q.y, 1e-9, 1e-9});
        return r;
    };
    // `pb` and `bb` run in parallel: index i is the same ring of `b` as polygon and as box.
    std::vector<BgPolygon> pb;
    std::vector<Rect> bb;
    for (auto& ring : b)
        pb.push_back(toBg(ring)), bb.push_back(box(ring));
    for (auto& ring : a) {
        Rect ra = box(ring);
        BgPolygon pa;
        bool made = false;
        for (size_t i = 0; i < pb.size(); ++i) {
            if (!ra.intersects(bb[i])) continue;
            // Converted at the first box that meets, then kept for the other rings of `b`.
            if (!made) pa = toBg(ring), made = true;
            // True also when one polygon lies wholly inside the other or they merely touch.
            if (bg::intersects(pa, pb[i])) return true;
        }
    }
    return false;
}

} // namespace rt
