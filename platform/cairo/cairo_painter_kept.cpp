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

bool CairoPainter::onBeginCache(CacheKey key, const rt::Rect& bounds) {
    if (!caches_) return false;
    int x, y, w, h;
    if (!devicePixels(bounds, x, y, w, h)) return false;
    const CairoCaches::Entry* e = caches_->make(key, x, y, w, h);
    return e && enterCache(*e);
}

bool CairoPainter::onReopenCache(CacheKey key) {
    if (!caches_) return false;
    const CairoCaches::Entry* e = caches_->find(key);
    if (!e || e->layer || !enterCache(*e)) return false;
    reopened_ = true;
    return true;
}

bool CairoPainter::onKeepTarget(CacheKey key, const rt::Rect& bounds) {
    if (!caches_) return false;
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

void CairoPainter::onEndCache() {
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

bool CairoPainter::onBeginLayer(CacheKey key, const rt::Rect& bounds) {
    if (!caches_) return false;
    int x, y, w, h;
    if (!devicePixels(bounds, x, y, w, h, false)) return false;
    cairo_matrix_t drawn;
    cairo_get_matrix(cr_, &drawn);
    const CairoCaches::Entry* e = caches_->makeLayer(key, x, y, w, h, drawn);
    if (!e || !enterCache(*e)) return false;
    layer_ = true;
    return true;
}

// At the layer's begin, user point u went to its pixel drawn(u) - (x, y); now u goes to
// now(u). Its pixel q therefore goes to now(inverse(drawn)(q + (x, y))).
bool CairoPainter::onDrawLayer(CacheKey key, double a) {
    const CairoCaches::Entry* e = caches_ ? caches_->find(key) : nullptr;
    if (!e || !e->layer) return false;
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
    // Bilinear, shrunk too: a layer shows while its clip moves, and is drawn directly once it
    // stops; Cairo's better filters convolve the whole picture (ten times the cost at 0.75x).
    cairo_pattern_set_filter(cairo_get_source(cr_),
                             whole ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr_, a);
    cairo_restore(cr_);
    return true;
}

bool CairoPainter::hasCache(CacheKey key) const {
    return caches_ && caches_->find(key);
}

// The copy is exact: an image drawn at whole device pixels, put back at the same pixels.
bool CairoPainter::onDrawCache(CacheKey key) {
    const CairoCaches::Entry* e = caches_ ? caches_->find(key) : nullptr;
    if (!e || e->layer) return false;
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

void CairoPainter::onDropCache(CacheKey key) {
    if (caches_) caches_->drop(key);
}

// ---- part of a picture -----------------------------------------------------------------------

void CairoPainter::onClipRegion(const rt::Rect& r) {
    onClipRect(r);
    if (target_ && !reopened_) return;
    int x, y, w, h;
    if (!devicePixels(r, x, y, w, h)) return;
    state_.region = int(clips_.size()) - 1;
    region_ = {x, y, w, h};
}

bool CairoPainter::inRegion() const {
    return state_.region >= 0 && (!target_ || reopened_) && caches_;
}

bool CairoPainter::shapePixels(const rt::Path& path, double width, PixelBox& box) const {
    const rt::Rect b = path.bounds();
    const double m = width / 2 + 1;
    return devicePixels({b.x - m, b.y - m, b.w + 2 * m, b.h + 2 * m}, box.x, box.y, box.w, box.h);
}

// Clip rects along the device's axes lie on whole pixels as boxes; the others are outlines.
bool CairoPainter::slantedClipColumns(int& left, int& right) const {
    bool any = false;
    const int tw = cairo_image_surface_get_width(cairo_get_target(cr_));
    for (std::size_t i = 0; i < state_.clips; ++i) {
        const cairo_matrix_t& m = clips_[i].matrix;
        if (m.xy == 0 && m.yx == 0) continue;
        const rt::Rect& r = clips_[i].rect;
        const double cx[] = {r.x, r.right(), r.x, r.right()};
        const double cy[] = {r.y, r.y, r.bottom(), r.bottom()};
        double l = INFINITY, h = -INFINITY;
        for (int k = 0; k < 4; ++k) {
            double px = cx[k], py = cy[k];
            cairo_matrix_transform_point(&m, &px, &py);
            l = std::min(l, px), h = std::max(h, px);
        }
        if (!std::isfinite(l) || !std::isfinite(h)) continue;
        const int a = int(std::clamp(std::floor(l) - 1, 0.0, double(tw)));
        const int b = int(std::clamp(std::ceil(h) + 1, 0.0, double(tw)));
        left = any ? std::min(left, a) : a;
        right = any ? std::max(right, b) : b;
        any = true;
    }
    return any;
}

bool CairoPainter::rectilinear(const rt::Path& path) const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    if (m.xy != 0 || m.yx != 0) return false;
    rt::Point start{}, at{};
    for (const rt::PathOp& op : path.ops) {
        switch (op.kind) {
        case rt::PathOp::Kind::Move:
            start = at = op.p[0];
            break;
        case rt::PathOp::Kind::Line:
            if (op.p[0].x != at.x && op.p[0].y != at.y) return false;
            at = op.p[0];
            break;
        case rt::PathOp::Kind::Curve:
            return false;
        case rt::PathOp::Kind::Close:
            if (start.x != at.x && start.y != at.y) return false;
            at = start;
            break;
        }
    }
    return true;
}

// Cairo cuts what it draws to the box of its clip before rasterising, and a redraw of part of
// a picture must come out as the full redraw wherever that box's edges fall:
//  - an outline (a fill's, a stroke's, a clip's that does not lie along the device's axes) is
//    split where it crosses the box's left or right side, at points rounded to Cairo's fixed
//    point; the rest of the shape is then rasterised a level apart here and there, anywhere in
//    the box, not only near the side. A split at the top or bottom is exact, and so is one of
//    a shape of horizontal and vertical edges only, on its own;
//  - a stroke is drawn only where it can be seen, the segments beyond dropped, so a stroke
//    that crosses the region's top or bottom differs near it (its joins change).
// Such a shape is drawn apart, under a clip of the pixels that decide the region's: every
// column the shape and those outlines reach, and the region's rows grown by twice the stroke's
// width and a few pixels (dropped segments change joins only further out). Gradients are drawn
// in bands (drawInBands) and apart in the same way.
bool CairoPainter::crossesRegion(const rt::Path& path, double width, PixelBox& shape,
                                 PixelBox& around) const {
    if (!inRegion() || !shapePixels(path, width, shape)) return false;
    int left = shape.x, right = shape.x + shape.w;
    int sl = 0, sr = 0;
    const bool slanted = slantedClipColumns(sl, sr);
    if (slanted) left = std::min(left, sl), right = std::max(right, sr);
    const bool sides = (left < region_.x || right > region_.x + region_.w) &&
                       (slanted || width > 0 || !rectilinear(path));
    const bool ends =
        width > 0 && (shape.y < region_.y || shape.y + shape.h > region_.y + region_.h);
    if (!sides && !ends) return false;
    double dx = width, dy = 0, ex = 0, ey = width;
    cairo_user_to_device_distance(cr_, &dx, &dy);
    cairo_user_to_device_distance(cr_, &ex, &ey);
    const int band = int(std::ceil(2 * std::max(std::hypot(dx, dy), std::hypot(ex, ey)))) + 4;
    const int tw = cairo_image_surface_get_width(cairo_get_target(cr_));
    const int th = cairo_image_surface_get_height(cairo_get_target(cr_));
    around.x = std::max(0, std::min(left, region_.x - band));
    around.w = std::min(tw, std::max(right, region_.x + region_.w + band)) - around.x;
    around.y = std::max(0, region_.y - band);
    around.h = std::min(th, region_.y + region_.h + band) - around.y;
    return true;
}

bool CairoPainter::textAcrossRegion(PixelBox& shape, PixelBox& around) const {
    int left = 0, right = 0;
    if (!inRegion() || !slantedClipColumns(left, right)) return false;
    if (left >= region_.x && right <= region_.x + region_.w) return false;
    constexpr int kMargin = 4;
    const int tw = cairo_image_surface_get_width(cairo_get_target(cr_));
    const int th = cairo_image_surface_get_height(cairo_get_target(cr_));
    shape = {left, 0, right - left, th};
    around.x = std::max(0, std::min(left, region_.x - kMargin));
    around.w = std::min(tw, std::max(right, region_.x + region_.w + kMargin)) - around.x;
    around.y = std::max(0, region_.y - kMargin);
    around.h = std::min(th, region_.y + region_.h + kMargin) - around.y;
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
    PixelBox shape;
    if (!shapePixels(path, width, shape)) // on an image: nothing of it shows; else drawn at once
        return cairo_surface_get_type(cairo_get_target(cr_)) == CAIRO_SURFACE_TYPE_IMAGE;
    const int tw = cairo_image_surface_get_width(cairo_get_target(cr_));
    const int offset = target_ ? cacheY_ : 0; // bands lie on the target's rows
    const bool region = inRegion();
    // Drawn in place, a band composites what the region leaves of it: the same pixels as
    // without the region only where the region holds every column the shape and the outlines
    // of the clips reach (see crossesRegion).
    int left = shape.x, right = shape.x + shape.w, sl = 0, sr = 0;
    if (region && slantedClipColumns(sl, sr))
        left = std::min(left, sl), right = std::max(right, sr);
    const bool columnsInside = region_.x <= left && region_.x + region_.w >= right;
    const int first = (shape.y + offset) / kGradientRows * kGradientRows - offset;
    for (int by = first; by < shape.y + shape.h; by += kGradientRows) {
        const PixelBox band{0, by, tw, kGradientRows};
        if (region) {
            if (by + kGradientRows <= region_.y || by >= region_.y + region_.h) continue;
            const bool inside =
                columnsInside && region_.y <= by && by + kGradientRows <= region_.y + region_.h;
            if (!inside) {
                if (!drawApart(shape, band, [&] { paintPath(path, paint, width); })) return false;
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
bool CairoPainter::drawApart(const PixelBox& shape, const PixelBox& around,
                             const std::function<void()>& draw) {
    cairo_surface_t* t = cairo_get_target(cr_);
    const int tw = cairo_image_surface_get_width(t), th = cairo_image_surface_get_height(t);
    cairo_surface_t* scratch = caches_->scratch(tw, th);
    if (!scratch) return false;
    // Only the region's pixels under the shape and inside `around` can change: those alone go
    // to the scratch and back.
    const int x = std::max({region_.x, shape.x, around.x});
    const int y = std::max({region_.y, shape.y, around.y});
    const int w = std::min({region_.x + region_.w, shape.x + shape.w, around.x + around.w}) - x;
    const int h = std::min({region_.y + region_.h, shape.y + shape.h, around.y + around.h}) - y;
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
    cairo_rectangle(c, around.x, around.y, around.w, around.h);
    cairo_clip(c);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    cairo_set_matrix(c, &m);
    cairo_t* own = cr_;
    cr_ = c; // the drawing helpers draw on cr_
    draw();
    cairo_new_path(cr_);
    cr_ = own;
    cairo_destroy(c);
    cairo_surface_mark_dirty(scratch);
    // The scratch holds the pixels as the clips make them: the copy back is clipped to the
    // region's box alone (an outlined clip's edge would blend its pixels a second time).
    cairo_save(cr_);
    cairo_reset_clip(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr_, scratch, 0, 0);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
    cairo_restore(cr_);
    return true;
}
