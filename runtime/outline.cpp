/*
 * Builds closed paths for rectangles and ellipses from lines and cubics, with kKappa placing the
 * control points of each quarter turn.
 */
#include "runtime/outline.h"

#include <algorithm>

namespace rt {

namespace {

/// Cubic control distance for a quarter circle of radius 1.
constexpr double kKappa = 0.5522847498307936;

} // namespace

Path rectOutline(double x, double y, double w, double h, double rx, double ry) {
    Path p;
    // With w 10 and rx 8 the radius becomes 5, so the two top corners meet in the middle and the
    // line between them has no length.
    rx = std::min(rx, w / 2), ry = std::min(ry, h / 2);
    if (rx <= 0 || ry <= 0) {
        p.moveTo({x, y});
        p.lineTo({x + w, y});
        p.lineTo({x + w, y + h});
        p.lineTo({x, y + h});
        p.close();
        return p;
    }
    // Insets measured from the corner: for rx 10, kx is about 4.48, which leaves the control point
    // about 5.52 from the arc's end.
    double kx = rx * (1 - kKappa), ky = ry * (1 - kKappa), R = x + w, B = y + h;
    p.moveTo({x + rx, y});
    p.lineTo({R - rx, y});
    p.curveTo({R - kx, y}, {R, y + ky}, {R, y + ry});
    p.lineTo({R, B - ry});
    p.curveTo({R, B - ky}, {R - kx, B}, {R - rx, B});
    p.lineTo({x + rx, B});
    p.curveTo({x + kx, B}, {x, B - ky}, {x, B - ry});
    p.lineTo({x, y + ry});
    p.curveTo({x, y + ky}, {x + kx, y}, {x + rx, y});
    p.close();
    return p;
}

Path ellipseOutline(double cx, double cy, double rx, double ry) {
    Path p;
    // Measured from the centre, so the factor is kKappa itself.
    double kx = rx * kKappa, ky = ry * kKappa;
    p.moveTo({cx + rx, cy});
    p.curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    p.curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    p.curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    p.curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    p.close();
    return p;
}

} // namespace rt
