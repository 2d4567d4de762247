// The drawing backend interface. Cairo implements it on desktop and headless, Canvas2D on the
// web. The runtime draws the display tree through it and never sees a pixel.
//
// The rules every painter keeps are kept here, once: each public call checks its values and
// passes on to the backend's hook (the protected on...() members) only what would draw.
//  - A transform that is singular or not finite hides everything drawn after it until the
//    matching restore(); hidden, no transform, clip or drawing reaches the backend, and the
//    calls into kept pixels are refused.
//  - Alpha factors are clamped to [0, 1] (NaN: 0) and multiplied; at alpha 0 nothing draws.
//  - A path with a point that is not finite is dropped whole; so is an empty path, a stroke
//    whose width is not above 0 and finite, and text that is empty, placed at a point that is
//    not finite, or sized not above 0 or not finite.
//  - Colour channels and gradient stop offsets are clamped to [0, 1] (NaN: 0); a paint that
//    shows nothing (none, transparent, a gradient without stops, with a coordinate that is not
//    finite or a negative radius) draws nothing.
//  - A clip rect that is empty or not finite clips everything.
//  - An unmatched restore() is ignored, and so is an endCache() with no cache open; a cache or
//    layer is never begun inside another, never drawn into itself, and a cache never into a
//    layer.
// A backend therefore sees save/restore matched, finite invertible transforms and clean values.
#pragma once

#include "art.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt {

class Painter {
  public:
    using CacheKey = std::uint64_t;

    virtual ~Painter() = default;

    /// Push/pop the transform, the alpha and the clip together.
    void save();
    void restore();
    /// Concatenate `m` onto the current transform (m applies first).
    void transform(const Matrix& m);
    /// Multiply the current alpha by `alpha` (0..1); applies to each later fill, stroke and text.
    void multiplyAlpha(double alpha);
    void fillPath(const Path& path, const Paint& paint);
    void strokePath(const Path& path, const Paint& paint, double width);
    /// One or more lines ('\n'; a '\r' before it is dropped, a NUL ends its line), first
    /// baseline at `at`, each anchored by the alignment; lines are 1.25 * size apart. The font
    /// is DejaVu Sans (Bold when style.bold).
    void fillText(const std::string& utf8, Point at, const TextStyle& style);
    /// Intersect the clip with a rect in current units. A backend may put the edges of a rect
    /// that lies along the device's axes on whole device pixels (Cairo does, so that a clip's
    /// edge blends the same under any other clip: in a full redraw and in a redrawn rect).
    void clipRect(const Rect& r);
    /// As clipRect, for drawing part of a picture again (`r` lies on whole device pixels):
    /// what is drawn inside must come out as it would without this clip. A backend whose
    /// drawing depends on where its clip's edges are takes care of that here.
    void clipRegion(const Rect& r);

    /// The product of the alpha factors in effect, 0..1.
    double alpha() const { return state_.alpha; }
    /// A degenerate transform is in effect: nothing draws until the matching restore().
    bool hidden() const { return state_.hidden; }
    /// Number of save() calls not yet matched by restore() (inside a cache: since it began).
    std::size_t depth() const { return stack_.size(); }

    // ---- kept pixels ------------------------------------------------------------------------
    // A painter that draws on a target it keeps between frames may also keep pixels of its own
    // under a key, to put back later for the price of a copy. One that keeps none (the
    // defaults) refuses beginCache and has no caches, and the runtime then draws directly.

