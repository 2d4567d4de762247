#include "art.h"

#include <cmath>

namespace rt {

namespace {

/// Upper bound on the segments one cubic is split into, whatever its size or the tolerance.
constexpr int kMaxCurveSegments = 1024;

double len(Point v) {
    return std::hypot(v.x, v.y);
}

/// Appends the cubic from `p0` (already in `out`) through c1, c2 to `e`, split into uniform
/// parameter steps. With M the larger second difference of the control polygon, the chord of
/// a step of 1/n strays at most 3M / (4n^2) from the curve; n is the least that meets `tol`.
void flattenCubic(Point p0, Point c1, Point c2, Point e, double tol, std::vector<Point>& out) {
    double m = std::max(len({p0.x - 2 * c1.x + c2.x, p0.y - 2 * c1.y + c2.y}),
                        len({c1.x - 2 * c2.x + e.x, c1.y - 2 * c2.y + e.y}));
    double want = std::ceil(std::sqrt(3 * m / (4 * tol)));
    int n = want >= 1 ? (want < kMaxCurveSegments ? static_cast<int>(want) : kMaxCurveSegments)
                      : 1; // NaN lands here too
    for (int i = 1; i < n; ++i) {
        double t = double(i) / n, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back(
            {a * p0.x + b * c1.x + c * c2.x + d * e.x, a * p0.y + b * c1.y + c * c2.y + d * e.y});
    }
    out.push_back(e);
}

} // namespace

Rect Path::bounds() const {
    bool any = false;
    double l = 0, t = 0, r = 0, b = 0;
    auto add = [&](Point p) {
        if (!any) {
            l = r = p.x, t = b = p.y, any = true;
            return;
        }
        l = std::min(l, p.x), t = std::min(t, p.y);
        r = std::max(r, p.x), b = std::max(b, p.y);
    };
    for (const auto& op : ops) {
        switch (op.kind) {
        case PathOp::Kind::Move:
        case PathOp::Kind::Line:
            add(op.p[0]);
            break;
        case PathOp::Kind::Curve:
            for (const auto& q : op.p)
                add(q);
            break;
        case PathOp::Kind::Close:
            break;
        }
    }
    return {l, t, r - l, b - t};
}

std::vector<std::vector<Point>> Path::flatten(double tolerance) const {
    if (!(tolerance >= 1e-6)) tolerance = 1e-6; // also catches NaN
    std::vector<std::vector<Point>> rings;
    std::vector<Point> ring;
    Point start, cur;
    auto finish = [&] {
        if (!ring.empty()) rings.push_back(std::move(ring));
        ring.clear();
    };
    // A drawing op after a close (with no move) starts a new subpath at the closed one's start.
    auto ensureOpen = [&] {
        if (ring.empty()) ring.push_back(cur);
    };
    for (const auto& op : ops) {
        switch (op.kind) {
        case PathOp::Kind::Move:
            finish();
            start = cur = op.p[0];
            ring.push_back(cur);
            break;
        case PathOp::Kind::Line:
            ensureOpen();
            cur = op.p[0];
            ring.push_back(cur);
            break;
        case PathOp::Kind::Curve:
            ensureOpen();
            flattenCubic(cur, op.p[0], op.p[1], op.p[2], tolerance, ring);
            cur = op.p[2];
            break;
        case PathOp::Kind::Close:
            finish();
            cur = start;
            break;
        }
    }
    finish();
    return rings;
}

bool Path::contains(Point p) const {
    Rect b = bounds();
    if (ops.empty() || !b.contains(p)) return false;
    int winding = 0;
    for (const auto& ring : flatten(0.25)) {
        size_t n = ring.size();
        for (size_t i = 0; i < n; ++i) {
            Point a = ring[i], c = ring[(i + 1) % n];
            double side = (c.x - a.x) * (p.y - a.y) - (p.x - a.x) * (c.y - a.y);
            if (a.y <= p.y) {
                if (c.y > p.y && side > 0) ++winding;
            } else if (c.y <= p.y && side < 0) {
                --winding;
            }
        }
    }
    return winding != 0;
}

Rect Shape::bounds() const {
    if (isText) return box;
    if (path.empty()) return {};
    Rect r = path.bounds();
    if (!stroke.none() && strokeWidth > 0) {
        double h = strokeWidth / 2;
        r = {r.x - h, r.y - h, r.w + strokeWidth, r.h + strokeWidth};
    }
    return r;
}

bool Shape::contains(Point p) const {
    return isText ? box.contains(p) : path.contains(p);
}

} // namespace rt
