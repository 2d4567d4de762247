// The small picture both painters' layer checks draw (tests/cairo/cairo_layer_test.cpp and the
// browser's test hook, platform/web/layer_probe.cpp): what a layer must reproduce.
#pragma once

#include "runtime/outline.h"
#include "runtime/painter.h"

namespace probe_art {

inline rt::Path box(double x, double y, double w, double h) {
    return rt::rectOutline(x, y, w, h, 0, 0);
}

/// Edges at parts of pixels, overlapping translucent fills, a gradient and a stroke, in units
/// around (0, 0); what it covers lies within kBounds.
inline void draw(rt::Painter& p) {
    p.fillPath(box(-20.3, -15.7, 30.5, 25.2), rt::Paint::solid({0.9, 0.2, 0.1, 1}));
    p.fillPath(box(-5.5, -5.5, 25, 25), rt::Paint::solid({0.1, 0.9, 0.3, 0.6}));
    rt::Paint g = rt::Paint::solid({0, 0, 0, 1});
    g.kind = rt::Paint::Kind::Linear;
    g.x0 = -20, g.y0 = 0, g.x1 = 20, g.y1 = 0;
    g.stops = {{0, {1, 1, 1, 1}}, {1, {0.2, 0.1, 0.8, 0.8}}};
    p.fillPath(box(-18, 8, 36, 9.3), g);
    p.strokePath(box(-12.2, -12.2, 24.4, 24.4), rt::Paint::solid({1, 1, 0.2, 0.9}), 1.7);
}
inline const rt::Rect kBounds{-25, -20, 50, 42};

} // namespace probe_art
