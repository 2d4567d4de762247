/*
 * Turns colour text into an Rgba and back. parseColor trims the text and picks a form by how it
 * starts: hex digits are read in place, rgb( and rgba( go to functional, and what remains is
 * matched against "transparent" and the sorted name table. Text that fits no form gives nullopt
 * rather than an exception. hexColor and contentColor go the other way and write lowercase hex,
 * the second building on the first.
 */
#include "svg/svg_color.h"

#include "svg/svg_syntax.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace svg {

namespace {

struct Named {
    const char* name;
    std::uint32_t rgb;
};

// CSS Color Module Level 4's named colours, sorted by name.
constexpr std::array<Named, 148> kNamed = {{
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
}};

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return out;
}

// Narrows the view from both ends without copying, so the result points into the caller's text.
// Text of nothing but white space comes out empty, which parseColor refuses.
std::string_view trim(std::string_view s) {
    while (!s.empty() &&
           (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Clamps before rounding, because a value outside 0..255 would wrap in eight bits: 300 gives 255,
// not 44. Halves round up, so 127.5 gives 128.
std::uint8_t channel(double v) {
    return std::uint8_t(std::lround(std::clamp(v, 0.0, 255.0)));
}

/// rgb(r, g, b) / rgba(r, g, b, a) with numbers or percentages, commas or spaces ("/" before
/// the alpha in the newer syntax).
std::optional<Rgba> functional(std::string_view args) {
    // A copy, because the separators are overwritten with spaces. Commas, slashes and spaces then
    // count alike, and a run of them separates just once.
    std::string s(args);
    for (char& ch : s)
        if (ch == ',' || ch == '/') ch = ' ';
    Rgba c;
    double v[4] = {0, 0, 0, 1};
    std::size_t n = 0, i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ')
            ++i;
        if (i >= s.size()) break;
        std::size_t j = s.find(' ', i);
        if (j == std::string::npos) j = s.size();
        std::string_view part(s.data() + i, j - i);
        // A fifth part is refused here, before it could be stored past the end of v.
        if (n == 4) return std::nullopt;
        bool percent = !part.empty() && part.back() == '%';
        if (percent) part.remove_suffix(1);
        double x = 0;
        // parseNumber reports bad text by throwing; it becomes nullopt here, so that parseColor's
        // callers see one kind of failure.
        try {
            x = parseNumber(part);
        } catch (const SyntaxError&) {
            return std::nullopt;
        }
        // A percentage is of 255 for a colour channel but of 1 for the alpha: 50% as the first
        // part gives 127.5, which channel rounds to 128, while 50% as the fourth gives 0.5.
        v[n] = percent ? (n == 3 ? x / 100 : x * 255 / 100) : x;
        ++n;
        i = j;
    }
    // The count alone decides, not the function's name: rgb( may carry an alpha and rgba( may go
    // without, leaving it at 1.
    if (n != 3 && n != 4) return std::nullopt;
    c.r = channel(v[0]);
    c.g = channel(v[1]);
    c.b = channel(v[2]);
    c.a = std::clamp(v[3], 0.0, 1.0);
    return c;
}

} // namespace

std::optional<Rgba> parseColor(std::string_view text) {
    std::string_view t = trim(text);
    if (t.empty()) return std::nullopt;
    if (t[0] == '#') {
        std::string_view h = t.substr(1);
        // The digits are checked first, so that pair and single below never meet the -1 of
        // hexDigit.
        for (char ch : h)
            if (hexDigit(ch) < 0) return std::nullopt;
        Rgba c;
        auto pair = [&](std::size_t k) {
            return std::uint8_t(hexDigit(h[k]) * 16 + hexDigit(h[k + 1]));
        };
        // Doubling a hex digit is multiplying by 17: in #f80 the 8 becomes 0x88, 8 * 17 = 136.
        auto single = [&](std::size_t k) { return std::uint8_t(hexDigit(h[k]) * 17); };
        // The length picks the form: 3 or 4 digits are one per channel, 6 or 8 are two. Another
        // length, such as 5, is refused.
        if (h.size() == 3 || h.size() == 4) {
            c.r = single(0), c.g = single(1), c.b = single(2);
            if (h.size() == 4) c.a = single(3) / 255.0;
        } else if (h.size() == 6 || h.size() == 8) {
            c.r = pair(0), c.g = pair(2), c.b = pair(4);
            if (h.size() == 8) c.a = pair(6) / 255.0;
        } else {
            return std::nullopt;
        }
        return c;
    }
    std::string l = lower(t);
    for (const char* fn : {"rgba(", "rgb("}) {
        std::string_view f(fn);
        // A closing bracket at the end means the text is longer than the prefix, so the length
        // below cannot wrap: rgb(1,2,3) has 10 characters, and 10 - 4 - 1 leaves the 5 of 1,2,3.
        if (l.rfind(f, 0) == 0 && l.back() == ')')
            return functional(std::string_view(l).substr(f.size(), l.size() - f.size() - 1));
    }
    if (l == "transparent") return Rgba{0, 0, 0, 0};
    // Binary search, which needs kNamed to stay in ascending byte order; a row added out of place
    // could make names unfindable. It yields the first name not less than l, so equality still has
    // to be tested.
    auto it = std::lower_bound(kNamed.begin(), kNamed.end(), l,
                               [](const Named& n, const std::string& key) { return n.name < key; });
    if (it != kNamed.end() && it->name == l)
        return Rgba{std::uint8_t(it->rgb >> 16), std::uint8_t(it->rgb >> 8), std::uint8_t(it->rgb),
                    1};
    return std::nullopt;
}

std::string hexColor(Rgba c) {
    // Seven characters and the closing zero fill the buffer exactly. The alpha is dropped.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

std::string contentColor(Rgba c) {
    // The rounded value decides: an alpha of 0.999 (254.745, rounded to 255) adds no digits, and
    // 0.5 (127.5, rounded to 128) adds 80. The clamp keeps the value within two hex digits and so
    // within buf.
    const long a = std::lround(std::clamp(c.a, 0.0, 1.0) * 255);
    if (a == 255) return hexColor(c);
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02lx", a);
    return hexColor(c) + buf;
}

} // namespace svg
