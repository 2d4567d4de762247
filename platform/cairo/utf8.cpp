/*
 * Copies text sequence by sequence, putting a replacement character where decoding fails.
 * sequenceAt measures and checks one sequence, and its length moves the loop in sanitizeUtf8
 * forward.
 */
#include "platform/cairo/utf8.h"

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

bool acceptable(char32_t c) {
    // The last test rejects the final two code points of every plane, such as U+1FFFE.
    return c < 0x110000 && (c & 0xFFFFF800) != 0xD800 && !(c >= 0xFDD0 && c <= 0xFDEF) &&
           (c & 0xFFFE) != 0xFFFE;
}

/// Length of the valid sequence at `s[i]`, or 0.
std::size_t sequenceAt(const std::string& s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return 1;
    std::size_t len;
    char32_t c, min;
    if ((b0 & 0xE0) == 0xC0)
        len = 2, c = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0)
        len = 3, c = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0)
        len = 4, c = b0 & 0x07, min = 0x10000;
    else
        return 0;
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    // `min` catches overlongs: C0 80 decodes to 0, below 0x80.
    return c >= min && acceptable(c) ? len : 0;
}

} // namespace

std::string sanitizeUtf8(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        std::size_t n = sequenceAt(in, i);
        if (n == 0) {
            out += kReplacement;
            // Only one byte is skipped, so decoding resumes at the next: E2 82 41 gives two
            // replacements, then "A".
            ++i;
        } else {
            out.append(in, i, n);
            i += n;
        }
    }
    return out;
}
