/*
 * Draws the same art over a two-coloured backdrop, either into a layer under one transform that is
 * then composited under another, or directly under the second.
 */
#include "platform/web/layer_probe.h"

#include "platform/probe_art.h"
#include "platform/web/canvas_painter.h"

using probe_art::box;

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
        // A refused layer skips both the art and its endCache, while the restore still runs, so
        // saves stay balanced.
        ok = p.beginLayer(kKey, probe_art::kBounds);
        if (ok) {
            probe_art::draw(p);
            p.endCache();
        }
        p.restore();
        p.save();
        p.transform(probe.shown);
        ok = ok && p.drawLayer(kKey, probe.alpha);
        p.restore();
        // Recorded after the draw that needs the pixels and before the flush, because `caches`
        // ends with this call.
        p.dropCache(kKey);
    } else {
        p.save();
        p.transform(probe.shown);
        p.multiplyAlpha(probe.alpha);
        probe_art::draw(p);
        p.restore();
    }
    p.flush();
    return ok;
}
