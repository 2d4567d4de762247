// Collecting damage: which stage rects changed since the last collection, from the changes the
// clips recorded (Clip::markChanged), and the stillness that chooses the backdrop's cut.
#include "clip_internals.h"

#include <cmath>

namespace rt {

namespace {

bool finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

Rect clipTo(const Rect& r, const Rect& bound) {
    if (r.empty() || !finite(r)) return {};
    double l = std::max(r.x, bound.x), t = std::max(r.y, bound.y);
    double rr = std::min(r.right(), bound.right()), b = std::min(r.bottom(), bound.bottom());
    return rr > l && b > t ? Rect{l, t, rr - l, b - t} : Rect{};
}

/// Glyphs of DejaVu Sans (regular and bold) advance at most 1.5 em per byte of UTF-8, reach at
/// most 1.25 em above and 0.5 em below the baseline, and overhang their advance by less than
/// half an em; lines are 1.25 em apart, as the painters draw them.
Rect textInk(const std::string& text, Point at, const TextStyle& st) {
    const double em = st.size;
    if (text.empty() || !(em > 0) || !std::isfinite(em)) return {};
    std::size_t lines = 1, longest = 0, run = 0;
    for (char ch : text) {
        if (ch == '\n')
            ++lines, run = 0;
        else
            longest = std::max(longest, ++run);
    }
    const double w = double(longest) * 1.5 * em + em;
    double x = at.x - em / 2;
    if (st.align == TextAlign::Center) x = at.x - w / 2;
    if (st.align == TextAlign::Right) x = at.x + em / 2 - w;
    return {x, at.y - 1.25 * em, w, double(lines - 1) * 1.25 * em + 1.75 * em};
}

Rect fieldInk(const TextField& t) {
    double ax = t.box.x;
    if (t.style.align == TextAlign::Center) ax = t.box.x + t.box.w / 2;
    if (t.style.align == TextAlign::Right) ax = t.box.right();
    return textInk(t.text, {ax, t.box.y + t.style.size}, t.style);
}

} // namespace

Rect ClipInternals::inkBounds(const Shape& s) {
    if (s.isText) return textInk(s.text, s.textAt, s.style);
    if (s.path.empty()) return {};
    Rect r = s.path.bounds();
    double h = !s.stroke.none() && s.strokeWidth > 0 ? s.strokeWidth / 2 : 0;
    return {r.x - h, r.y - h, r.w + 2 * h, r.h + 2 * h};
}

// Damage rules, for a clip reached with pending changes (or below a moved ancestor):
//  - Moved (or new): the subtree's old rect and its new one; nothing more is needed below.
//  - Redrawn: the old and new rects of its own shapes and text.
//  - Restructured: the leaving children added their own rects when they left; new children
//    arrive Moved.
// Any of these (not below a moved ancestor) is the clip's own change for the backdrop's record
// (selfSerial), and a change below for each ancestor's (subSerial). For stillness (selfMs), a
// clip changes when it looks different; children coming and going change themselves, unless
// they keep doing so (structMs, see clip_layout.cpp).
Rect ClipInternals::collect(Clip& c, const CollectFrom& from, CollectPass& pass) {
    Clip::DrawState& d = c.draw_;
    if (!from.redo && !(d.pending & Clip::DrawState::Below) && d.valid) {
        pass.changed = false;
        return d.shown;
    }
    const bool moved = (d.pending & Clip::DrawState::Moved) || !d.valid;
    const bool redrawn = d.pending & Clip::DrawState::Redrawn;
    const bool looks = moved || redrawn;
    const bool selfChange = looks || (d.pending & Clip::DrawState::Restructured);
    const Matrix m = from.parent * c.localMatrix();
    const bool shown = from.shown && c.visible_ && c.alpha_ > 0;
    Rect bound = from.bound;
    if (shown && c.cls_->clipRect) bound = clipTo(bound, m.applyBounds(*c.cls_->clipRect));

    Rect own = d.own;
    if (from.redo || moved || redrawn) {
        own = {};
        if (shown) {
            for (const auto& it : c.items_)
                if (!it.clip)
                    for (const auto& s : it.key->shapes)
                        own = own.united(clipTo(m.applyBounds(inkBounds(s)), bound));
            if (c.text_) own = own.united(clipTo(m.applyBounds(fieldInk(*c.text_)), bound));
        }
    }
    const bool top = !from.redo; // the highest clip of its change: it adds the damage
    if (top && moved && d.valid) pass.damage(d.shown, c);
    if (top && redrawn && !moved) pass.damage(d.own, c), pass.damage(own, c);

    CollectFrom below{m, bound, shown, from.redo || moved};
    bool changedBelow = false;
    Rect sub = own;
    for (auto& it : c.items_) {
        if (!it.clip) continue;
        sub = sub.united(collect(*it.clip, below, pass));
        changedBelow = changedBelow || pass.changed;
    }
    if (top && moved) pass.damage(sub, c);

    if (top && looks) {
        d.selfPrevMs = d.selfMs;
        d.selfMs = pass.nowMs;
    }
    if (top && (d.pending & Clip::DrawState::Restructured)) {
        d.structPrevMs = d.structMs;
        d.structMs = pass.nowMs;
    }
    if (top && selfChange) d.selfSerial = pass.serial;
    pass.changed = (top && selfChange) || changedBelow;
    if (pass.changed) {
        d.subMs = pass.nowMs;
        d.subSerial = pass.serial;
    }
    // The envelope gathers what a clip covered while it kept changing.
    d.envelope = pass.nowMs - d.subMs < pass.repeatMs ? d.envelope.united(sub) : sub;
    d.shown = sub;
    d.own = own;
    d.valid = true;
    d.pending = 0;
    return sub;
}

} // namespace rt
