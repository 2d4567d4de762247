// Walks over the display tree: drawing, pointer targeting, collecting playing clips.
#include "clip_internals.h"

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

void ClipInternals::render(const Clip& c, Painter& p) {
    if (!c.visible_ || c.alpha_ <= 0) return;
    p.save();
    p.transform(c.localMatrix());
    if (c.alpha_ < 1) p.multiplyAlpha(c.alpha_);
    if (c.cls_->clipRect) p.clipRect(*c.cls_->clipRect);
    for (const auto& it : c.items_) {
        if (it.clip) render(*it.clip, p);
        else
            for (const auto& s : it.key->shapes) drawShape(s, p);
    }
    if (c.text_ && !c.text_->text.empty()) {
        const auto& t = *c.text_;
        double ax = t.box.x;
        if (t.style.align == TextAlign::Center) ax = t.box.x + t.box.w / 2;
        if (t.style.align == TextAlign::Right) ax = t.box.right();
        p.fillText(t.text, {ax, t.box.y + t.style.size}, t.style);
    }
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
