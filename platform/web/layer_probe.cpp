#include "platform/web/layer_probe.h"

#include "platform/web/canvas_painter.h"

namespace {

rt::Path box(double x, double y, double w, double h) {
    rt::Path p;
    p.moveTo({x, y});
    p.lineTo({x + w, y});
    p.lineTo({x + w, y + h});
    p.lineTo({x, y + h});
    p.close();
    return p;
}

/// Edges at parts of pixels, overlapping translucent fills, a gradient and a stroke, around
/// (0, 0), within kArtBounds.
void art(rt::Painter& p) {
    p.fillPath(box(-20.3, -15.7, 30.5, 25.2), rt::Paint::solid({0.9, 0.2, 0.1, 1}));
    p.fillPath(box(-5.5, -5.5, 25, 25), rt::Paint::solid({0.1, 0.9, 0.3, 0.6}));
    rt::Paint g = rt::Paint::solid({0, 0, 0, 1});
    g.kind = rt::Paint::Kind::Linear;
    g.x0 = -20, g.y0 = 0, g.x1 = 20, g.y1 = 0;
    g.stops = {{0, {1, 1, 1, 1}}, {1, {0.2, 0.1, 0.8, 0.8}}};
    p.fillPath(box(-18, 8, 36, 9.3), g);
    p.strokePath(box(-12.2, -12.2, 24.4, 24.4), rt::Paint::solid({1, 1, 0.2, 0.9}), 1.7);
}
const rt::Rect kArtBounds{-25, -20, 50, 42};

} // namespace

bool drawLayerProbe(const LayerProbe& probe, int width, int height) {
    CanvasCaches caches{int(CanvasPainter::Target::Whole)};
    caches.fit(width, height);
    CanvasPainter p(CanvasPainter::Target::Whole, width, height, 1, 1, CanvasPainter::Start::Clear,
                    &caches);
    p.fillPath(box(0, 0, width, height / 2.0), rt::Paint::solid({0.1, 0.2, 0.6, 1}));
    p.fillPath(box(0, height / 2.0, width, height / 2.0), rt::Paint::solid({0.7, 0.6, 0.1, 1}));
    constexpr rt::Painter::CacheKey kKey = 1;
    bool ok = true;
    if (probe.layered) {
        p.save();
        p.transform(probe.drawn);
        ok = p.beginLayer(kKey, kArtBounds);
        if (ok) {
            art(p);
            p.endCache();
        }
        p.restore();
        p.save();
        p.transform(probe.shown);
        ok = ok && p.drawLayer(kKey, probe.alpha);
        p.restore();
        p.dropCache(kKey);
    } else {
        p.save();
        p.transform(probe.shown);
        p.multiplyAlpha(probe.alpha);
        art(p);
        p.restore();
    }
    p.flush();
    return ok;
}
