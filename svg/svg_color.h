// Colours as SVG and CSS write them (#rgb, #rrggbb, #rrggbbaa, rgb(), rgba(), the named
// colours), read into the clip library's 8-bit form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace svg {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0;
    double a = 1; ///< 0..1
    bool operator==(const Rgba&) const = default;
};

/// A colour, or nullopt when the text is none of the forms (the caller handles "none",
/// "currentColor" and url(...)). Percentages and alpha are clamped to their range.
std::optional<Rgba> parseColor(std::string_view text);
/// The content format's colour: "#rrggbb", or "#rrggbbaa" unless the alpha rounds to ff.
std::string contentColor(Rgba c);
/// "#rrggbb" alone.
std::string hexColor(Rgba c);

} // namespace svg
