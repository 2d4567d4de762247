// Comparing two pictures pixel by pixel, for the tests that draw the stage two ways.
#pragma once

#include "runtime/geometry.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace tvtest {

struct PictureDiff {
    long pixels = 0;    ///< pixels that differ in any channel (outside the approximate rects)
    int maxChannel = 0; ///< the largest difference of one channel, 0..255
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1; ///< the box of the differing pixels
    /// Inside the approximate rects: the largest difference of one channel between the two
    /// pictures' means over a block of kBlock x kBlock pixels, and the blocks over tolerance
    /// (their pixels count in `pixels` too).
    int blockMax = 0;
    long blocksOver = 0;

    bool same() const { return pixels == 0; }
    std::string describe() const {
        std::ostringstream o;
        o << pixels << " pixels differ (by up to " << maxChannel << ") within x " << x0 << ".."
          << x1 << ", y " << y0 << ".." << y1;
        if (blocksOver || blockMax)
            o << "; in approximate rects " << blocksOver
              << " blocks over tolerance, largest mean difference " << blockMax;
        return o.str();
    }
};

/// Both ARGB32 images of the same size.
inline PictureDiff diffPictures(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    PictureDiff d;
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) {
        d.pixels = -1;
        return d;
    }
    const int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    d.x0 = w, d.y0 = h;
    for (int y = 0; y < h; ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(pa + std::ptrdiff_t(y) * sa);
        const auto* rb = reinterpret_cast<const std::uint32_t*>(pb + std::ptrdiff_t(y) * sb);
        if (std::equal(ra, ra + w, rb)) continue;
        for (int x = 0; x < w; ++x) {
            if (ra[x] == rb[x]) continue;
            ++d.pixels;
            for (int sh = 0; sh < 32; sh += 8)
                d.maxChannel = std::max(
                    d.maxChannel, std::abs(int((ra[x] >> sh) & 0xff) - int((rb[x] >> sh) & 0xff)));
            d.x0 = std::min(d.x0, x), d.x1 = std::max(d.x1, x);
            d.y0 = std::min(d.y0, y), d.y1 = std::max(d.y1, y);
        }
    }
    return d;
}

/// A filtered copy of a picture (a layer composited under a new transform) is within this of
/// the picture, on every channel of every block's mean; a wrong picture is far beyond it.
inline constexpr int kBlock = 8;
inline constexpr int kBlockTolerance = 40;

/// As diffPictures, but inside `approx` (stage rects, scaled by sx and sy to pixels and rounded
/// out) the pictures need only agree block by block within kBlockTolerance.
inline PictureDiff diffPictures(cairo_surface_t* a, cairo_surface_t* b,
                                const std::vector<rt::Rect>& approx, double sx, double sy) {
    if (approx.empty()) return diffPictures(a, b);
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    PictureDiff d;
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) {
        d.pixels = -1;
        return d;
    }
    // Which blocks lie in an approximate rect (a block touching one counts as inside).
    const int bw = (w + kBlock - 1) / kBlock, bh = (h + kBlock - 1) / kBlock;
    std::vector<char> loose(std::size_t(bw) * std::size_t(bh), 0);
    for (const rt::Rect& r : approx) {
        const int l = std::max(0, int(std::floor(r.x * sx)) / kBlock);
        const int t = std::max(0, int(std::floor(r.y * sy)) / kBlock);
        const int rr = std::min(bw - 1, int(std::ceil(r.right() * sx)) / kBlock);
        const int bb = std::min(bh - 1, int(std::ceil(r.bottom() * sy)) / kBlock);
        for (int y = t; y <= bb; ++y)
            for (int x = l; x <= rr; ++x)
                loose[std::size_t(y) * std::size_t(bw) + std::size_t(x)] = 1;
    }
    const int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    auto pixel = [&](const unsigned char* p, int stride, int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(p + std::ptrdiff_t(y) * stride)[x];
    };
    d.x0 = w, d.y0 = h;
    auto mark = [&](int x, int y, std::uint32_t va, std::uint32_t vb) {
        ++d.pixels;
        for (int sh = 0; sh < 32; sh += 8)
            d.maxChannel =
                std::max(d.maxChannel, std::abs(int((va >> sh) & 0xff) - int((vb >> sh) & 0xff)));
        d.x0 = std::min(d.x0, x), d.x1 = std::max(d.x1, x);
        d.y0 = std::min(d.y0, y), d.y1 = std::max(d.y1, y);
    };
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            const int x0 = bx * kBlock, y0 = by * kBlock;
            const int x1 = std::min(w, x0 + kBlock), y1 = std::min(h, y0 + kBlock);
            if (!loose[std::size_t(by) * std::size_t(bw) + std::size_t(bx)]) {
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) {
                        const std::uint32_t va = pixel(pa, sa, x, y), vb = pixel(pb, sb, x, y);
                        if (va != vb) mark(x, y, va, vb);
                    }
                continue;
            }
            int sum[2][4] = {};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    for (int ch = 0; ch < 4; ++ch) {
                        sum[0][ch] += int((pixel(pa, sa, x, y) >> (8 * ch)) & 0xff);
                        sum[1][ch] += int((pixel(pb, sb, x, y) >> (8 * ch)) & 0xff);
                    }
            const int n = (x1 - x0) * (y1 - y0);
            int worst = 0;
            for (int ch = 0; ch < 4; ++ch)
                worst = std::max(worst, std::abs(sum[0][ch] - sum[1][ch]) / n);
            d.blockMax = std::max(d.blockMax, worst);
            if (worst <= kBlockTolerance) continue;
            ++d.blocksOver;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const std::uint32_t va = pixel(pa, sa, x, y), vb = pixel(pb, sb, x, y);
                    if (va != vb) mark(x, y, va, vb);
                }
        }
    return d;
}

} // namespace tvtest
