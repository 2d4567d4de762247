/*
 * Draws the title art at the asked size and copies it out of Cairo's surface into a packed vector.
 */
#include "platform/desktop/window_icon.h"

#include "platform/cairo/icon_art.h"

#include <cstring>

std::vector<std::uint32_t> drawWindowIcon(const rt::Library& lib, rt::Host& host, int size) {
    IconArt art(lib, host);
    std::string why;
    cairo_surface_t* s = art.draw({"", size, kIconFillX, kIconFillY, kIconFillSide}, why);
    if (!s) return {};
    std::vector<std::uint32_t> out(std::size_t(size) * std::size_t(size));
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Rows are copied one at a time because Cairo's stride may exceed size * 4 bytes, while the
    // vector has no padding.
    for (int y = 0; y < size; ++y)
        std::memcpy(&out[std::size_t(y) * std::size_t(size)], data + std::ptrdiff_t(y) * stride,
                    std::size_t(size) * 4);
    cairo_surface_destroy(s);
    return out;
}
