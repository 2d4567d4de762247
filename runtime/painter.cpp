// The rules every painter keeps (painter.h), applied before the backend's hooks.
#include "painter.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

bool finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

double clamp01(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

bool in01(double v) {
    return v >= 0 && v <= 1; // false for NaN
}

bool clean(const Color& c) {
    return in01(c.r) && in01(c.g) && in01(c.b) && in01(c.a);
}

Color clamped(const Color& c) {
    return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)};
}

bool finitePath(const Path& path) {
    for (const PathOp& op : path.ops) {
        // Only the points an operation uses are tested, so leftover values in a Close or a
        // one-point operation cannot drop the path.
        const int n = op.kind == PathOp::Kind::Curve ? 3 : op.kind == PathOp::Kind::Close ? 0 : 1;
        for (int i = 0; i < n; ++i)
            if (!finite(op.p[i])) return false;
    }
    return true;
}

bool shows(const Paint& paint) {
    if (paint.kind == Paint::Kind::Solid) return clamp01(paint.color.a) > 0;
    if (paint.kind != Paint::Kind::Linear && paint.kind != Paint::Kind::Radial) return false;
    if (paint.stops.empty()) return false;
    const double v[] = {paint.x0, paint.y0, paint.r0, paint.x1, paint.y1, paint.r1};
    if (!std::all_of(std::begin(v), std::end(v), [](double d) { return std::isfinite(d); }))
        return false;
    // The sign of the radii matters to a radial gradient only; a linear one passes with any finite
    // values.
    return paint.kind == Paint::Kind::Linear || (paint.r0 >= 0 && paint.r1 >= 0);
}

bool clean(const Paint& paint) {
    // A solid paint is judged by its colour alone and a gradient by its stops alone, so a field
    // that the kind does not use never forces a copy.
    if (paint.kind == Paint::Kind::Solid) return clean(paint.color);
    return std::all_of(paint.stops.begin(), paint.stops.end(),
                       [](const GradientStop& s) { return in01(s.offset) && clean(s.color); });
}

/// `paint` with its colours and offsets clamped (a paint already clean is passed as it is, so
/// the common case copies nothing).
Paint clamped(const Paint& paint) {
    Paint p = paint;
    p.color = clamped(p.color);
    for (GradientStop& s : p.stops) {
        s.offset = clamp01(s.offset);
        s.color = clamped(s.color);
    }
    return p;
}

} // namespace

void Painter::save() {
    stack_.push_back(state_);
    onSave();
}

void Painter::restore() {
    if (stack_.empty()) return;
    // The hook runs first, so alpha() and depth() still give the inner values while the backend
    // restores.
    onRestore();
    state_ = stack_.back();
    stack_.pop_back();
}

void Painter::transform(const Matrix& m) {
    if (state_.hidden) return;
    // An infinite or NaN a, b, c or d always makes det non-finite, so one test covers all four; tx
    // and ty are not part of it and need their own. A determinant that underflows to 0, as with a
    // scale of 1e-200 both ways, hides too.
    const double det = m.a * m.d - m.b * m.c;
    if (!std::isfinite(det) || det == 0 || !std::isfinite(m.tx) || !std::isfinite(m.ty)) {
        state_.hidden = true;
        return;
    }
    onTransform(m);
}

void Painter::multiplyAlpha(double alpha) {
    const double next = state_.alpha * clamp01(alpha);
    // A factor of 1, or any factor once the alpha is 0, changes nothing and costs no backend call.
    if (next == state_.alpha) return;
    state_.alpha = next;
    onAlpha(next);
}

void Painter::fillPath(const Path& path, const Paint& paint) {
    // The walk over every point comes last, after the cheap tests have had their chance to end the
    // call.
    if (state_.hidden || !(state_.alpha > 0) || path.empty() || !shows(paint) || !finitePath(path))
        return;
    if (clean(paint))
        onFillPath(path, paint);
    else
        onFillPath(path, clamped(paint));
}

void Painter::strokePath(const Path& path, const Paint& paint, double width) {
    if (state_.hidden || !(state_.alpha > 0) || path.empty() || !(width > 0) ||
        !std::isfinite(width) || !shows(paint) || !finitePath(path))
        return;
    if (clean(paint))
        onStrokePath(path, paint, width);
    else
        onStrokePath(path, clamped(paint), width);
}

