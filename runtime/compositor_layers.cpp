// The kept layers of moving clips (compositor.h): a clip that moves, turns, grows or fades while
// its inside stays the same is drawn once into a layer and then composited each frame.
//
// Order within a frame: the paint walk offers each clip whose whole subtree it paints to
// drawFromLayer() before painting it. A clip is layered in a frame where it or an ancestor
// moved (the change was collected now), or while it floats over the backdrop, as long as its
// inside (ClipInternals::insideHash) is the one an earlier collection saw: the first frame of
// a new inside paints it directly. The composite is filtered, and even a copy at whole pixels
// composites in another order than painting does, so where it shows the picture is only close
// to a full redraw; at the first frame the clip neither moves nor floats (or is gone, or its
// inside changed) those rects are damage again and the clip is painted directly there, to
// the bit.
#include "clip_internals.h"
#include "compositor.h"
#include "compositor_support.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

bool within(const Rect& r, const Rect& outer) {
    constexpr double e = 1e-6;
    return r.x >= outer.x - e && r.y >= outer.y - e && r.right() <= outer.right() + e &&
           r.bottom() <= outer.bottom() + e;
}

bool invertible(const Matrix& m) {
    const double det = m.a * m.d - m.b * m.c;
    return std::isfinite(det) && std::abs(det) > 1e-12;
}

/// The clip's local matrix with each scale at least 1 in size: the layer of a clip smaller
/// than its own units is drawn at its own size.
Matrix drawingMatrix(const Clip& c) {
    auto grown = [](double s) { return std::abs(s) >= 1 ? s : (s < 0 ? -1.0 : 1.0); };
    return Matrix::fromTransform(c.x(), c.y(), grown(c.scaleX()), grown(c.scaleY()), c.rotation());
}

} // namespace

// It moved, or an ancestor did, in the collection made now: its place on the stage changed.
bool Compositor::movesNow(const Clip& c) const {
    for (const Clip* a = &c; a; a = a->parent())
        if (ClipInternals::drawState(*a).selfMs == nowMs_) return true;
    return false;
}

// The backdrop leaves it out, to be painted over it in every frame's damage: still or not,
// its picture is better copied while its inside holds (a close-up under the fade that opens it).
bool Compositor::floatsNow(const Clip& c) const {
    if (!built_) return false;
    for (const Layout::Float& f : layout_.floats)
        if (f.path.back() == &c) return true;
    return false;
}

// The local matrix to composite `l` under, for a clip now at `local` under `parent`: false
// when the layer does not fit (another inside, magnified beyond magnifyLimit, or not holding
// all that shows). Text is hinted to whole pixels at its size: a layer holding text may only
// move, and is put at whole device pixels, as the glyphs would be.
bool Compositor::placeLayer(const KeptLayer& l, const Matrix& parent, const Matrix& local,
                            const Rect& shown, Matrix& placed) const {
    if (!l.drawn || l.drawnInside != l.inside) return false;
    const Matrix m = parent * local;
    const Matrix r = m * l.drawnAt.inverted();
    if (std::max(std::hypot(r.a, r.b), std::hypot(r.c, r.d)) > t_.magnifyLimit ||
        !within(m.inverted().applyBounds(shown), l.bounds))
        return false;
    placed = local;
    if (!l.text) return true;
    constexpr double e = 1e-9;
    if (std::abs(r.a - 1) > e || std::abs(r.b) > e || std::abs(r.c) > e || std::abs(r.d - 1) > e)
        return false;
    const Matrix snapped{1, 0, 0, 1, std::round(r.tx * sx_) / sx_, std::round(r.ty * sy_) / sy_};
    placed = parent.inverted() * snapped * l.drawnAt;
    return true;
}

// Named and changed under settleMs ago (compositor_prepared.cpp): a close-up opening.
bool Compositor::openingNow(const Clip& c) const {
    const Clip::DrawState& d = ClipInternals::drawState(c);
    return named(c) && nowMs_ - std::max(d.selfMs, d.subMs) < t_.settleMs;
}

