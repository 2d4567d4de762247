/*
 * Owns one image surface per cache key, plus a single scratch surface shared by its users. Entries
 * come from make() or makeLayer() and are handed out as pointers into the map, which stay valid
 * while other keys are added but not once their own key is dropped or everything is cleared.
 */
#include "platform/cairo/cairo_caches.h"

const CairoCaches::Entry* CairoCaches::find(rt::Painter::CacheKey key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

const CairoCaches::Entry* CairoCaches::make(rt::Painter::CacheKey key, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0 || !keeping_) return nullptr;
    // A new key gets a blank entry here, so a null surface below means either a new key or a size
    // that has just changed.
    Entry& e = entries_[key];
    if (e.surface && (e.w != w || e.h != h)) {
        cairo_surface_destroy(e.surface);
        e.surface = nullptr;
    }
    if (!e.surface) {
        e.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        // Cairo reports failure through the status, not a null pointer. The entry is erased too,
        // so that no entry is left without a surface for bytes() to measure.
        if (cairo_surface_status(e.surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(e.surface);
            entries_.erase(key);
            return nullptr;
        }
    } else {
        // A reused surface still holds its old pixels, while a newly created one starts out
        // transparent.
        cairo_t* cr = cairo_create(e.surface);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    e.x = x, e.y = y, e.w = w, e.h = h;
    // The key may have held a layer before; makeLayer() sets this again after calling here.
    e.layer = false;
    return &e;
}

const CairoCaches::Entry* CairoCaches::makeLayer(rt::Painter::CacheKey key, int x, int y, int w,
                                                 int h, const cairo_matrix_t& drawn) {
    if (!make(key, x, y, w, h)) return nullptr;
    Entry& e = entries_[key];
    e.layer = true;
    e.drawn = drawn;
    return &e;
}

void CairoCaches::drop(rt::Painter::CacheKey key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    cairo_surface_destroy(it->second.surface);
    entries_.erase(it);
}

void CairoCaches::clear() {
    for (auto& [key, e] : entries_)
        cairo_surface_destroy(e.surface);
    entries_.clear();
    if (scratch_) cairo_surface_destroy(scratch_);
    scratch_ = nullptr;
}

cairo_surface_t* CairoCaches::scratch(int w, int h) {
    // Any difference in size replaces the surface, even a smaller request, so callers get exact
    // dimensions.
    if (scratch_ && (cairo_image_surface_get_width(scratch_) != w ||
                     cairo_image_surface_get_height(scratch_) != h)) {
        cairo_surface_destroy(scratch_);
        scratch_ = nullptr;
    }
    if (!scratch_ && w > 0 && h > 0) {
        scratch_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (cairo_surface_status(scratch_) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(scratch_);
            scratch_ = nullptr;
        }
    }
    return scratch_;
}

std::size_t CairoCaches::bytes() const {
    std::size_t n = 0;
    // Stride is the bytes in one row: an ARGB32 entry of 100 x 50 has a stride of 400 and counts
    // 20000.
    for (const auto& [key, e] : entries_)
        n += std::size_t(cairo_image_surface_get_stride(e.surface)) * std::size_t(e.h);
    if (scratch_)
        n += std::size_t(cairo_image_surface_get_stride(scratch_)) *
             std::size_t(cairo_image_surface_get_height(scratch_));
    return n;
}
