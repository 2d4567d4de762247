// Floating-point std::from_chars for the web build's C++ library (Emscripten 3.1.6 ships
// libc++ 14, which has the integer overloads only; floating point arrived in libc++ 17).
// The browser build (cmake/web.cmake) force-includes this header into every translation unit,
// so the runtime's number parsing compiles unchanged; with a library that has the overloads it
// adds nothing.
//
// Behaviour of the overload: no leading whitespace and no '+'; an optional '-'; "inf",
// "infinity" and "nan" (optionally "nan(chars)") in any case; decimal digits with an optional
// '.', at least one digit; for general and scientific an exponent [eE][+-]?digits, taken only
// when digits follow (scientific requires it); hex: hex digits with an optional '.' and an
// optional [pP][+-]?digits, without "0x". The value is the nearest double (musl's strtod
// rounds correctly). A value beyond the double range, or a nonzero one that rounds to zero, is
// result_out_of_range and leaves `value` untouched, as is no match (invalid_argument).
#pragma once

#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace webcompat {

inline bool isDigitIn(char c, bool hex) {
    if (c >= '0' && c <= '9') return true;
    return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

inline bool startsNoCase(const char* p, const char* last, const char* word) {
    for (; *word; ++p, ++word) {
        if (p == last) return false;
        char c = *p >= 'A' && *p <= 'Z' ? char(*p - 'A' + 'a') : *p;
        if (c != *word) return false;
    }
    return true;
}

/// Length of the longest prefix of [first, last) that the format accepts as a number; 0: none.
inline std::size_t matchNumber(const char* first, const char* last, std::chars_format fmt) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (startsNoCase(p, last, "infinity")) return std::size_t(p + 8 - first);
    if (startsNoCase(p, last, "inf")) return std::size_t(p + 3 - first);
    if (startsNoCase(p, last, "nan")) {
        p += 3;
        const char* q = p;
        if (q != last && *q == '(') {
            ++q;
            while (q != last && (isDigitIn(*q, true) || (*q >= 'g' && *q <= 'z') ||
                                 (*q >= 'G' && *q <= 'Z') || *q == '_'))
                ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        return std::size_t(p - first);
    }
    const bool hex = fmt == std::chars_format::hex;
    std::size_t digits = 0;
    while (p != last && isDigitIn(*p, hex))
        ++p, ++digits;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && isDigitIn(*p, hex))
            ++p, ++digits;
    }
    if (digits == 0) return 0;
    const bool general = (fmt & std::chars_format::general) == std::chars_format::general;
    const bool wantsExp = hex || (fmt & std::chars_format::scientific) != std::chars_format{};
    if (wantsExp && p != last && (*p == (hex ? 'p' : 'e') || *p == (hex ? 'P' : 'E'))) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && *q >= '0' && *q <= '9') {
            while (q != last && *q >= '0' && *q <= '9')
                ++q;
            return std::size_t(q - first);
        }
    }
    // Scientific alone must have its exponent.
    if (!hex && !general && (fmt & std::chars_format::scientific) != std::chars_format{}) return 0;
    return std::size_t(p - first);
}

inline std::from_chars_result fromChars(const char* first, const char* last, double& value,
                                        std::chars_format fmt) {
    const std::size_t n = matchNumber(first, last, fmt);
    if (n == 0) return {first, std::errc::invalid_argument};
    std::string text(first, n);
    const std::size_t body = text[0] == '-' ? 1 : 0;
    if (fmt == std::chars_format::hex && (isDigitIn(text[body], true) || text[body] == '.'))
        text.insert(body, "0x");
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
    if (errno == ERANGE && (std::isinf(v) || v == 0))
        return {first + n, std::errc::result_out_of_range};
    value = v;
    return {first + n, std::errc{}};
}

} // namespace webcompat

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return webcompat::fromChars(first, last, value, fmt);
}

} // namespace std

#endif
