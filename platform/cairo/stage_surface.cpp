#include "platform/cairo/stage_surface.h"

#include "platform/cairo/cairo_painter.h"

StageSurface::StageSurface(int w, int h, bool keepCaches) : w_(w), h_(h) {
    caches_.setKeeping(keepCaches);
    // A zero or negative side still gets one pixel.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w > 0 ? w : 1, h > 0 ? h : 1);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        error_ = cairo_status_to_string(cairo_surface_status(surface_));
}

StageSurface::~StageSurface() {
    caches_.clear();
    cairo_surface_destroy(surface_);
}

bool StageSurface::update(rt::Stage& stage, std::vector<rt::PixelRect>& drawn, std::string& error) {
    drawn.clear();
    if (!ok()) {
        error = error_;
        return false;
    }
    if (fresh_) stage.markDirty(); // nothing of this picture is drawn yet
    fresh_ = false;
    if (!stage.needsRedraw()) return true;
    const double sx = double(w_) / rt::Stage::kWidth, sy = double(h_) / rt::Stage::kHeight;
    cairo_t* cr = cairo_create(surface_);
    cairo_scale(cr, sx, sy);
    {
        CairoPainter painter(cr, &caches_);
        drawn = stage.drawDamage(painter, sx, sy, w_, h_);
    }
    const cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    if (st != CAIRO_STATUS_SUCCESS) {
        // The damage is taken and what was drawn of it, and of any kept picture, is not to be
        // trusted: the next update draws everything afresh.
        caches_.clear();
        fresh_ = true;
        error = std::string("drawing failed: ") + cairo_status_to_string(st);
        return false;
    }
    return true;
}