bool Compositor::drawFromLayer(Painter& p, const Clip& c, const Matrix& parent) {
    const Clip::DrawState& d = ClipInternals::drawState(c);
    const bool moves = movesNow(c);
    if (!p.keepsLayers() || !(sx_ > 0) || !(moves || floatsNow(c)) || d.shown.empty()) return false;
    if ((!moves && settledMs_ == nowMs_) || inMemoFloat(c)) { // painted directly this time
        auto it = layers_.find(&c);
        if (it != layers_.end() && it->second.clip.get() == &c && !it->second.approx.empty()) {
            exactDue_.push_back(it->second.approx);
            it->second.approx = {};
        }
        return false;
    }
    KeptLayer& l = layers_[&c];
    if (l.clip.get() != &c) { // new, or another clip where a gone one was
        if (!l.approx.empty()) exactDue_.push_back(l.approx);
        if (l.key) voided_.push_back(l.key);
        layerPixels_ -= l.pixels;
        l = KeptLayer{};
        l.clip = const_cast<Clip&>(c).ref();
    }
    if (l.insideSerial != collections_) {
        const std::uint64_t inside = ClipInternals::insideHash(c);
        if (inside != l.inside || l.insideSerial == 0) {
            if (l.drawn && l.drawnInside != inside) keepPrepared(l);
            l.inside = inside;
            l.insideSince = collections_;
            adoptPrepared(c, l);
        }
        l.insideSerial = collections_;
    }
    const Matrix local = c.localMatrix();
    const Matrix m = parent * local;
    auto direct = [&] { // painted directly from now on: what showed the layer is drawn again
        if (!l.approx.empty()) exactDue_.push_back(l.approx);
        l.approx = {};
        return false;
    };
    // A new inside is painted directly, for it may change again in the next frame (a scroll
    // unrolling), unless the clip is named and changed itself (a close-up opening): drawn into
    // its layer at once, its art is drawn once for the opening, not painted and then drawn
    // again. One that came with a new ancestor (a room entered) is painted as it comes.
    const bool fresh = l.insideSince == collections_ && !(l.drawn && l.drawnInside == l.inside);
    const bool opens = named(c) && d.selfMs == nowMs_;
    if ((fresh && !opens) || !invertible(m)) return direct();
    // Faded, each of its shapes is faded on its own, over those below it: one picture faded
    // whole is the same only when it is one shape.
    double alpha = c.alpha();
    for (const Clip* a = c.parent(); a; a = a->parent())
        alpha *= a->alpha();
    if (alpha < 1 && ClipInternals::drawings(c, 2) > 1) return direct();
    // A layer that does not fit two frames running (a clip sliding in from beyond the stage)
    // costs more than painting: it is painted until it fits again.
    Matrix placed;
    if (!placeLayer(l, parent, local, d.shown, placed) &&
        (l.drawnSerial + 1 == collections_ || !drawLayerPicture(p, c, parent, l) ||
         !placeLayer(l, parent, local, d.shown, placed)))
        return direct();
    p.save();
    p.transform(placed);
    const bool drew = p.drawLayer(l.key, c.alpha());
    p.restore();
    if (!drew) {
        l.drawn = false;
        return direct();
    }
    l.approx = l.approx.united(inflated(d.shown, margin_));
    return true;
}

bool Compositor::drawLayerPicture(Painter& p, const Clip& c, const Matrix& parent, KeptLayer& l) {
    const bool text = ClipInternals::holdsText(c);
    const Matrix drawLocal = text ? c.localMatrix() : drawingMatrix(c);
    const Matrix at = parent * drawLocal;
    const Clip::DrawState& d = ClipInternals::drawState(c);
    // What shows of it now, in its own units (the walk checks that what shows later is inside).
    const Rect bounds =
        (parent * c.localMatrix()).inverted().applyBounds(inflated(d.shown, 2 * margin_));
    const Rect onStage = at.applyBounds(bounds);
    const double pixels = onStage.w * onStage.h * sx_ * sy_;
    const double stagePixels = stageArea_ * sx_ * sy_;
    if (!(pixels > 0) || pixels > t_.layerShare * stagePixels) return false;
    layerPixels_ -= l.pixels;
    l.pixels = 0;
    l.drawn = false;
    if (layerPixels_ + pixels > t_.layerStages * stagePixels) { // the layers not used now go
        for (auto it = layers_.begin(); it != layers_.end();) {
            KeptLayer& o = it->second;
            if (&o == &l || o.drawnSerial == collections_ || !o.approx.empty()) {
                ++it;
                continue;
            }
            if (!keepPrepared(o) && o.key) voided_.push_back(o.key);
            layerPixels_ -= o.pixels;
            it = layers_.erase(it);
        }
        if (layerPixels_ + pixels > t_.layerStages * stagePixels) return false;
    }
    if (!l.key) l.key = newKey();
    p.save();
    p.transform(drawLocal);
    const bool began = p.beginLayer(l.key, bounds);
    if (began) {
        if (c.clipClass().clipRect) p.clipRect(*c.clipClass().clipRect);
        PaintPass whole{p};
        whole.layerHook = [&](const Clip& inner, const Matrix& innerParent) {
            return drawKeptPicture(p, inner, innerParent);
        };
        ClipInternals::paintContents(c, at, whole, 0, {});
        p.endCache();
    }
    p.restore();
    if (!began) return false;
    l.drawn = true;
    l.drawnInside = l.inside;
    l.drawnSerial = collections_;
    l.drawnAt = at;
    l.bounds = bounds;
    l.text = text;
    l.pixels = pixels;
    l.drawnFrame = c.currentFrame();
    layerPixels_ += pixels;
    return true;
}

