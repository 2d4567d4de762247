// Colours and gradients of the content format.
#include "content_reader.h"

#include <algorithm>

namespace rt::content {

namespace {

// The value of a hex digit in either case, or -1 for other characters. color() tests the digits
// for -1 before it decodes them, so its arithmetic sees only 0 to 15.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const char* kColourForms = "\"#rgb\", \"#rrggbb\" or \"#rrggbbaa\"";

} // namespace

Color color(const Json& v, const Where& w) {
    if (!v.is_string())
        w.fail(std::string("expected a colour ") + kColourForms + ", got " + describe(v));
    const auto& s = v.get_ref<const std::string&>();
    std::size_t n = s.size();
    // The length is tested first, so s[0] and s.begin() + 1 are reached only when the string holds
    // at least 4 characters; an empty string fails here.
    bool shapeOk = (n == 4 || n == 7 || n == 9) && s[0] == '#' &&
                   std::all_of(s.begin() + 1, s.end(), [](char c) { return hexDigit(c) >= 0; });
    if (!shapeOk) w.fail("colour " + quote(s) + " is not one of " + kColourForms);
    auto channel = [&](std::size_t i) { // i-th channel, 0..1
        // A short digit stands for itself doubled: d * 16 + d is d * 17, so "f" gives 255 / 255 =
        // 1 and "8" gives 136 / 255, the same as "88".
        if (n == 4) return hexDigit(s[1 + i]) * 17 / 255.0;
        // Two digits a channel after the '#': channel 1 of "#rrggbb" reads s[3] and s[4].
        return (hexDigit(s[1 + 2 * i]) * 16 + hexDigit(s[2 + 2 * i])) / 255.0;
    };
    return {channel(0), channel(1), channel(2), n == 9 ? channel(3) : 1.0};
}

Paint paint(const Json& v, const Where& w) {
    if (v.is_string()) return Paint::solid(color(v, w));
    if (!v.is_object()) w.fail("expected a colour or a gradient object, got " + describe(v));
    expectObject(v, w, Place::Paint);
    const Json* linear = member(v, "linear");
    const Json* radial = member(v, "radial");
    if (linear && radial) (w / "radial").fail("a gradient is linear or radial, not both");
    if (!linear && !radial) w.fail("a gradient needs \"linear\" or \"radial\"");

    Paint p;
    if (linear) {
        auto n = numbers(*linear, w / "linear", 4, -kMaxCoord, kMaxCoord);
        p.kind = Paint::Kind::Linear;
        p.x0 = n[0], p.y0 = n[1], p.x1 = n[2], p.y1 = n[3];
    } else {
        Where rw = w / "radial";
        auto n = numbers(*radial, rw, 6, -kMaxCoord, kMaxCoord);
        // numbers() holds the six values only to the coordinate range, which lets negatives
        // through, so the two radii, at 2 and 5, need their own test.
        if (n[2] < 0 || n[5] < 0) rw.fail("radii must be >= 0");
        p.kind = Paint::Kind::Radial;
        p.x0 = n[0], p.y0 = n[1], p.r0 = n[2], p.x1 = n[3], p.y1 = n[4], p.r1 = n[5];
    }

    const Json* stops = member(v, "stops");
    if (!stops) (w / "stops").fail("missing: a gradient needs [offset, colour] stops");
    Where sw = w / "stops";
    // At least one stop is required, so a gradient that passes has a colour to paint with.
    const auto& list = array(*stops, sw, 1, kMaxStops);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& pair = array(list[i], sw[i], 2, 2);
        p.stops.push_back({number(pair[0], sw[i][0], 0, 1), color(pair[1], sw[i][1])});
    }
    // Stops may be listed in any order; equal offsets keep their order (a hard edge).
    std::stable_sort(
        p.stops.begin(), p.stops.end(),
        [](const GradientStop& a, const GradientStop& b) { return a.offset < b.offset; });
    return p;
}

} // namespace rt::content
