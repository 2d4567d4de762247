// CairoPainter's kept pixels (rt::Painter's caches and layers) and its redraws of part of a
// picture.
#include "platform/cairo/cairo_painter.h"

#include <algorithm>
#include <cmath>

namespace {

/// A layer's side is at most this many pixels (a big phone's screen is 2532 wide).
constexpr double kMaxLayerSide = 8192;

} // namespace

cairo_surface_t* CairoPainter::devicePixels(const rt::Rect& bounds, int& x, int& y, int& w, int& h,
                                            bool toTarget) const {
    cairo_surface_t* t = cairo_get_target(cr_);
    if (bounds.empty() || cairo_surface_get_type(t) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    const double cx[] = {bounds.x, bounds.right(), bounds.x, bounds.right()};
    const double cy[] = {bounds.y, bounds.y, bounds.bottom(), bounds.bottom()};
    double l = INFINITY, top = INFINITY, r = -INFINITY, b = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        double px = cx[i], py = cy[i];
        cairo_user_to_device(cr_, &px, &py);
        l = std::min(l, px), r = std::max(r, px), top = std::min(top, py), b = std::max(b, py);
    }
    if (!std::isfinite(l) || !std::isfinite(r) || !std::isfinite(top) || !std::isfinite(b))
        return nullptr;
    // A rounding error off a pixel line must not add a row of pixels.
    l = std::floor(l + 1e-6), r = std::ceil(r - 1e-6);
    top = std::floor(top + 1e-6), b = std::ceil(b - 1e-6);
    if (toTarget) {
        const double tw = cairo_image_surface_get_width(t);
        const double th = cairo_image_surface_get_height(t);
        l = std::clamp(l, 0.0, tw), r = std::clamp(r, 0.0, tw);
        top = std::clamp(top, 0.0, th), b = std::clamp(b, 0.0, th);
    } else if (r - l > kMaxLayerSide || b - top > kMaxLayerSide || std::abs(l) > 1e6 ||
               std::abs(top) > 1e6) {
        return nullptr;
    }
    x = int(l), y = int(top), w = int(r - l), h = int(b - top);
    return w > 0 && h > 0 ? t : nullptr;
}

bool CairoPainter::beginCache(CacheKey key, const rt::Rect& bounds) {
    if (!caches_ || target_) return false;
    int x, y, w, h;
    if (!devicePixels(bounds, x, y, w, h)) return false;
    const CairoCaches::Entry* e = caches_->make(key, x, y, w, h);
    return e && enterCache(*e);
}

bool CairoPainter::reopenCache(CacheKey key) {
    if (!caches_ || target_) return false;
    const CairoCaches::Entry* e = caches_->find(key);
    if (!e || e->layer || !enterCache(*e)) return false;
    reopened_ = true;
    return true;
}

bool CairoPainter::keepTarget(CacheKey key, const rt::Rect& bounds) {
    if (!caches_ || target_) return false;
    int x, y, w, h;
    cairo_surface_t* t = devicePixels(bounds, x, y, w, h);
    const CairoCaches::Entry* e = t ? caches_->make(key, x, y, w, h) : nullptr;
    if (!e) return false;
    cairo_surface_flush(t);
    cairo_t* c = cairo_create(e->surface);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(c, t, -x, -y);
    cairo_paint(c);
    const bool ok = cairo_status(c) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(c);
    if (!ok) caches_->drop(key);
    return ok;
}

bool CairoPainter::enterCache(const CairoCaches::Entry& e) {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    m.x0 -= e.x;
    m.y0 -= e.y;
    cairo_t* c = cairo_create(e.surface);
    if (cairo_status(c) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(c);
        return false;
    }
    cairo_set_matrix(c, &m);
    cacheX_ = e.x;
    cacheY_ = e.y;
    target_ = cr_;
    cr_ = c;
    targetState_ = state_;
    targetStack_ = std::move(stack_);
    targetClips_ = std::move(clips_);
    stack_.clear();
    clips_.clear();
    state_.clips = 0;
    state_.region = -1;
    return true;
}

void CairoPainter::endCache() {
    if (!target_) return;
    for (std::size_t i = 0; i < stack_.size(); ++i)
        cairo_restore(cr_);
    cairo_destroy(cr_);
    cr_ = target_;
    target_ = nullptr;
    reopened_ = false;
    layer_ = false;
    state_ = targetState_;
    stack_ = std::move(targetStack_);
    clips_ = std::move(targetClips_);
    targetStack_.clear();
    targetClips_.clear();
}