// Inside another layer's picture (a room floated under the fade that opens its close-up), a
// named clip whose kept picture shows its inside now is composited from it, not drawn again.
// Unfaded only: a picture faded whole is not its shapes faded one by one.
bool Compositor::drawKeptPicture(Painter& p, const Clip& c, const Matrix& parent) {
    if (!named(c)) return false;
    for (const Clip* a = &c; a; a = a->parent())
        if (a->alpha() < 1) return false;
    const std::uint64_t inside = ClipInternals::insideHash(c);
    const KeptLayer* kept = nullptr;
    auto it = layers_.find(&c);
    if (it != layers_.end() && it->second.clip.get() == &c && it->second.drawn &&
        it->second.drawnInside == inside)
        kept = &it->second;
    for (auto pr = prepared_.begin(); !kept && pr != prepared_.end(); ++pr)
        if (pr->layer.clip.get() == &c && pr->layer.drawnInside == inside &&
            pr->layer.drawnFrame == c.currentFrame()) {
            pr->usedMs = nowMs_;
            kept = &pr->layer;
        }
    if (!kept) return false;
    // placeLayer compares with the inside it was drawn for: the one found now.
    KeptLayer probe = *kept;
    probe.inside = inside;
    Matrix placed;
    if (!placeLayer(probe, parent, c.localMatrix(), ClipInternals::drawState(c).shown, placed))
        return false;
    p.save();
    p.transform(placed);
    const bool drew = p.drawLayer(kept->key, c.alpha());
    p.restore();
    return drew;
}

// A float held still is shown from its layer only while other damage has it painted again
// (the fade over a close-up): the first frame with nothing else to draw draws it directly. A
// named clip keeps it until it is still, too: a frame with nothing to draw may come between
// two steps of the fade that opens it (a timer), and the exact picture costs a close-up's art.
void Compositor::settleLayers() {
    const bool idle = damage_.empty() && exactDue_.empty();
    for (const Rect& r : exactDue_)
        damage_.add(r);
    exactDue_.clear();
    for (auto it = layers_.begin(); it != layers_.end();) {
        KeptLayer& l = it->second;
        const Clip* c = l.clip.get();
        if (c && (movesNow(*c) || (floatsNow(*c) && (!idle || openingNow(*c))))) {
            ++it;
            continue;
        }
        if (!l.approx.empty()) damage_.add(l.approx);
        if (idle) settledMs_ = nowMs_; // this frame paints the still floats directly
        if (!keepPrepared(l) && l.key) voided_.push_back(l.key);
        layerPixels_ -= l.pixels;
        it = layers_.erase(it);
    }
    if (layers_.empty()) layerPixels_ = 0;
    trimPrepared();
}

void Compositor::dropLayers(Painter& p) {
    for (auto& [clip, l] : layers_)
        if (l.key) p.dropCache(l.key);
    layers_.clear();
    layerPixels_ = 0;
    for (const PreparedLayer& pr : prepared_)
        if (pr.layer.key) p.dropCache(pr.layer.key);
    prepared_.clear();
    preparedBytes_ = 0;
}

bool Compositor::layeredNear(const Rect& r) const {
    for (const Rect& due : exactDue_)
        if (due.intersects(r)) return true;
    for (const auto& [clip, l] : layers_)
        if (!l.approx.empty() && l.approx.intersects(r)) return true;
    return false;
}

bool Compositor::showsLayers() const {
    bool shown = !exactDue_.empty();
    for (const auto& [clip, l] : layers_)
        shown = shown || !l.approx.empty();
    return shown;
}

std::vector<Rect> Compositor::approximateRects() const {
    std::vector<Rect> out = exactDue_;
    for (const auto& [clip, l] : layers_)
        if (!l.approx.empty()) out.push_back(l.approx);
    return out;
}

} // namespace rt
