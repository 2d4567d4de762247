#include "game/services/address.h"

#include <algorithm>
#include <cstddef>

namespace game {

namespace {

bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

/// The length of "http(s)://HOST[:PORT]" at the start of `s`, or 0 when it does not start so.
/// HOST: labels of letters, digits and inner '-', joined by '.'; PORT: 1 to 5 digits.
std::size_t originLength(std::string_view s) {
    std::size_t i = 0;
    if (s.substr(0, 7) == "http://")
        i = 7;
    else if (s.substr(0, 8) == "https://")
        i = 8;
    else
        return 0;
    while (true) {
        std::size_t label = i;
        while (i < s.size() && (isAlnum(s[i]) || s[i] == '-'))
            ++i;
        if (i == label || s[label] == '-' || s[i - 1] == '-') return 0;
        if (i < s.size() && s[i] == '.') {
            ++i;
            continue;
        }
        break;
    }
    if (i < s.size() && s[i] == ':') {
        std::size_t digits = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        if (i == digits || i - digits > 5) return 0;
    }
    return i;
}

/// The characters of a path, query and fragment that an address keeps unquoted.
bool isAddressChar(char c) {
    return isAlnum(c) ||
           std::string_view("._~:/?#@!$&'()*+,;=%[]-").find(c) != std::string_view::npos;
}

/// Names joined by '/', each of the safe characters and none "." or "..".
bool isRelativePath(std::string_view s) {
    if (s.empty()) return false;
    size_t start = 0;
    while (true) {
        size_t end = s.find('/', start);
        std::string_view name =
            s.substr(start, end == std::string_view::npos ? s.npos : end - start);
        if (name.empty() || name == "." || name == "..") return false;
        for (char c : name) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
            if (!ok) return false;
        }
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

} // namespace

bool isWebAddress(std::string_view s) {
    std::size_t n = originLength(s);
    if (n == 0) return false;
    if (n == s.size()) return true;
    if (s[n] != '/' && s[n] != '?' && s[n] != '#') return false;
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(n), s.end(), isAddressChar);
}

bool isWebOrigin(std::string_view s) {
    std::size_t n = originLength(s);
    return n != 0 && n == s.size();
}

bool isSiteFolder(std::string_view s) {
    return isRelativePath(s);
}

bool isPageUnder(std::string_view page, std::string_view base) {
    if (base.empty() || page.size() <= base.size() + 1) return false;
    if (page.substr(0, base.size()) != base || page[base.size()] != '/') return false;
    return isRelativePath(page.substr(base.size() + 1));
}

} // namespace game
