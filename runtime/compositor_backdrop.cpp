// The backdrop (compositor.h): the kept picture of everything still, drawn afresh or in the
// parts where it differs when the tree's layout changes.
#include "clip_internals.h"
#include "compositor.h"
#include "compositor_support.h"

#include <algorithm>

namespace rt {

// Kept while it still shows the tree; drawn afresh as soon as it does not (a frame painted
// without it costs about as much), but not more than twice in settleMs, when the tree keeps
// changing under it; drawn afresh too when a better layout has waited rebuildMs (clips that
// settled); dropped when nothing could be kept (the root itself is changing). Drawn afresh
// means: the rects where the two backdrops differ, or all of it when those are most of it.
bool Compositor::readyBackdrop(Painter& p) {
    bool valid = built_ && p.hasCache(key_);
    for (const ClipRef& r : refs_)
        valid = valid && r.get();
    std::vector<std::size_t> grown;
    valid =
        valid && ClipInternals::backdropUnchanged(*root_, layout_, serial_, layoutRules(), grown);
    for (std::size_t i : grown) { // its memos show a smaller envelope
        for (const Memo& kept : memos_[i].kept) {
            p.dropCache(kept.key);
            memoPixels_ -= kept.pixels;
        }
        memos_[i].kept.clear();
        memos_[i].allowed = memoAllowed(layout_.floats[i].envelope);
    }
    if (valid && nowMs_ - std::max(builtMs_, checkedMs_) < t_.rebuildMs) return true;
    if (!valid && nowMs_ - earlierBuildMs_ < t_.settleMs) return false; // it keeps changing
    Layout next = ClipInternals::layout(*root_, layoutRules());
    if (valid && next.sameClips(layout_)) {
        checkedMs_ = nowMs_;
        return true;
    }
    if (next.cut.size() == 1) {
        dropBackdrop(p);
        return false;
    }
    if (!redrawBackdropParts(p, next)) buildBackdrop(p, std::move(next));
    return built_;
}

void Compositor::buildBackdrop(Painter& p, Layout layout) {
    std::vector<FloatMemos> memos = carryMemos(layout);
    dropBackdrop(p);
    earlierBuildMs_ = builtMs_;
    builtMs_ = nowMs_;
    if (!key_) key_ = newKey();
    if (!p.beginCache(key_, stage_)) { // a painter without caches
        for (const FloatMemos& m : memos)
            for (const Memo& kept : m.kept)
                p.dropCache(kept.key);
        return;
    }
    paintBlack(p, stage_);
    PaintPass pass{p, PaintPass::Mode::Backdrop, &layout, nullptr};
    ClipInternals::paint(*root_, Matrix{}, pass, 0);
    p.endCache();
    adoptLayout(std::move(layout), std::move(memos));
}

// Outside the rects drawn again, the backdrop for `layout` is the one kept, pixel for pixel:
//  - an item in both, unchanged since the kept one was drawn, draws the same pixels; one that
//    changed (and is not inside a float of the kept layout, which leaves it out) is in
//    sinceBuild_, with the rects it covered then and covers now;
//  - an item left out of one of them and not the other lies in a float that is not in both
//    (same clip, same followers): in the kept float's extent and its clip's rects now, or in
//    the new float's extent.
// The rects are whole device pixels, as in a frame's.
bool Compositor::redrawBackdropParts(Painter& p, Layout& layout) {
    if (!built_ || !p.hasCache(key_) || !(sx_ > 0) || layout.cut != layout_.cut) return false;
    for (const ClipRef& r : refs_)
        if (!r.get()) return false;
    // Taken, not copied: whatever this returns, the backdrop is drawn again and sinceBuild_
    // starts afresh (here or in buildBackdrop).
    const Damage since = sinceBuild_.take();
    if (since.all) return false;
    std::vector<Rect> rects = since.rects;
    auto inOther = [](const Layout::Float& f, const Layout& other) {
        return std::find(other.floats.begin(), other.floats.end(), f) != other.floats.end();
    };
    for (const Layout::Float& f : layout_.floats) {
        if (inOther(f, layout)) continue;
        const Clip::DrawState& d = ClipInternals::drawState(*f.path.back());
        rects.push_back(inflated(f.extent.united(d.shown).united(d.envelope), margin_));
    }
    for (const Layout::Float& f : layout.floats)
        if (!inOther(f, layout_)) rects.push_back(inflated(f.extent, margin_));
    const std::vector<PixelRect> redo = pixelRectsOf(rects, sx_, sy_, width_, height_);
    long pixels = 0;
    for (const PixelRect& r : redo)
        pixels += long(r.w) * r.h;
    if (pixels > t_.allShare * width_ * height_) return false;
    if (!p.reopenCache(key_)) return false;
    std::vector<FloatMemos> memos = carryMemos(layout);
    for (const PixelRect& r : redo) {
        const Rect clip = toStage(r, sx_, sy_);
        p.save();
        p.clipRegion(clip);
        paintBlack(p, clip);
        PaintPass pass{p, PaintPass::Mode::Backdrop, &layout, &clip};
        ClipInternals::paint(*root_, Matrix{}, pass, 0);
        p.restore();
    }
    p.endCache();
    earlierBuildMs_ = builtMs_;
    builtMs_ = nowMs_;
    adoptLayout(std::move(layout), std::move(memos));
    return true;
}

void Compositor::dropBackdrop(Painter& p) {
    if (built_) p.dropCache(key_);
    for (const FloatMemos& m : memos_)
        for (const Memo& kept : m.kept)
            p.dropCache(kept.key);
    for (Painter::CacheKey k : voided_)
        p.dropCache(k);
    voided_.clear();
    memos_.clear();
    memoPixels_ = 0;
    refs_.clear();
    layout_ = Layout{};
    sinceBuild_.clear();
    built_ = false;
}

void Compositor::adoptLayout(Layout layout, std::vector<FloatMemos> memos) {
    for (const FloatMemos& m : memos_) // the memos of floats that went
        for (const Memo& kept : m.kept)
            voided_.push_back(kept.key);
    layout_ = std::move(layout);
    refs_.clear();
    auto keep = [&](const ClipPath& path) {
        for (const Clip* c : path)
            refs_.push_back(const_cast<Clip&>(*c).ref());
    };
    keep(layout_.cut);
    for (const Layout::Float& f : layout_.floats)
        keep(f.path);
    memos_ = std::move(memos);
    memoPixels_ = 0;
    for (const FloatMemos& m : memos_)
        for (const Memo& kept : m.kept)
            memoPixels_ += kept.pixels;
    serial_ = collections_;
    sinceBuild_.clear();
    built_ = true;
}

} // namespace rt
