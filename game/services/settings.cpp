#include "game/services/settings.h"

#include "game/services/address.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace game {

namespace {

using nlohmann::json;

/// Reads one JSON object's members, naming each by its dotted key in messages, and refuses
/// members it was not asked for.
class Reader {
  public:
    Reader(const json& obj, std::string file, std::string prefix)
        : obj_(obj), file_(std::move(file)), prefix_(std::move(prefix)) {}

    [[noreturn]] void fail(const std::string& key, const std::string& what) const {
        throw SettingsError(file_ + ": " + key + ": " + what);
    }
    std::string keyOf(const char* name) const { return prefix_ + name; }

    const json& member(const char* name) {
        seen_.insert(name);
        auto it = obj_.find(name);
        if (it == obj_.end()) fail(keyOf(name), "missing");
        return *it;
    }
    bool has(const char* name) const { return obj_.contains(name); }

    std::string text(const char* name, const std::regex& form, const char* formText) {
        const json& v = member(name);
        if (!v.is_string()) fail(keyOf(name), std::string("must be a string: ") + formText);
        std::string s = v.get<std::string>();
        if (!std::regex_match(s, form))
            fail(keyOf(name), std::string(formText) + ", found " + v.dump());
        return s;
    }
    int number(const char* name, int lo, int hi) {
        const json& v = member(name);
        if (!v.is_number_integer())
            fail(keyOf(name), "must be a whole number of milliseconds, found " + v.dump());
        auto n = v.get<long long>();
        if (n < lo || n > hi)
            fail(keyOf(name), "must lie in " + std::to_string(lo) + ".." + std::to_string(hi) +
                                  ", found " + v.dump());
        return static_cast<int>(n);
    }
    bool flag(const char* name) {
        const json& v = member(name);
        if (!v.is_boolean()) fail(keyOf(name), "must be true or false, found " + v.dump());
        return v.get<bool>();
    }
    Reader object(const char* name) {
        const json& v = member(name);
        if (!v.is_object()) fail(keyOf(name), "must be an object");
        return Reader(v, file_, keyOf(name) + ".");
    }
    /// Every member was asked for; the first that was not is named.
    void noOthers() const {
        for (auto it = obj_.begin(); it != obj_.end(); ++it)
            if (!seen_.count(it.key())) fail(prefix_ + it.key(), "unknown key");
    }

