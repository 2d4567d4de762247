// Comparing two pictures pixel by pixel, for the tests that draw the stage two ways.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace tvtest {

struct PictureDiff {
    long pixels = 0;   ///< pixels that differ in any channel
    int maxChannel = 0; ///< the largest difference of one channel, 0..255
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1; ///< the box of the differing pixels

    bool same() const { return pixels == 0; }
    std::string describe() const {
        std::ostringstream o;
        o << pixels << " pixels differ (by up to " << maxChannel << ") within x " << x0 << ".."
          << x1 << ", y " << y0 << ".." << y1;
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

} // namespace tvtest