    /// Starts drawing into the kept pixels under `key` instead of the target: the target's
    /// device pixels that `bounds` (current units) touches, rounded out to whole pixels,
    /// transparent at first, with the current transform and alpha; what `key` held before is
    /// replaced. False (and drawing stays on the target) when the painter keeps no pixels or
    /// is already drawing into a cache. Every true is followed by one endCache().
    bool beginCache(CacheKey key, const Rect& bounds);
    /// As beginCache, into the pixels kept under `key` as they stand (nothing is cleared), for
    /// drawing part of them again: a clipRegion inside behaves as it does on the target. False
    /// when nothing is kept under `key` or the painter is already drawing into a cache.
    bool reopenCache(CacheKey key);
    /// Ends drawing into the cache; the transform, alpha and clip are the target's again.
    void endCache();
    virtual bool hasCache(CacheKey key) const {
        (void)key;
        return false;
    }
    /// Puts the kept pixels back at the device pixels they were drawn for, replacing what is
    /// there, inside the current clip (the current transform and alpha do not apply); while
    /// drawing into another cache, into that one where the two overlap. False when nothing is
    /// kept under `key`, and while drawing into that cache or into a layer.
    bool drawCache(CacheKey key);
    /// Frees what is kept under `key` (not while drawing into it).
    void dropCache(CacheKey key);
    /// Keeps a copy of the target's pixels that `bounds` (current units) touches, rounded out
    /// to whole pixels, under `key` (replacing what it held). False when the painter keeps no
    /// pixels or is drawing into a cache.
    bool keepTarget(CacheKey key, const Rect& bounds);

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
    bool beginLayer(CacheKey key, const Rect& bounds);
    /// Composites the layer over the target (source over): a point of its picture goes where
    /// the current transform puts the point that the transform at beginLayer put there, with
    /// the current alpha times `alpha`, inside the current clip. A layer moved by whole device
    /// pixels is copied pixel for pixel; otherwise it is filtered bilinearly. False when nothing
    /// is kept under `key` (then nothing is drawn); hidden or transparent, nothing is drawn and
    /// the answer is hasCache(key).
    bool drawLayer(CacheKey key, double alpha);

  protected:
    // ---- the backend's hooks --------------------------------------------------------------
    // Called only with what the rules above let through: save and restore matched, transforms
    // finite and invertible, nothing while hidden, paths with finite points, clean paints and
    // colours, text one non-empty line at a time, clip rects finite or empty ({}), cache calls
    // outside any cache. alpha() is already the new product when onAlpha() runs; the state
    // (alpha, depth) becomes the cache's once a begin hook returned true, and is still the
    // cache's while onEndCache() runs.
    virtual void onSave() = 0;
    virtual void onRestore() = 0;
    virtual void onTransform(const Matrix& m) = 0;
    /// The alpha changed to `alpha` (absolute) by a multiplyAlpha; a restore() brings back the
    /// saved one without a call.
    virtual void onAlpha(double alpha) { (void)alpha; }
    /// A fill of a paint that shows, at alpha() above 0.
    virtual void onFillPath(const Path& path, const Paint& paint) = 0;
    virtual void onStrokePath(const Path& path, const Paint& paint, double width) = 0;
    /// One line of text (no '\n', '\r' or NUL), its baseline at `at`; the colour shows.
    virtual void onFillText(const std::string& line, Point at, const TextStyle& style) = 0;
    virtual void onClipRect(const Rect& r) = 0;
    /// A region that is not empty; by default a plain clip.
    virtual void onClipRegion(const Rect& r) { onClipRect(r); }
    virtual bool onBeginCache(CacheKey key, const Rect& bounds) {
        (void)key, (void)bounds;
        return false;
    }
    virtual bool onReopenCache(CacheKey key) {
        (void)key;
        return false;
    }
    /// Closes the backend's own saves inside the cache and goes back to the target.
    virtual void onEndCache() {}
    virtual bool onDrawCache(CacheKey key) {
        (void)key;
        return false;
    }
    virtual void onDropCache(CacheKey key) { (void)key; }
    virtual bool onKeepTarget(CacheKey key, const Rect& bounds) {
        (void)key, (void)bounds;
        return false;
    }
    virtual bool onBeginLayer(CacheKey key, const Rect& bounds) {
        (void)key, (void)bounds;
        return false;
    }
    /// `alpha` is the absolute alpha to composite with, above 0.
    virtual bool onDrawLayer(CacheKey key, double alpha) {
        (void)key, (void)alpha;
        return false;
    }

    /// Hides everything from here to the matching restore() (at depth 0: all this painter
    /// draws), as a degenerate transform does: for a backend given a degenerate device scale.
    void hideAll() { state_.hidden = true; }

  private:
    struct State {
        double alpha = 1;
        bool hidden = false;
    };
    /// The cache or layer being drawn into, and the target's state to go back to.
    struct Into {
        CacheKey key;
        bool layer;
        State state;
        std::vector<State> stack;
    };
    /// Enters the cache once its hook said yes.
    void enter(CacheKey key, bool layer);

    State state_;
    std::vector<State> stack_;
    std::optional<Into> into_;
};

} // namespace rt
