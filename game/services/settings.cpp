/*
 * Turns the text of a settings file into a checked Settings value, or throws SettingsError naming
 * the file and the key at fault. A Reader wraps each JSON object, checks members through small
 * form functions and remembers which were asked for, so that leftovers can be refused at the end.
 * Separate functions load the text from disk and turn a site folder into a file address.
 */
#include "game/services/settings.h"

#include "game/services/address.h"

#include "runtime/json_text.h"
#include "runtime/text_file.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>

namespace game {

namespace {

using json = rt::Json;

/// A value as a message shows it: a string quoted and cut, anything else in a few words (never
/// the whole of a large or deeply nested value).
std::string found(const json& v) {
    return v.is_string() ? rt::quote(v.get_ref<const std::string&>()) : rt::describe(v);
}

using Form = bool (*)(std::string_view);

/// Reads one JSON object's members, naming each by its dotted key in messages, and refuses
/// members it was not asked for.
class Reader {
  public:
    // The object is held by reference, so the parsed document must outlive the Reader and those
    // made from it by object().
    Reader(const json& obj, std::string file, std::string prefix)
        : obj_(obj), file_(std::move(file)), prefix_(std::move(prefix)) {}

    [[noreturn]] void fail(const std::string& key, const std::string& what) const {
        // The key is used as given, without adding the prefix, so callers pass the full dotted
        // name.
        throw SettingsError(rt::printable(file_ + ": " + key + ": " + what));
    }
    std::string keyOf(const char* name) const { return prefix_ + name; }

    const json& member(const char* name) {
        // This record is what noOthers later compares against, so a member read by any other route
        // would be reported as unknown.
        seen_.insert(name);
        auto it = obj_.find(name);
        if (it == obj_.end()) fail(keyOf(name), "missing");
        return *it;
    }
    // Asking here does not mark the member as seen; an optional member must still be read through
    // member() or a function that calls it.
    bool has(const char* name) const { return obj_.contains(name); }

    /// A string of at most kMaxSettingBytes; `form` checks it.
    std::string text(const char* name, Form form, const char* formText) {
        return checked(member(name), keyOf(name), form, formText);
    }
    std::string checked(const json& v, const std::string& key, Form form,
                        const char* formText) const {
        if (!v.is_string()) fail(key, std::string(formText) + ", found " + found(v));
        const std::string& s = v.get_ref<const std::string&>();
        // Length is tested before form, so an oversized string is reported by its size alone and
        // never reaches the form check.
        if (s.size() > kMaxSettingBytes)
            fail(key, "a string of " + std::to_string(s.size()) + " bytes, more than the " +
                          std::to_string(kMaxSettingBytes) + " allowed");
        if (!form(s)) fail(key, std::string(formText) + ", found " + found(v));
        return s;
    }
    int number(const char* name, int lo, int hi) {
        const json& v = member(name);
        if (!v.is_number_integer())
            fail(keyOf(name), "must be a whole number of milliseconds, found " + found(v));
        // The wide type lets the range test run before the value is narrowed to int.
        auto n = v.get<long long>();
        if (n < lo || n > hi)
            fail(keyOf(name), "must lie in " + std::to_string(lo) + ".." + std::to_string(hi) +
                                  ", found " + found(v));
        return static_cast<int>(n);
    }
    bool flag(const char* name) {
        const json& v = member(name);
        if (!v.is_boolean()) fail(keyOf(name), "must be true or false, found " + found(v));
        return v.get<bool>();
    }
    Reader object(const char* name) {
        const json& v = member(name);
        if (!v.is_object()) fail(keyOf(name), "must be an object");
        // The prefix grows with each level: "appId" inside "video" is reported as "video.appId".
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

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
/// `prefix` then `n` lowercase hexadecimal digits.
bool prefixedHex(std::string_view s, std::string_view prefix, std::size_t n) {
    // The size test comes first and keeps the prefix offset within the string. An app id is 3 + 18
    // = 21 characters, a zone 2 + 18 = 20.
    return s.size() == prefix.size() + n && s.substr(0, prefix.size()) == prefix &&
           std::all_of(s.begin() + static_cast<std::ptrdiff_t>(prefix.size()), s.end(), isHex);
}
bool isAppId(std::string_view s) {
    return prefixedHex(s, "app", 18);
}
bool isZone(std::string_view s) {
    return prefixedHex(s, "vz", 18);
}
/// 8-4-4-4-12 lowercase hexadecimal digits.
bool isUuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The dashes follow from the group lengths: 8, then 8 + 1 + 4 = 13, then 18 and 23.
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !isHex(s[i])) return false;
    }
    return true;
}
bool isSender(std::string_view s) {
    return s.size() == 12 && std::all_of(s.begin(), s.end(), isDigit);
}
/// A letter, then letters, digits or '_'.
bool isStoreName(std::string_view s) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return !s.empty() && letter(s[0]) && std::all_of(s.begin() + 1, s.end(), [&](char c) {
        return letter(c) || isDigit(c) || c == '_';
    });
}
/// Store names each followed by '.': "com.maker.".
bool isIdPrefix(std::string_view s) {
    if (s.empty() || s.back() != '.') return false;
    for (std::size_t start = 0; start < s.size();) {
        // The text is known to end in '.', so find succeeds on every pass. "com.maker." yields
        // "com" (0 to 3) and "maker" (4 to 9), then start is 10 and the loop ends. "com.." fails
        // because its second name is empty.
        std::size_t dot = s.find('.', start);
        if (!isStoreName(s.substr(start, dot - start))) return false;
        start = dot + 1;
    }
    return true;
}
/// Any text on one line ("" too); whether it is an address is checked after.
bool isOneLine(std::string_view s) {
    return s.find_first_of("\n\r") == std::string_view::npos;
}