bool CairoPainter::beginLayer(CacheKey key, const rt::Rect& bounds) {
    if (!caches_ || target_ || state_.hidden) return false;
    int x, y, w, h;
    if (!devicePixels(bounds, x, y, w, h, false)) return false;
    cairo_matrix_t drawn;
    cairo_get_matrix(cr_, &drawn);
    const CairoCaches::Entry* e = caches_->makeLayer(key, x, y, w, h, drawn);
    if (!e || !enterCache(*e)) return false;
    state_.alpha = 1;
    layer_ = true;
    return true;
}

// At the layer's begin, user point u went to its pixel drawn(u) - (x, y); now u goes to
// now(u). Its pixel q therefore goes to now(inverse(drawn)(q + (x, y))).
bool CairoPainter::drawLayer(CacheKey key, double alpha) {
    const CairoCaches::Entry* e = caches_ ? caches_->find(key) : nullptr;
    if (!e || !e->layer || cairo_get_target(cr_) == e->surface) return false;
    const double a = state_.alpha * (std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0.0);
    if (state_.hidden || !(a > 0)) return true;
    cairo_matrix_t shift, inverse = e->drawn, now, m;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return true;
    cairo_matrix_init_translate(&shift, e->x, e->y);
    cairo_get_matrix(cr_, &now);
    cairo_matrix_multiply(&m, &shift, &inverse); // shift first
    cairo_matrix_multiply(&m, &m, &now);
    constexpr double kEps = 1e-9, kPixelEps = 1e-6;
    const bool whole = std::abs(m.xx - 1) < kEps && std::abs(m.yx) < kEps &&
                       std::abs(m.xy) < kEps && std::abs(m.yy - 1) < kEps &&
                       std::abs(m.x0 - std::round(m.x0)) < kPixelEps &&
                       std::abs(m.y0 - std::round(m.y0)) < kPixelEps;
    if (whole) cairo_matrix_init_translate(&m, std::round(m.x0), std::round(m.y0));
    cairo_save(cr_);
    cairo_set_matrix(cr_, &m);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr_, e->surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_),
                             whole ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr_, a);
    cairo_restore(cr_);
    return true;
}

bool CairoPainter::hasCache(CacheKey key) const {
    return caches_ && caches_->find(key);
}

// The copy is exact: an image drawn at whole device pixels, put back at the same pixels.
bool CairoPainter::drawCache(CacheKey key) {
    const CairoCaches::Entry* e = caches_ ? caches_->find(key) : nullptr;
    if (!e || e->layer || layer_ || cairo_get_target(cr_) == e->surface) return false;
    const int x = e->x - (target_ ? cacheX_ : 0), y = e->y - (target_ ? cacheY_ : 0);
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr_, e->surface, x, y);
    cairo_rectangle(cr_, x, y, e->w, e->h);
    cairo_fill(cr_);
    cairo_restore(cr_);
    return true;
}

void CairoPainter::dropCache(CacheKey key) {
    if (caches_) caches_->drop(key);
}

// ---- part of a picture -----------------------------------------------------------------------

void CairoPainter::clipRegion(const rt::Rect& r) {
    clipRect(r);
    if (state_.hidden || (target_ && !reopened_)) return;
    int x, y, w, h;
    if (!devicePixels(r, x, y, w, h)) return;
    state_.region = int(clips_.size()) - 1;
    region_ = {x, y, w, h};
}

// Cairo strokes a path only where its clip lets it see, dropping the segments beyond. A stroke
// that crosses the region's edge would then differ near that edge from the same stroke in a
// full redraw. Drawn apart, under a clip of the rows that decide the region's pixels: the
// region and a band of twice its width and a few pixels around it (dropped segments change
// joins only further out). Gradients are drawn in bands instead (drawInBands).
bool CairoPainter::crossesRegion(const rt::Path& path, double width, PixelBox& rows) const {
    if (state_.region < 0 || (target_ && !reopened_) || !caches_ || !(width > 0)) return false;
    const rt::Rect b = path.bounds();
    const double m = width / 2 + 1;
    const rt::Rect widened{b.x - m, b.y - m, b.w + 2 * m, b.h + 2 * m};
    int x, y, w, h;
    if (!devicePixels(widened, x, y, w, h)) return false;
    const int top = region_.y, bottom = region_.y + region_.h;
    if (!(y < top || y + h > bottom)) return false;
    double dx = width, dy = 0, ex = 0, ey = width;
    cairo_user_to_device_distance(cr_, &dx, &dy);
    cairo_user_to_device_distance(cr_, &ex, &ey);
    const int band = int(std::ceil(2 * std::max(std::hypot(dx, dy), std::hypot(ex, ey)))) + 4;
    const int th = cairo_image_surface_get_height(cairo_get_target(cr_));
    rows.y = std::max(0, top - band);
    rows.h = std::min(th, bottom + band) - rows.y;
    rows.x = 0;
    rows.w = cairo_image_surface_get_width(cairo_get_target(cr_));
    return true;
}

