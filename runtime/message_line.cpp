/*
 * Walks the input piece by piece, a piece being one whole character or one escape. utf8Length
 * measures the sequence at the current position, and printable copies it or escapes it. While the
 * output grows, printable remembers the last piece end where a cut would still leave room for the
 * dots.
 */
#include "message_line.h"

#include <cstdio>

namespace rt {

std::size_t utf8Length(std::string_view s, std::size_t at) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(at);
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xbf; // the range of the second byte
    if (c >= 0xc2 && c <= 0xdf)
        n = 2;
    else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        if (c == 0xe0) lo = 0xa0; // no overlong forms
        if (c == 0xed) hi = 0x9f; // no surrogates
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        if (c == 0xf0) lo = 0x90;
        if (c == 0xf4) hi = 0x8f; // nothing past U+10FFFF
    } else {
        return 0;
    }
    // Checked before any later byte is read. The caller must pass an at below s.size(), since
    // b(at) has already run.
    if (s.size() - at < n) return 0;
    if (b(at + 1) < lo || b(at + 1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (b(at + i) < 0x80 || b(at + i) > 0xbf) return 0;
    return n;
}

std::string printable(std::string_view s, std::size_t maxBytes) {
    constexpr std::string_view kCut = "...";
    std::string out;
    std::size_t fits =
        0; ///< the longest output so far, at a piece's end, that leaves room for kCut
    auto escape = [&out](unsigned char c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        out += buf;
    };
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = utf8Length(s, i);
        const bool c1 = n == 2 && c == 0xc2 && static_cast<unsigned char>(s[i + 1]) <= 0x9f;
        if (n == 1 && c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
            i += 1;
        } else if (n > 1 && !c1) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            for (std::size_t k = 0; k < (c1 ? 2u : 1u); ++k)
                escape(static_cast<unsigned char>(s[i + k]));
            i += c1 ? 2 : 1;
        }
        if (out.size() > maxBytes) return out.substr(0, fits) + std::string(kCut);
        // With maxBytes 10, "abcdefgh" takes fits to 7 and no further, since 8 + 3 is over. A
        // newline after it brings the output to 12 bytes, and the result is "abcdefg...".
        if (out.size() + kCut.size() <= maxBytes) fits = out.size();
    }
    return out;
}

} // namespace rt
