// Walks over the display tree: painting, pointer targeting, collecting playing clips.
#include "clip_internals.h"

#include <algorithm>

namespace rt {

namespace {

void drawShape(const Shape& s, Painter& p) {
    if (s.isText) { // a solid fill colours the text; otherwise the style's colour does
        TextStyle st = s.style;
        if (s.fill.kind == Paint::Kind::Solid) st.color = s.fill.color;
        p.fillText(s.text, s.textAt, st);
        return;
    }
    if (!s.fill.none()) p.fillPath(s.path, s.fill);
    if (!s.stroke.none() && s.strokeWidth > 0) p.strokePath(s.path, s.stroke, s.strokeWidth);
}

} // namespace

bool ClipInternals::holdsText(const Clip& c) {
    if (c.text_ && !c.text_->text.empty()) return true;
    for (const auto& it : c.items_) {
        if (it.clip ? it.clip->visible_ && holdsText(*it.clip)
                    : std::any_of(it.key->shapes.begin(), it.key->shapes.end(),
                                  [](const Shape& s) { return s.isText; }))
            return true;
    }
    return false;
}

int ClipInternals::drawings(const Clip& c, int most) {
    int n = c.text_ && !c.text_->text.empty() ? 1 : 0;
    for (const auto& it : c.items_) {
        if (n >= most) break;
        if (!it.clip)
            n += int(it.key->shapes.size());
        else if (it.clip->visible_ && it.clip->alpha_ > 0)
            n += drawings(*it.clip, most - n);
    }
    return std::min(n, most);
}

void ClipInternals::render(const Clip& c, Painter& p) {
    PaintPass pass{p};
    paint(c, Matrix{}, pass, 0);
}

void ClipInternals::paintContents(const Clip& c, const Matrix& m, PaintPass& pass,
                                  std::size_t depth, const std::vector<int>& followers) {
    using Mode = PaintPass::Mode;
    Painter& p = pass.painter;
    // Own items: always in Full and Backdrop; in Top after the cut or inside a float; in Only
    // inside the subtree. Checked per item, as the cut may be reached between two of them.
    auto own = [&] {
        switch (pass.mode) {
        case Mode::Full:
        case Mode::Backdrop:
            return true;
        case Mode::Top:
            return pass.drawing || pass.inFloat > 0;
        case Mode::Only:
            return pass.drawing;
        }
        return false;
    };
    for (std::size_t k = 0; k < c.items_.size(); ++k) {
        const auto& it = c.items_[k];
        // A float's followers are left out of the backdrop and go on top in their place.
        const bool follower = std::count(followers.begin(), followers.end(), int(k)) != 0;
        if (follower && pass.mode == Mode::Backdrop) continue;
        if (follower && pass.mode == Mode::Top) ++pass.inFloat;
        if (it.clip) {
            paint(*it.clip, m, pass, depth + 1);
        } else if (own()) {
            for (const auto& s : it.key->shapes)
                if (!pass.cull || m.applyBounds(inkBounds(s)).intersects(*pass.cull))
                    drawShape(s, p);
        }
        if (follower && pass.mode == Mode::Top) --pass.inFloat;
        if (pass.stopped) break;
    }
    if (!pass.stopped && own() && c.text_ && !c.text_->text.empty()) {
        const auto& t = *c.text_;
        double ax = t.box.x;
        if (t.style.align == TextAlign::Center) ax = t.box.x + t.box.w / 2;
        if (t.style.align == TextAlign::Right) ax = t.box.right();
        p.fillText(t.text, {ax, t.box.y + t.style.size}, t.style);
    }
}

// Culling uses the rects of the last collection, so a culled paint must follow one. A subtree
// passed over (hidden, culled) that holds the cut counts as reaching it.
void ClipInternals::paint(const Clip& c, const Matrix& parent, PaintPass& pass, std::size_t depth) {
    using Mode = PaintPass::Mode;
    if (pass.stopped) return;
    auto at = [&](const ClipPath& path) { return depth < path.size() && path[depth] == &c; };
    bool isCut = false, holdsCut = false, isFloat = false, open = false, isOnly = false;
    std::vector<int> followers; // of the floats among this clip's items
    if (pass.mode == Mode::Only) {
        if (!pass.drawing) {
            if (!at(*pass.only)) return;
            isOnly = depth + 1 == pass.only->size();
        }
    } else if (pass.layout && pass.inFloat == 0 && !pass.drawing) {
        holdsCut = at(pass.layout->cut);
        isCut = holdsCut && depth + 1 == pass.layout->cut.size();
        for (const Layout::Float& f : pass.layout->floats) {
            if (!at(f.path)) continue;
            (depth + 1 == f.path.size() ? isFloat : open) = true;
            for (const auto& [level, k] : f.followers)
                if (std::size_t(level) == depth) followers.push_back(k);
        }
        open = open || (holdsCut && !isCut);
    }
    if (pass.mode == Mode::Backdrop && (isCut || isFloat)) {
        pass.stopped = isCut; // a float is left out; at the cut the backdrop ends
        return;
    }
    if (pass.mode == Mode::Top) {
        if (isCut)
            pass.drawing = true;
        else if (!pass.drawing && pass.inFloat == 0 && !isFloat && !open)
            return; // backdrop's
    }
    if (!c.visible_ || c.alpha_ <= 0 || (pass.cull && !c.draw_.shown.intersects(*pass.cull))) {
        if (holdsCut && pass.mode == Mode::Top) pass.drawing = true;
        if ((holdsCut && pass.mode == Mode::Backdrop) || isOnly) pass.stopped = true;
        return;
    }
    if (isFloat && pass.mode == Mode::Top && pass.floatHook && pass.floatHook(c)) return;
    // A clip whose whole subtree this pass paints may come from its layer instead.
    const bool whole = pass.mode == Mode::Full ||
                       (pass.mode == Mode::Top && (pass.drawing || pass.inFloat > 0 || isFloat));
    if (pass.layerHook && c.parent_ && whole && !holdsCut && !open && pass.layerHook(c, parent))
        return;

    const Matrix m = parent * c.localMatrix();
    Painter& p = pass.painter;
    p.save();
    p.transform(c.localMatrix());
    if (c.alpha_ < 1) p.multiplyAlpha(c.alpha_);
    if (c.cls_->clipRect) p.clipRect(*c.cls_->clipRect);
    if (isFloat) ++pass.inFloat;
    if (isOnly) pass.drawing = true;
    paintContents(c, m, pass, depth, followers);
    if (isFloat) --pass.inFloat;
    if (isOnly) pass.drawing = false, pass.stopped = true;
    p.restore();
}

// Pointer rules: an invisible clip and its subtree are transparent. With mouseChildren off the
// clip takes every hit of its subtree (if mouseEnabled) or lets it through. Otherwise items are
// tried from the top; a clip's own shapes hit it only while it is mouseEnabled, so a clip that
// is not lets the pointer through to what lies below.
Clip* ClipInternals::pointerTarget(Clip& c, Point sp) {
    if (!c.visible_) return nullptr;
    if (c.cls_->clipRect && !c.cls_->clipRect->contains(c.stageToLocal(sp))) return nullptr;
    if (!c.mouseChildren_) return c.mouseEnabled_ && c.hitTestPoint(sp) ? &c : nullptr;
    Point local;
    bool haveLocal = false;
    for (auto it = c.items_.rbegin(); it != c.items_.rend(); ++it) {
        if (it->clip) {
            if (Clip* t = pointerTarget(*it->clip, sp)) return t;
            continue;
        }
        if (!c.mouseEnabled_) continue;
        if (!haveLocal) local = c.stageToLocal(sp), haveLocal = true;
        for (const auto& s : it->key->shapes)
            if (s.contains(local)) return &c;
    }
    if (c.text_ && c.mouseEnabled_) {
        if (!haveLocal) local = c.stageToLocal(sp);
        if (c.text_->box.contains(local)) return &c;
    }
    return nullptr;
}

void ClipInternals::collectPlaying(Clip& c, std::vector<ClipRef>& out) {
    if (c.playing_ && c.totalFrames() > 1) out.push_back(c.ref());
    for (auto& it : c.items_)
        if (it.clip) collectPlaying(*it.clip, out);
}

} // namespace rt