namespace {

/// Cairo fits a gradient's arithmetic to the area it composites (it moves the gradient's
/// origin near that area's centre), so one gradient shape drawn under two different clips
/// differs by a level here and there. Every gradient is drawn in bands of this many target
/// rows, each clipped to its band: a full redraw and a redraw of part of the picture composite
/// the same bands, the same way, and a part costs only the bands it meets.
constexpr int kGradientRows = 64;

} // namespace

// A band inside the region is drawn in place; one across the region's edge is drawn apart
// under the band's clip, so that it composites as in a full redraw; one outside is skipped.
bool CairoPainter::drawInBands(const rt::Path& path, const rt::Paint& paint, double width) {
    const rt::Rect b = path.bounds();
    const double m = width / 2 + 1;
    int x, y, w, h;
    cairo_surface_t* t = devicePixels({b.x - m, b.y - m, b.w + 2 * m, b.h + 2 * m}, x, y, w, h);
    if (!t) // on an image: nothing of it shows; elsewhere it is drawn at once
        return cairo_surface_get_type(cairo_get_target(cr_)) == CAIRO_SURFACE_TYPE_IMAGE;
    const int tw = cairo_image_surface_get_width(t);
    const int offset = target_ ? cacheY_ : 0; // bands lie on the target's rows
    const bool region = state_.region >= 0 && (!target_ || reopened_) && caches_;
    const int first = (y + offset) / kGradientRows * kGradientRows - offset;
    for (int by = first; by < y + h; by += kGradientRows) {
        const PixelBox band{0, by, tw, kGradientRows};
        if (region) {
            if (by + kGradientRows <= region_.y || by >= region_.y + region_.h) continue;
            const bool inside = region_.y <= by && by + kGradientRows <= region_.y + region_.h &&
                                region_.x <= 0 && region_.x + region_.w >= tw;
            if (!inside) {
                if (!drawApart(path, paint, width, band)) return false;
                continue;
            }
        }
        cairo_save(cr_);
        cairo_matrix_t m0;
        cairo_get_matrix(cr_, &m0);
        cairo_identity_matrix(cr_);
        cairo_rectangle(cr_, band.x, band.y, band.w, band.h);
        cairo_clip(cr_);
        cairo_set_matrix(cr_, &m0);
        paintPath(path, paint, width);
        cairo_restore(cr_);
    }
    return true;
}

// Draws on a copy of the target's pixels under every clip but the region's, as a full redraw
// would, then copies the region's part back.
bool CairoPainter::drawApart(const rt::Path& path, const rt::Paint& paint, double width,
                             const PixelBox& rows) {
    cairo_surface_t* t = cairo_get_target(cr_);
    const int tw = cairo_image_surface_get_width(t), th = cairo_image_surface_get_height(t);
    cairo_surface_t* scratch = caches_->scratch(tw, th);
    if (!scratch) return false;
    // Only the region's pixels under the path (widened by the stroke and a pixel of
    // antialiasing) and inside the rows can change: those alone go to the scratch and back.
    const rt::Rect b = path.bounds();
    const double grow = width / 2 + 1;
    int px, py, pw, ph;
    if (!devicePixels({b.x - grow, b.y - grow, b.w + 2 * grow, b.h + 2 * grow}, px, py, pw, ph))
        return true;
    const int x = std::max({region_.x, px, rows.x}), y = std::max({region_.y, py, rows.y});
    const int w = std::min({region_.x + region_.w, px + pw, rows.x + rows.w}) - x;
    const int h = std::min({region_.y + region_.h, py + ph, rows.y + rows.h}) - y;
    if (w <= 0 || h <= 0) return true;
    cairo_surface_flush(t);
    cairo_t* c = cairo_create(scratch);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(c, t, 0, 0);
    cairo_rectangle(c, x, y, w, h);
    cairo_fill(c);
    cairo_set_operator(c, CAIRO_OPERATOR_OVER);
    for (std::size_t i = 0; i < state_.clips; ++i) {
        if (int(i) == state_.region) continue;
        cairo_set_matrix(c, &clips_[i].matrix);
        cairo_rectangle(c, clips_[i].rect.x, clips_[i].rect.y, clips_[i].rect.w, clips_[i].rect.h);
        cairo_clip(c);
    }
    cairo_identity_matrix(c);
    cairo_rectangle(c, rows.x, rows.y, rows.w, rows.h);
    cairo_clip(c);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    cairo_set_matrix(c, &m);
    cairo_t* own = cr_;
    cr_ = c; // the drawing helpers draw on cr_
    paintPath(path, paint, width);
    cairo_new_path(cr_);
    cr_ = own;
    cairo_destroy(c);
    cairo_surface_mark_dirty(scratch);
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr_, scratch, 0, 0);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
    cairo_restore(cr_);
    return true;
}
