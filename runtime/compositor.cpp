// The compositor's entries: collecting damage, full and clipped renders, a frame of the damage
// in damage-sized rects (compositor.h).
#include "compositor.h"

#include "clip_internals.h"
#include "compositor_support.h"

#include <algorithm>
#include <atomic>

namespace rt {

namespace {

std::atomic<Painter::CacheKey> g_nextKey{1};

long areaOf(const PixelRect& r) {
    return long(r.w) * r.h;
}

PixelRect unionOf(const PixelRect& a, const PixelRect& b) {
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool meets(const Rect& a, const Rect& b) {
    return a.intersects(b);
}

} // namespace

Compositor::Compositor(const Rect& stage, const CompositorTunables& tunables)
    : t_(tunables), stage_(stage), stageArea_(stage.w * stage.h),
      damage_(tunables.maxDamageRects, tunables.allShare),
      sinceBuild_(tunables.maxDamageRects, tunables.allShare), margin_(tunables.marginPixels) {
    damage_.addAll();
}

Painter::CacheKey Compositor::newKey() {
    return g_nextKey++;
}

LayoutRules Compositor::layoutRules() const {
    return {nowMs_, margin_, t_.settleMs, t_.repeatMs, t_.largeShare * stageArea_};
}

void Compositor::collect() {
    if (!root_) return;
    const auto& d = ClipInternals::drawState(*root_);
    if (d.valid && !(d.pending & Clip::DrawState::Below)) return;
    CollectPass pass{[this](const Rect& r, const Clip& c) { addDamage(r, c, nowMs_); },
                     ++collections_, nowMs_, t_.repeatMs};
    ClipInternals::collect(*root_, CollectFrom{Matrix{}, stage_, true, false}, pass);
}

void Compositor::addDamage(const Rect& r, const Clip& source, double nowMs) {
    damage_.add(r);
    // A change inside a float is left out of the backdrop, and is what the float's state (and
    // so its memos) says it looks like; a change from outside that meets a float voids its memos.
    bool inFloat = false;
    for (std::size_t i = 0; i < layout_.floats.size(); ++i) {
        const Layout::Float& f = layout_.floats[i];
        bool own = false;
        for (const Clip* c = &source; c && !own; c = c->parent())
            own = c == f.path.back();
        inFloat = inFloat || own;
        if (own || i >= memos_.size()) continue;
        FloatMemos& m = memos_[i];
        if (!meets(r, inflated(f.envelope, margin_))) continue;
        m.disturbedMs = nowMs;
        for (const Memo& k : m.kept)
            voided_.push_back(k.key);
        m.kept.clear();
    }
    if (built_ && !inFloat) sinceBuild_.add(r);
}

Damage Compositor::takeDamage(Clip* root, double nowMs) {
    root_ = root, nowMs_ = nowMs;
    collect();
    settleLayers();
    return damage_.take();
}

bool Compositor::needsRedraw(Clip* root, double nowMs) {
    root_ = root, nowMs_ = nowMs;
    collect();
    settleLayers();
    return !damage_.empty();
}

void Compositor::render(Clip* root, double nowMs, Painter& p) {
    root_ = root, nowMs_ = nowMs;
    collect();
    damage_.take();
    if (root_) ClipInternals::render(*root_, p);
}

// The damage is drawn rect by rect, each rounded out to whole device pixels.
std::vector<PixelRect> Compositor::drawDamage(Clip* root, double nowMs, Painter& p, double sx,
                                              double sy, int w, int h) {
    std::vector<PixelRect> drawn;
    const Damage damage = takeDamage(root, nowMs);
    if (damage.empty() || !(sx > 0) || !(sy > 0) || w <= 0 || h <= 0) return drawn;
    const double margin = t_.marginPixels / std::min(sx, sy);
    if (margin != margin_ || sx != sx_ || sy != sy_ || w != width_ || h != height_) {
        dropBackdrop(p);
        dropLayers(p);
        margin_ = margin;
        sx_ = sx, sy_ = sy, width_ = w, height_ = h;
    }
    for (Painter::CacheKey k : voided_)
        p.dropCache(k);
    voided_.clear();
    drawn = pixelRectsOf(damage.all ? std::vector<Rect>{stage_} : damage.rects, sx, sy, w, h);
    for (const PixelRect& r : drawn)
        render(root, nowMs, p, toStage(r, sx, sy));
    captureMemos(p);
    return drawn;
}

void Compositor::render(Clip* root, double nowMs, Painter& p, const Rect& clip) {
    root_ = root, nowMs_ = nowMs;
    collect();
    const bool backdrop = root_ && readyBackdrop(p);
    if (backdrop) readyMemos(p);
    p.save();
    p.clipRegion(clip);
    if (!backdrop || !p.drawCache(key_)) {
        paintBlack(p, clip);
        if (root_) {
            PaintPass pass{p, PaintPass::Mode::Full, nullptr, &clip};
            pass.layerHook = [&](const Clip& c, const Matrix& parent) {
                return drawFromLayer(p, c, parent);
            };
            ClipInternals::paint(*root_, Matrix{}, pass, 0);
        }
    } else {
        // A float with a memo of its state is not painted; its memo, the finished picture of
        // its envelope, goes over everything once the rest is painted.
        std::vector<Painter::CacheKey> memos;
        PaintPass pass{p, PaintPass::Mode::Top, &layout_, &clip};
        pass.floatHook = [&](const Clip& f) {
            const Painter::CacheKey key = memoOf(f, p);
            if (key) memos.push_back(key);
            return key != 0;
        };
        pass.layerHook = [&](const Clip& c, const Matrix& parent) {
            return drawFromLayer(p, c, parent);
        };
        ClipInternals::paint(*root_, Matrix{}, pass, 0);
        for (Painter::CacheKey key : memos)
            p.drawCache(key);
    }
    p.restore();
}

// Rects that rounding out made overlap become one where that draws no more pixels than the
// two; the rest may share a line of pixels, drawn twice alike. From the top, then the left.
std::vector<PixelRect> Compositor::pixelRectsOf(const std::vector<Rect>& rects, double sx,
                                                double sy, int w, int h) const {
    std::vector<PixelRect> out;
    for (const Rect& r : rects) {
        const PixelRect px = toPixels(r, sx, sy, w, h);
        if (!px.empty()) out.push_back(px);
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < out.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < out.size() && !merged; ++j) {
                const PixelRect u = unionOf(out[i], out[j]);
                if (!overlap(out[i], out[j]) || areaOf(u) > areaOf(out[i]) + areaOf(out[j]))
                    continue;
                out[i] = u;
                out.erase(out.begin() + long(j));
                merged = true;
            }
    }
    std::sort(out.begin(), out.end(), [](const PixelRect& a, const PixelRect& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    return out;
}

} // namespace rt