/// One trailing "/" of an address is dropped: "https://host/" and "https://host" are one site.
std::string withoutSlash(std::string s) {
    // A lone "/" is kept, so the result is never empty unless the input was.
    if (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool isSite(std::string_view s) {
    // The folder is tested in the form in which it will be stored, so "site/" is judged as "site".
    return isWebAddress(s) || isSiteFolder(withoutSlash(std::string(s)));
}
bool isStore(std::string_view s) {
    return isWebOrigin(withoutSlash(std::string(s)));
}

std::string percentEncoded(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Bytes are taken as unsigned so that those above 127 give table indexes from 0 to 15. A
    // space, 0x20, becomes "%20", and a multi-byte UTF-8 character becomes one escape per byte.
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
    if (text.size() > kMaxSettingsFileBytes)
        throw SettingsError(rt::printable(file + ": holds " + std::to_string(text.size()) +
                                          " bytes, more than the " +
                                          std::to_string(kMaxSettingsFileBytes) + " allowed"));
    json doc;
    try {
        doc = rt::parseJson(text, file);
    } catch (const rt::JsonError& e) {
        // Parse errors are rethrown as SettingsError, so callers need to catch only one type for
        // bad JSON and bad values alike.
        throw SettingsError(e.what());
    }
    if (!doc.is_object())
        throw SettingsError(rt::printable(file) + ": the settings file must hold one JSON object");

    Settings s;
    Reader top(doc, file, "");

    const char* siteForm = "must be an http(s) address or a folder of the game such as \"site\"";
    s.makerSite = withoutSlash(top.text("makerSite", isSite, siteForm));
    if (isWebAddress(s.makerSite) && s.makerSite.find_first_of("?#") != std::string::npos)
        top.fail("makerSite", "must have no query or fragment, found " + rt::quote(s.makerSite));

    // Dropping the slash matters to code that appends a path: the more-games panel adds
    // "/store/apps/details" directly to this value.
    s.store = withoutSlash(
        top.text("store", isStore, "must be an http(s) address with no path (\"https://host\")"));

    s.storeIdPrefix = top.text("storeIdPrefix", isIdPrefix,
                               "must be dot-separated names ending in \".\" (\"com.maker.\")");

    const json& titles = top.member("titles");
    // The count must match exactly before the loop indexes the array.
    if (!titles.is_array() || titles.size() != s.titles.size())
        top.fail("titles", "must list the four titles' store names");
    for (size_t k = 0; k < s.titles.size(); ++k)
        s.titles[k] = top.checked(titles[k], "titles[" + std::to_string(k) + "]", isStoreName,
                                  "must be a store name (a letter, then letters, digits or "
                                  "\"_\")");

    Reader video = top.object("video");
    const char* appForm = "must be \"app\" followed by 18 lowercase hexadecimal digits";
    const char* zoneForm = "must be \"vz\" followed by 18 lowercase hexadecimal digits";
    s.videoAppId = video.text("appId", isAppId, appForm);
    s.videoZone = video.text("zone", isZone, zoneForm);
    s.videoZoneSecondary = video.text("zoneSecondary", isZone, zoneForm);
    // Each section is closed only after its last read; an earlier call would refuse members still
    // to be read.
    video.noOthers();

    Reader push = top.object("push");
    s.pushAppId =
        push.text("appId", isUuid, "must be a UUID in lowercase (8-4-4-4-12 hexadecimal digits)");
    s.pushSender = push.text("sender", isSender, "must be a string of 12 decimal digits");
    push.noOthers();

    Reader rating = top.object("rating");
    const char* pageForm = "must be an http(s) address, or \"\" for none";
    // The form check is loose because an empty page is allowed; the address test below applies
    // only to text that is not empty.
    s.ratingPage = rating.text("page", isOneLine, pageForm);
    if (!s.ratingPage.empty() && !isWebAddress(s.ratingPage))
        rating.fail("rating.page", std::string(pageForm) + ", found " + rt::quote(s.ratingPage));
    rating.noOthers();

    Reader local = top.object("localVideo");
    s.localVideo.fillDelayMs = local.number("fillDelayMs", 0, 600000);
    s.localVideo.fills = local.flag("fills");
    // This is the one optional member: when absent, the field keeps the default that Settings
    // gives it.
    if (local.has("retryDelayMs"))
        s.localVideo.retryDelayMs = local.number("retryDelayMs", 1000, 3600000);
    s.localVideo.hintLengthMs = local.number("hintLengthMs", 1000, 60000);
    local.noOthers();

    top.noOthers();
    // The parser has no root directory to work from, so a folder stays relative here; resolveSite
    // makes the file address.
    s.siteAddress = s.makerSite;
    return s;
}

Settings loadSettings(const std::string& path) {
    std::string why;
    // The second argument is bound by reference, so settingsOfFile sees what readTextFile left in
    // it, whichever argument is evaluated first.
    return settingsOfFile(rt::readTextFile(path, kMaxSettingsFileBytes, why), why, path);
}

Settings settingsOfFile(const std::optional<std::string>& text, const std::string& why,
                        const std::string& path) {
    if (!text)
        throw SettingsError(
            rt::printable(path + (why == "no such file" ? ": no such settings file" : ": " + why)));
    return parseSettings(*text, path);
}

std::string resolveSite(const std::string& makerSite, const std::string& rootDir) {
    // Web addresses need no folder, and without a root directory the folder name is returned
    // unchanged.
    if (isWebAddress(makerSite) || rootDir.empty()) return makerSite;
    std::error_code ec;
    std::filesystem::path dir =
        std::filesystem::absolute(std::filesystem::path(rootDir) / makerSite, ec);
    // If the absolute path cannot be found, the plain joined path is used instead of throwing.
    if (ec) dir = std::filesystem::path(rootDir) / makerSite;
    // Normalizing removes "." and ".." steps but can leave a trailing slash, which the loop drops
    // while keeping a bare "/".
    std::string p = dir.lexically_normal().generic_string();
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return "file://" + percentEncoded(p);
}

} // namespace game
