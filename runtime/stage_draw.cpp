// The stage's drawing: collecting damage, full and clipped renders, the backdrop cache and the
// memos of looping floats (draw_pass.h).
#include "clip_internals.h"
#include "stage.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace rt {

namespace {

const Rect kStageRect{0, 0, Stage::kWidth, Stage::kHeight};
constexpr double kStageArea = double(Stage::kWidth) * Stage::kHeight;

std::atomic<Painter::CacheKey> g_nextKey{1};

/// A backdrop that still shows the tree is checked for a better layout (clips that settled
/// since) at most this often. Redrawing it for one costs only the rects that differ, mostly.
constexpr double kRebuildMs = 250;
/// Memos are kept for floats that cover at most this share of the stage, at most kMemoStates
/// states each, and at most kMemoStages stages' worth of pixels in all.
constexpr double kMemoShare = 0.25;
constexpr std::size_t kMemoStates = 48;
constexpr double kMemoStages = 2;
constexpr std::size_t kSeenStates = 64;

void fillBlack(Painter& p, const Rect& r) {
    Path path;
    path.moveTo({r.x - 1, r.y - 1});
    path.lineTo({r.right() + 1, r.y - 1});
    path.lineTo({r.right() + 1, r.bottom() + 1});
    path.lineTo({r.x - 1, r.bottom() + 1});
    path.close();
    p.fillPath(path, Paint::solid({0, 0, 0, 1}));
}

bool meets(const Rect& a, const Rect& b) {
    return a.intersects(b);
}

Rect inflated(const Rect& r, double m) {
    return {r.x - m, r.y - m, r.w + 2 * m, r.h + 2 * m};
}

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

/// The device pixels of a w x h target that the stage rects touch at the scale (sx, sy), from
/// the top. Rects that rounding out made overlap become one where that draws no more pixels
/// than the two; the rest may share a line of pixels, drawn twice alike.
std::vector<PixelRect> pixelRectsOf(const std::vector<Rect>& rects, double sx, double sy, int w,
                                    int h) {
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

// The memos of a float that stays, with the same envelope, stay: they are pictures of the
// stage, not of the backdrop.
std::vector<Backdrop::FloatMemos> carryMemos(Backdrop& b, const Layout& layout) {
    std::vector<Backdrop::FloatMemos> memos(layout.floats.size());
    for (std::size_t i = 0; i < memos.size(); ++i) {
        const Rect& e = layout.floats[i].envelope;
        memos[i].allowed = !e.empty() && e.w * e.h <= kMemoShare * kStageArea;
        for (std::size_t j = 0; j < b.layout.floats.size(); ++j) {
            const Layout::Float& old = b.layout.floats[j];
            if (old.path != layout.floats[i].path || old.envelope.x != e.x ||
                old.envelope.y != e.y || old.envelope.w != e.w || old.envelope.h != e.h)
                continue;
            memos[i] = std::move(b.memos[j]);
            b.memos[j] = {};
        }
    }
    return memos;
}

/// The kept backdrop now shows `layout` as of collection `serial`: its clips and memos.
void adoptLayout(Backdrop& b, Layout layout, std::vector<Backdrop::FloatMemos> memos,
                 std::uint64_t serial) {
    for (const Backdrop::FloatMemos& m : b.memos) // the memos of floats that went
        for (const Backdrop::Memo& kept : m.kept)
            b.voided.push_back(kept.key);
    b.layout = std::move(layout);
    b.refs.clear();
    auto keep = [&](const ClipPath& path) {
        for (const Clip* c : path)
            b.refs.push_back(const_cast<Clip&>(*c).ref());
    };
    keep(b.layout.cut);
    for (const Layout::Float& f : b.layout.floats)
        keep(f.path);
    b.memos = std::move(memos);
    b.memoPixels = 0;
    for (const Backdrop::FloatMemos& m : b.memos)
        for (const Backdrop::Memo& kept : m.kept)
            b.memoPixels += kept.pixels;
    b.serial = serial;
    b.sinceBuild = DamageAccumulator{};
    b.built = true;
}

} // namespace

Painter::CacheKey Backdrop::newKey() {
    return g_nextKey++;
}

void Stage::collect() {
    if (!root_) return;
    const auto& d = ClipInternals::drawState(*root_);
    if (d.valid && !(d.pending & Clip::DrawState::Below)) return;
    CollectPass pass{[this](const Rect& r, const Clip& c) { addDamage(r, c); }, ++collections_,
                     nowMs_};
    ClipInternals::collect(*root_, CollectFrom{Matrix{}, kStageRect, true, false}, pass);
}

void Stage::addDamage(const Rect& r, const Clip& source) {
    damage_.add(r);
    Backdrop& b = *backdrop_;
    // A change inside a float is left out of the backdrop, and is what the float's state (and
    // so its memos) says it looks like; a change from outside that meets a float voids its memos.
    bool inFloat = false;
    for (std::size_t i = 0; i < b.layout.floats.size(); ++i) {
        const Layout::Float& f = b.layout.floats[i];
        bool own = false;
        for (const Clip* c = &source; c && !own; c = c->parent())
            own = c == f.path.back();
        inFloat = inFloat || own;
        if (own || i >= b.memos.size()) continue;
        Backdrop::FloatMemos& m = b.memos[i];
        if (!meets(r, inflated(f.envelope, b.margin))) continue;
        m.disturbedMs = nowMs_;
        for (const Backdrop::Memo& k : m.kept)
            b.voided.push_back(k.key);
        m.kept.clear();
    }
    if (b.built && !inFloat) b.sinceBuild.add(r);
}

Damage Stage::takeDamage() {
    collect();
    settleLayers();
    return damage_.take();
}

bool Stage::needsRedraw() {
    collect();
    settleLayers();
    return !damage_.empty();
}

void Stage::render(Painter& p) {
    collect();
    damage_.take();
    if (root_) ClipInternals::render(*root_, p);
}

// The damage is drawn rect by rect, each rounded out to whole device pixels.
std::vector<PixelRect> Stage::drawDamage(Painter& p, double sx, double sy, int w, int h) {
    std::vector<PixelRect> drawn;
    const Damage damage = takeDamage();
    if (damage.empty() || !(sx > 0) || !(sy > 0) || w <= 0 || h <= 0) return drawn;
    const double margin = 2 / std::min(sx, sy);
    Backdrop& b = *backdrop_;
    if (margin != b.margin || sx != b.sx || sy != b.sy || w != b.width || h != b.height) {
        dropBackdrop(p);
        dropLayers(p);
        b.margin = margin;
        b.sx = sx, b.sy = sy, b.width = w, b.height = h;
    }
    for (Painter::CacheKey k : b.voided)
        p.dropCache(k);
    b.voided.clear();
    drawn = pixelRectsOf(damage.all ? std::vector<Rect>{kStageRect} : damage.rects, sx, sy, w, h);
    for (const PixelRect& r : drawn)
        render(p, toStage(r, sx, sy));
    captureMemos(p);
    return drawn;
}

void Stage::render(Painter& p, const Rect& clip) {
    collect();
    const bool backdrop = root_ && readyBackdrop(p);
    if (backdrop) readyMemos(p);
    Backdrop& b = *backdrop_;
    p.save();
    p.clipRegion(clip);
    if (!backdrop || !p.drawCache(b.key)) {
        fillBlack(p, clip);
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
        PaintPass pass{p, PaintPass::Mode::Top, &b.layout, &clip};
        pass.floatHook = [&](const Clip& f) {
            for (std::size_t i = 0; i < b.layout.floats.size(); ++i) {
                if (b.layout.floats[i].path.back() != &f) continue;
                const Backdrop::FloatMemos& m = b.memos[i];
                for (const Backdrop::Memo& kept : m.kept)
                    if (kept.state == m.state && p.hasCache(kept.key)) {
                        memos.push_back(kept.key);
                        return true;
                    }
            }
            return false;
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

// Kept while it still shows the tree; drawn afresh as soon as it does not (a frame painted
// without it costs about as much), but not more than twice in kSettleMs, when the tree keeps
// changing under it; drawn afresh too when a better layout has waited kRebuildMs (clips that
// settled); dropped when nothing could be kept (the root itself is changing). Drawn afresh
// means: the rects where the two backdrops differ, or all of it when those are most of it.
bool Stage::readyBackdrop(Painter& p) {
    Backdrop& b = *backdrop_;
    bool valid = b.built && p.hasCache(b.key);
    for (const ClipRef& r : b.refs)
        valid = valid && r.get();
    std::vector<std::size_t> grown;
    valid = valid &&
            ClipInternals::backdropUnchanged(*root_, b.layout, b.serial, nowMs_, b.margin, grown);
    for (std::size_t i : grown) { // its memos show a smaller envelope
        for (const Backdrop::Memo& kept : b.memos[i].kept) {
            p.dropCache(kept.key);
            b.memoPixels -= kept.pixels;
        }
        b.memos[i].kept.clear();
        const Rect& e = b.layout.floats[i].envelope;
        b.memos[i].allowed = e.w * e.h <= kMemoShare * kStageArea;
    }
    if (valid && nowMs_ - std::max(b.builtMs, b.checkedMs) < kRebuildMs) return true;
    if (!valid && nowMs_ - b.earlierBuildMs < kSettleMs) return false; // it keeps changing
    Layout next = ClipInternals::layout(*root_, nowMs_, b.margin);
    if (valid && next.sameClips(b.layout)) {
        b.checkedMs = nowMs_;
        return true;
    }
    if (next.cut.size() == 1) {
        dropBackdrop(p);
        return false;
    }
    if (!redrawBackdropParts(p, next)) buildBackdrop(p, std::move(next));
    return b.built;
}

void Stage::buildBackdrop(Painter& p, Layout layout) {
    Backdrop& b = *backdrop_;
    std::vector<Backdrop::FloatMemos> memos = carryMemos(b, layout);
    dropBackdrop(p);
    b.earlierBuildMs = b.builtMs;
    b.builtMs = nowMs_;
    if (!b.key) b.key = g_nextKey++;
    if (!p.beginCache(b.key, kStageRect)) { // a painter without caches
        for (const Backdrop::FloatMemos& m : memos)
            for (const Backdrop::Memo& kept : m.kept)
                p.dropCache(kept.key);
        return;
    }
    fillBlack(p, kStageRect);
    PaintPass pass{p, PaintPass::Mode::Backdrop, &layout, nullptr};
    ClipInternals::paint(*root_, Matrix{}, pass, 0);
    p.endCache();
    adoptLayout(b, std::move(layout), std::move(memos), collections_);
}

// Outside the rects drawn again, the backdrop for `layout` is the one kept, pixel for pixel:
//  - an item in both, unchanged since the kept one was drawn, draws the same pixels; one that
//    changed (and is not inside a float of the kept layout, which leaves it out) is in
//    sinceBuild, with the rects it covered then and covers now;
//  - an item left out of one of them and not the other lies in a float that is not in both
//    (same clip, same followers): in the kept float's extent and its clip's rects now, or in
//    the new float's extent.
// The rects are whole device pixels, as in a frame's.
bool Stage::redrawBackdropParts(Painter& p, Layout& layout) {
    Backdrop& b = *backdrop_;
    if (!b.built || !p.hasCache(b.key) || !(b.sx > 0) || layout.cut != b.layout.cut) return false;
    for (const ClipRef& r : b.refs)
        if (!r.get()) return false;
    // Taken, not copied: whatever this returns, the backdrop is drawn again and sinceBuild
    // starts afresh (here or in buildBackdrop).
    const Damage since = b.sinceBuild.take();
    if (since.all) return false;
    std::vector<Rect> rects = since.rects;
    auto inOther = [](const Layout::Float& f, const Layout& other) {
        return std::find(other.floats.begin(), other.floats.end(), f) != other.floats.end();
    };
    for (const Layout::Float& f : b.layout.floats) {
        if (inOther(f, layout)) continue;
        const Clip::DrawState& d = ClipInternals::drawState(*f.path.back());
        rects.push_back(inflated(f.extent.united(d.shown).united(d.envelope), b.margin));
    }
    for (const Layout::Float& f : layout.floats)
        if (!inOther(f, b.layout)) rects.push_back(inflated(f.extent, b.margin));
    const std::vector<PixelRect> redo = pixelRectsOf(rects, b.sx, b.sy, b.width, b.height);
    long pixels = 0;
    for (const PixelRect& r : redo)
        pixels += areaOf(r);
    if (pixels > DamageAccumulator::kAllShare * b.width * b.height) return false;
    if (!p.reopenCache(b.key)) return false;
    std::vector<Backdrop::FloatMemos> memos = carryMemos(b, layout);
    for (const PixelRect& r : redo) {
        const Rect clip = toStage(r, b.sx, b.sy);
        p.save();
        p.clipRegion(clip);
        fillBlack(p, clip);
        PaintPass pass{p, PaintPass::Mode::Backdrop, &layout, &clip};
        ClipInternals::paint(*root_, Matrix{}, pass, 0);
        p.restore();
    }
    p.endCache();
    b.earlierBuildMs = b.builtMs;
    b.builtMs = nowMs_;
    adoptLayout(b, std::move(layout), std::move(memos), collections_);
    return true;
}

void Stage::dropBackdrop(Painter& p) {
    Backdrop& b = *backdrop_;
    if (b.built) p.dropCache(b.key);
    for (const Backdrop::FloatMemos& m : b.memos)
        for (const Backdrop::Memo& kept : m.kept)
            p.dropCache(kept.key);
    for (Painter::CacheKey k : b.voided)
        p.dropCache(k);
    b.voided.clear();
    b.memos.clear();
    b.memoPixels = 0;
    b.refs.clear();
    b.layout = Layout{};
    b.sinceBuild = DamageAccumulator{};
    b.built = false;
}

// A state is memoized the second time it is seen, or the first when the float is a looping
// timeline: a loop comes back to its states, a one-way movement never does and costs no memo.
void Stage::readyMemos(Painter& p) {
    Backdrop& b = *backdrop_;
    for (Painter::CacheKey k : b.voided)
        p.dropCache(k);
    b.voided.clear();
    for (std::size_t i = 0; i < b.memos.size(); ++i) {
        Backdrop::FloatMemos& m = b.memos[i];
        if (!m.allowed || m.stateSerial == collections_) continue;
        const Clip& f = *b.layout.floats[i].path.back();
        std::uint64_t state = ClipInternals::stateHash(f);
        state ^= std::uint64_t(f.parent()->childIndex(&f) + 1) * 0x9e3779b97f4a7c15ull;
        m.state = state;
        m.stateSerial = collections_;
        m.captureDue = false;
        if (std::any_of(m.kept.begin(), m.kept.end(),
                        [&](const Backdrop::Memo& k) { return k.state == state; }))
            continue;
        const bool loops = f.isPlaying() && f.totalFrames() > 1;
        if (loops || std::find(m.seen.begin(), m.seen.end(), state) != m.seen.end()) {
            m.captureDue = true;
            continue;
        }
        if (m.seen.size() >= kSeenStates) m.seen.erase(m.seen.begin());
        m.seen.push_back(state);
    }
}

void Stage::captureMemos(Painter& p) {
    Backdrop& b = *backdrop_;
    if (!b.built) return;
    const double pxPerUnit2 = 4 / (b.margin * b.margin); // device pixels per square unit
    for (std::size_t i = 0; i < b.memos.size(); ++i) {
        Backdrop::FloatMemos& m = b.memos[i];
        if (!m.captureDue || m.stateSerial != collections_) continue;
        m.captureDue = false;
        const Rect& e = b.layout.floats[i].envelope;
        const double pixels = e.w * e.h * pxPerUnit2;
        if (m.kept.size() >= kMemoStates ||
            b.memoPixels + pixels > kMemoStages * kStageArea * pxPerUnit2)
            continue;
        if (layeredNear(e)) continue; // the target there is a layer's filtered copy
        const Painter::CacheKey key = g_nextKey++;
        if (!p.keepTarget(key, e)) continue;
        m.kept.push_back({m.state, key, pixels});
        b.memoPixels += pixels;
    }
}

} // namespace rt
