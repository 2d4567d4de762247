// What the SVG round trip's tests share: the game's drawing of a frame, pictures compared,
// the content copied where a test may write it.
#pragma once

#include "platform/cairo/png_writer.h"
#include "platform/headless/headless_host.h"
#include "runtime/stage.h"
#include "svg/svg_export.h"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace svgtest {

/// ARGB32 pixels of one picture, row by row.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;
};

/// The game's drawing of `frame` of the class (no behaviour: the art as placed, children on
/// their first frame) over black, the page's top left at the picture's.
inline Picture drawFrame(const rt::Library& lib, const std::string& cls, int frame,
                         const svg::ViewBox& page) {
    HeadlessHost host;
    const rt::ClipFactory plain;
    rt::Stage stage(lib, plain, host);
    rt::Clip* root = stage.setRoot(cls);
    root->gotoAndStop(frame);
    root->setPosition(-page.x, -page.y);
    Picture p;
    p.w = int(page.w), p.h = int(page.h);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.w, p.h);
    renderStageToSurface(stage, s, 1, 1);
    cairo_surface_flush(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    p.px.resize(std::size_t(p.w) * p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            p.px[std::size_t(y) * p.w + x] =
                reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
    cairo_surface_destroy(s);
    return p;
}

/// A PNG file's pixels (empty when it cannot be read).
inline Picture readPng(const std::string& path) {
    Picture p;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_t* argb =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s),
                                       cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(argb);
        p.w = cairo_image_surface_get_width(argb), p.h = cairo_image_surface_get_height(argb);
        const int stride = cairo_image_surface_get_stride(argb);
        const unsigned char* data = cairo_image_surface_get_data(argb);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                p.px.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]);
        cairo_surface_destroy(argb);
    }
    cairo_surface_destroy(s);
    return p;
}

/// Writes the picture as a PNG (for a person to look at what a test found).
inline void writePng(const Picture& p, const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.w, p.h);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = p.px[std::size_t(y) * p.w + x];
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

/// The mean of |a - b| over every pixel's red, green and blue, in levels of 255.
inline double meanDifference(const Picture& a, const Picture& b) {
    if (a.w != b.w || a.h != b.h || a.px.empty()) return 255;
    double sum = 0;
    for (std::size_t i = 0; i < a.px.size(); ++i)
        for (int shift : {0, 8, 16})
            sum += std::abs(int((a.px[i] >> shift) & 255) - int((b.px[i] >> shift) & 255));
    return sum / (3.0 * double(a.px.size()));
}

/// A fresh copy of the content folder below the tests' work folder.
inline std::string copyContent(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(TV_SVG_WORK) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(TV_CONTENT_DIR, dir, fs::copy_options::recursive);
    return dir.string();
}

} // namespace svgtest
