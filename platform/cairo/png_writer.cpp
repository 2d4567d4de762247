/*
 * Draws the whole stage on a Cairo image and, for files, encodes that image as PNG. writeStagePng
 * checks the scale, makes the surface, has renderStageToSurface paint it and then writes it out.
 * One status runs through painting and writing: a failed painting skips the write and is the cause
 * reported.
 */
#include "platform/cairo/png_writer.h"

#include "platform/cairo/cairo_painter.h"

#include <algorithm>
#include <cmath>

cairo_status_t renderStageToSurface(rt::Stage& stage, cairo_surface_t* surface, double sx,
                                    double sy) {
    cairo_t* cr = cairo_create(surface);
    // SOURCE overwrites the old pixels, alpha included; OVER then blends the stage onto that
    // black.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // A zero factor would make Cairo's matrix singular and fail the context. With unusable factors
    // the surface stays black instead.
    if (sx > 0 && sy > 0 && std::isfinite(sx) && std::isfinite(sy)) {
        cairo_scale(cr, sx, sy);
        CairoPainter painter(cr);
        stage.render(painter);
    }
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    return st;
}

bool writeStagePng(rt::Stage& stage, const std::string& path, double scale, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    // 16 times the stage on each axis is far beyond any screen; it also bounds the allocation.
    if (!std::isfinite(scale) || scale <= 0 || scale > 16)
        return fail("scale must be above 0 and at most 16");
    // At least one pixel: a scale of 0.0005 gives 0.48, which rounds to 0.
    const int w = std::max(1, static_cast<int>(std::lround(rt::Stage::kWidth * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(rt::Stage::kHeight * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        std::string why = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return fail(why);
    }
    // Factors come from the rounded size, so the stage fills the image exactly: scale 0.333 gives
    // 320 x 213 and factors 320/960 and 213/640.
    cairo_status_t st = renderStageToSurface(stage, surface, double(w) / rt::Stage::kWidth,
                                             double(h) / rt::Stage::kHeight);
    if (st == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        st = cairo_surface_write_to_png(surface, path.c_str());
    }
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) return fail(cairo_status_to_string(st));
    return true;
}