void Painter::fillText(const std::string& utf8, Point at, const TextStyle& style) {
    if (state_.hidden || !(state_.alpha > 0) || utf8.empty() || !finite(at)) return;
    if (!(style.size > 0) || !std::isfinite(style.size) || !(clamp01(style.color.a) > 0)) return;
    TextStyle s = style;
    s.color = clamped(style.color);
    double y = at.y;
    // The bound is <= so that the last line is handled even when it is empty. Without a further
    // '\n', end is utf8.size() and start becomes one more, which ends the loop.
    for (std::size_t start = 0; start <= utf8.size();) {
        const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
        std::size_t len = end - start;
        if (len > 0 && utf8[start + len - 1] == '\r') --len;
        // The search may find a NUL in a later line, so it cuts only when it lies before this
        // line's end.
        const std::size_t nul = utf8.find('\0', start);
        if (nul != std::string::npos && nul < start + len) len = nul - start;
        if (len > 0) onFillText(utf8.substr(start, len), {at.x, y}, s);
        // Empty lines advance too: for "a\n\nb" at size 10, b is drawn 25 below a.
        y += 1.25 * style.size;
        start = end + 1;
    }
}

void Painter::clipRect(const Rect& r) {
    if (state_.hidden) return;
    // A rect that is not finite becomes the empty one, so a bad clip shows nothing instead of
    // leaving the drawing unclipped.
    onClipRect(r.empty() || !finite(r) ? Rect{} : r);
}

void Painter::clipRegion(const Rect& r) {
    if (state_.hidden) return;
    if (r.empty() || !finite(r))
        onClipRect(Rect{});
    else
        onClipRegion(r);
}

void Painter::enter(CacheKey key, bool layer) {
    // The target's saves are set aside, so depth() starts again at 0 and a stray restore() inside
    // the cache cannot pop one of them. The clear() that follows is needed because a moved-from
    // vector has no guaranteed contents.
    into_ = Into{key, layer, state_, std::move(stack_)};
    stack_.clear();
    // drawLayer applies the current alpha when compositing; keeping 0.5 here as well would show
    // the layer at 0.25.
    if (layer) state_.alpha = 1;
}

bool Painter::beginCache(CacheKey key, const Rect& bounds) {
    if (into_ || state_.hidden || bounds.empty() || !finite(bounds)) return false;
    // The hook is asked before enter(), so a refusal leaves the state and the stack as they were.
    if (!onBeginCache(key, bounds)) return false;
    enter(key, false);
    return true;
}

bool Painter::reopenCache(CacheKey key) {
    if (into_ || state_.hidden) return false;
    if (!onReopenCache(key)) return false;
    enter(key, false);
    return true;
}

void Painter::endCache() {
    if (!into_) return;
    onEndCache();
    // Replaces whatever the cache left behind, including a hidden state. Saves still open inside
    // it vanish without onRestore calls, so onEndCache has to close the backend's side of them.
    state_ = into_->state;
    stack_ = std::move(into_->stack);
    into_.reset();
}

bool Painter::drawCache(CacheKey key) {
    if (into_ && (into_->layer || into_->key == key)) return false;
    return onDrawCache(key);
}

void Painter::dropCache(CacheKey key) {
    if (into_ && into_->key == key) return;
    onDropCache(key);
}

bool Painter::keepTarget(CacheKey key, const Rect& bounds) {
    if (into_ || state_.hidden || bounds.empty() || !finite(bounds)) return false;
    // No enter() follows: this only copies pixels, drawing stays on the target and no endCache()
    // is due.
    return onKeepTarget(key, bounds);
}

bool Painter::beginLayer(CacheKey key, const Rect& bounds) {
    if (into_ || state_.hidden || bounds.empty() || !finite(bounds)) return false;
    if (!onBeginLayer(key, bounds)) return false;
    enter(key, true);
    return true;
}

bool Painter::drawLayer(CacheKey key, double alpha) {
    if (into_ && into_->key == key) return false;
    const double a = state_.alpha * clamp01(alpha);
    // Asking hasCache lets the caller tell a layer that is merely invisible now from one that is
    // missing and must be drawn again.
    if (state_.hidden || !(a > 0)) return hasCache(key);
    return onDrawLayer(key, a);
}

} // namespace rt
