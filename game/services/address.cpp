#include "game/services/address.h"

#include <regex>

namespace game {

namespace {

const std::regex& webAddress() {
    static const std::regex r(
        R"(https?://[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*)"
        R"((:[0-9]{1,5})?([/?#][A-Za-z0-9._~:/?#@!$&'()*+,;=%\[\]-]*)?)");
    return r;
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
    return std::regex_match(s.begin(), s.end(), webAddress());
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