  private:
    const json& obj_;
    std::string file_, prefix_;
    std::set<std::string> seen_;
};

const std::regex kHex18App("app[0-9a-f]{18}");
const std::regex kHex18Zone("vz[0-9a-f]{18}");
const std::regex kUuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
const std::regex kSender("[0-9]{12}");
const std::regex kStoreName("[A-Za-z][A-Za-z0-9_]*");
const std::regex kPrefix("([A-Za-z][A-Za-z0-9_]*\\.)+");
const std::regex kAny(".*");

/// One trailing "/" of an address is dropped: "https://host/" and "https://host" are one site.
std::string withoutSlash(std::string s) {
    if (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string percentEncoded(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '.' || c == '_' || c == '-' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

Settings parseSettings(const std::string& text, const std::string& file) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // The library's message gives the byte; the line and column are what an editor shows.
        size_t upto = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        size_t line = 1, col = 1;
        for (size_t k = 0; k < upto; ++k) {
            if (text[k] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        throw SettingsError(file + ":" + std::to_string(line) + ":" + std::to_string(col) +
                            ": not valid JSON: " + e.what());
    } catch (const json::exception& e) { // a number too large for a double, and the like
        throw SettingsError(file + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object())
        throw SettingsError(file + ": the settings file must hold one JSON object");

    Settings s;
    Reader top(doc, file, "");

    const json& site = top.member("makerSite");
    if (!site.is_string() || !(isWebAddress(site.get<std::string>()) ||
                               isSiteFolder(withoutSlash(site.get<std::string>()))))
        top.fail("makerSite", "must be an http(s) address or a folder of the game such as "
                              "\"site\", found " +
                                  site.dump());
    s.makerSite = withoutSlash(site.get<std::string>());
    if (isWebAddress(s.makerSite) && s.makerSite.find_first_of("?#") != std::string::npos)
        top.fail("makerSite", "must have no query or fragment, found " + site.dump());

    const json& store = top.member("store");
    static const std::regex storeForm(
        R"(https?://[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*(:[0-9]{1,5})?)");
    if (!store.is_string() || !std::regex_match(withoutSlash(store.get<std::string>()), storeForm))
        top.fail("store", "must be an http(s) address with no path (\"https://host\"), found " +
                              store.dump());
    s.store = withoutSlash(store.get<std::string>());

    s.storeIdPrefix = top.text("storeIdPrefix", kPrefix,
                               "must be dot-separated names ending in \".\" (\"com.maker.\")");

    const json& titles = top.member("titles");
    if (!titles.is_array() || titles.size() != s.titles.size())
        top.fail("titles", "must list the four titles' store names");
    for (size_t k = 0; k < s.titles.size(); ++k) {
        std::string key = "titles[" + std::to_string(k) + "]";
        if (!titles[k].is_string() || !std::regex_match(titles[k].get<std::string>(), kStoreName))
            top.fail(key, "must be a store name (a letter, then letters, digits or \"_\"), found " +
                              titles[k].dump());
        s.titles[k] = titles[k].get<std::string>();
    }

    Reader video = top.object("video");
    const char* appForm = "must be \"app\" followed by 18 lowercase hexadecimal digits";
    const char* zoneForm = "must be \"vz\" followed by 18 lowercase hexadecimal digits";
    s.videoAppId = video.text("appId", kHex18App, appForm);
    s.videoZone = video.text("zone", kHex18Zone, zoneForm);
    s.videoZoneSecondary = video.text("zoneSecondary", kHex18Zone, zoneForm);
    video.noOthers();

    Reader push = top.object("push");
    s.pushAppId =
        push.text("appId", kUuid, "must be a UUID in lowercase (8-4-4-4-12 hexadecimal digits)");
    s.pushSender = push.text("sender", kSender, "must be a string of 12 decimal digits");
    push.noOthers();

    Reader rating = top.object("rating");
    s.ratingPage = rating.text("page", kAny, "an http(s) address, or \"\" for none");
    if (!s.ratingPage.empty() && !isWebAddress(s.ratingPage))
        rating.fail("rating.page",
                    "must be an http(s) address, or \"\" for none, found \"" + s.ratingPage + "\"");
    rating.noOthers();

    Reader local = top.object("localVideo");
    s.localVideo.fillDelayMs = local.number("fillDelayMs", 0, 600000);
    s.localVideo.fills = local.flag("fills");
    if (local.has("retryDelayMs"))
        s.localVideo.retryDelayMs = local.number("retryDelayMs", 1000, 3600000);
    s.localVideo.hintLengthMs = local.number("hintLengthMs", 1000, 60000);
    local.noOthers();

    top.noOthers();
    s.siteAddress = s.makerSite;
    return s;
}

Settings loadSettings(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw SettingsError(path + ": no such settings file");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in || in.bad()) throw SettingsError(path + ": cannot read the settings file");
    return parseSettings(text.str(), path);
}

std::string resolveSite(const std::string& makerSite, const std::string& rootDir) {
    if (isWebAddress(makerSite) || rootDir.empty()) return makerSite;
    std::error_code ec;
    std::filesystem::path dir =
        std::filesystem::absolute(std::filesystem::path(rootDir) / makerSite, ec);
    if (ec) dir = std::filesystem::path(rootDir) / makerSite;
    std::string p = dir.lexically_normal().generic_string();
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return "file://" + percentEncoded(p);
}

} // namespace game
