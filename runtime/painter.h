// The drawing backend interface. Cairo implements it on desktop and headless, Canvas2D on the
// web. The runtime draws the display tree through it and never sees a pixel.
#pragma once

#include "art.h"

#include <cstdint>
#include <string>

namespace rt {

class Painter {
public:
    virtual ~Painter() = default;

    /// Push/pop the transform, the alpha and the clip together.
    virtual void save() = 0;
    virtual void restore() = 0;
    /// Concatenate `m` onto the current transform (m applies first).
    virtual void transform(const Matrix& m) = 0;
    /// Multiply the current alpha by `alpha` (0..1); applies to each later fill, stroke and text.
    virtual void multiplyAlpha(double alpha) = 0;
    virtual void fillPath(const Path& path, const Paint& paint) = 0;
    virtual void strokePath(const Path& path, const Paint& paint, double width) = 0;
    /// One or more lines ('\n'), first baseline at `at`, anchored there by the alignment;
    /// lines are 1.25 * size apart. The font is DejaVu Sans (Bold when style.bold).
    virtual void fillText(const std::string& utf8, Point at, const TextStyle& style) = 0;
    /// Intersect the clip with a rect in current units. A backend may put the edges of a rect
    /// that lies along the device's axes on whole device pixels (Cairo does, so that a clip's
    /// edge blends the same under any other clip: in a full redraw and in a redrawn rect).
    virtual void clipRect(const Rect& r) = 0;
    /// As clipRect, for drawing part of a picture again (`r` lies on whole device pixels):
    /// what is drawn inside must come out as it would without this clip. A backend whose
    /// drawing depends on where its clip's edges are takes care of that here.
    virtual void clipRegion(const Rect& r) { clipRect(r); }

    // ---- kept pixels ------------------------------------------------------------------------
    // A painter that draws on a target it keeps between frames may also keep pixels of its own
    // under a key, to put back later for the price of a copy. One that keeps none (the
    // defaults) refuses beginCache and has no caches, and the runtime then draws directly.
    using CacheKey = std::uint64_t;

    /// Starts drawing into the kept pixels under `key` instead of the target: the target's
    /// device pixels that `bounds` (current units) touches, rounded out to whole pixels,
    /// transparent at first, with the current transform and alpha; what `key` held before is
    /// replaced. False (and drawing stays on the target) when the painter keeps no pixels or
    /// is already drawing into a cache. Every true is followed by one endCache().
    virtual bool beginCache(CacheKey key, const Rect& bounds) {
        (void)key, (void)bounds;
        return false;
    }
    /// As beginCache, into the pixels kept under `key` as they stand (nothing is cleared), for
    /// drawing part of them again: a clipRegion inside behaves as it does on the target. False
    /// when nothing is kept under `key` or the painter is already drawing into a cache.
    virtual bool reopenCache(CacheKey key) {
        (void)key;
        return false;
    }
    /// Ends drawing into the cache; the transform, alpha and clip are the target's again.
    virtual void endCache() {}
    virtual bool hasCache(CacheKey key) const {
        (void)key;
        return false;
    }
    /// Puts the kept pixels back at the device pixels they were drawn for, replacing what is
    /// there, inside the current clip (the current transform and alpha do not apply); while
    /// drawing into another cache, into that one where the two overlap. False when nothing is
    /// kept under `key`.
    virtual bool drawCache(CacheKey key) {
        (void)key;
        return false;
    }
    virtual void dropCache(CacheKey key) { (void)key; }
    /// Keeps a copy of the target's pixels that `bounds` (current units) touches, rounded out
    /// to whole pixels, under `key` (replacing what it held). False when the painter keeps no
    /// pixels or is drawing into a cache.
    virtual bool keepTarget(CacheKey key, const Rect& bounds) {
        (void)key, (void)bounds;
        return false;
    }

    // ---- layers -----------------------------------------------------------------------------
    // A layer is a subtree's picture kept apart, in the device pixels of the transform it was
    // drawn under, and put on the target later under another transform and alpha: a moving or
    // fading clip whose inside does not change is drawn once and then only composited.

    /// Whether this painter keeps layers for its target and composites them there: a painter
    /// drawing a reference picture beside a target that keeps them says no, and the runtime
    /// then paints every clip directly, leaving what it knows of the layers as it was.
    virtual bool keepsLayers() const { return false; }
    /// Starts drawing into the layer under `key` instead of the target: transparent pixels
    /// covering `bounds` (current units) in the device pixels of the current transform,
    /// rounded out to whole pixels, with that transform, alpha 1 and no clip. The painter
    /// remembers the transform. What `key` held before is replaced. False (and drawing stays on
    /// the target) when the painter keeps no pixels or is already drawing into a cache or a
    /// layer. Every true is followed by one endCache().
    virtual bool beginLayer(CacheKey key, const Rect& bounds) {
        (void)key, (void)bounds;
        return false;
    }
    /// Composites the layer over the target (source over): a point of its picture goes where
    /// the current transform puts the point that the transform at beginLayer put there, with
    /// the current alpha times `alpha`, inside the current clip. A layer moved by whole device
    /// pixels is copied pixel for pixel; otherwise it is filtered bilinearly. False when nothing
    /// is kept under `key` (then nothing is drawn).
    virtual bool drawLayer(CacheKey key, double alpha) {
        (void)key, (void)alpha;
        return false;
    }
};

} // namespace rt
