/*
 * Keeps the books on a target's kept canvases; only forget() reaches the page, and pixels_ must
 * stay the sum of the entries' areas, since the bound is checked against it.
 */
#include "platform/web/canvas_caches.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(void, tv_js_forget_kept, (int store), { TollivarPage.forgetKept(store); });
// clang-format on

void CanvasCaches::fit(int width, int height) {
    if (width == width_ && height == height_) return;
    forget();
    width_ = width;
    height_ = height;
}

void CanvasCaches::forget() {
    entries_.clear();
    pixels_ = 0;
    tv_js_forget_kept(store_);
}

const CanvasCaches::Entry* CanvasCaches::find(rt::Painter::CacheKey key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

bool CanvasCaches::make(rt::Painter::CacheKey key, const Entry& e) {
    // The old entry goes first, so its pixels do not count against the bound.
    drop(key);
    const double pixels = double(e.w) * e.h;
    if (e.w <= 0 || e.h <= 0 || e.w > kMaxSide || e.h > kMaxSide) return false;
    // A 100 x 100 target may keep 60000 pixels in all.
    if (pixels_ + pixels > kBoundTargets * double(width_) * height_) return false;
    entries_[key] = e;
    pixels_ += pixels;
    return true;
}

void CanvasCaches::drop(rt::Painter::CacheKey key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    pixels_ -= double(it->second.w) * it->second.h;
    entries_.erase(it);
}
