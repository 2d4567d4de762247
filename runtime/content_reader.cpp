#include "content_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace rt::content {

namespace {

bool plainKey(std::string_view k) {
    return !k.empty() && std::all_of(k.begin(), k.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '@';
    });
}

std::string keySegment(std::string_view key) {
    return plainKey(key) ? std::string(key) : "[" + quote(key) + "]";
}

std::string join(const std::string& path, std::string_view key) {
    if (path.empty() || !plainKey(key)) return path + keySegment(key);
    return path + "." + std::string(key);
}

std::string formatNumber(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", d);
    return buf;
}

} // namespace

// ---- Where ------------------------------------------------------------------------------

Where Where::inClass(const std::string& name) const {
    Where w(file_);
    w.class_ = name;
    return w;
}

Where Where::operator/(std::string_view member) const {
    Where w = *this;
    w.path_ = join(path_, member);
    return w;
}

Where Where::operator[](std::size_t index) const {
    Where w = *this;
    w.path_ += "[" + std::to_string(index) + "]";
    return w;
}

std::string Where::message(std::string_view what) const {
    std::string m = file_ + ": ";
    if (!class_.empty()) m += "class " + class_ + ": ";
    if (!path_.empty()) m += path_ + ": ";
    m += what;
    return m;
}

void Where::fail(std::string_view what) const {
    throw ContentError(message(what));
}

std::string quote(std::string_view s) {
    constexpr std::size_t kShown = 60;
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size() && i < kShown; ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (s.size() > kShown) out += "...";
    return out + "\"";
}

std::string describe(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return v.get<bool>() ? "true" : "false";
    case Json::value_t::string:
        return "the string " + quote(v.get_ref<const std::string&>());
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return formatNumber(v.get<double>());
    default:
        return "a value of another kind";
    }
}

// ---- parsing ----------------------------------------------------------------------------

namespace {

/// Follows the parser through nested values to name the place of a member given twice.
/// Only the open objects and arrays are kept, so its memory is bounded by the nesting.
struct DuplicateFinder {
    struct Level {
        bool isArray = false;
        std::size_t index = 0; ///< arrays: index of the element being read
        std::string key;       ///< objects: member being read
        std::set<std::string> seen;
    };
    std::vector<Level> levels;
    std::string file;
    std::string error; ///< message for the first member given twice

    void advance() {
        if (!levels.empty() && levels.back().isArray) ++levels.back().index;
    }
    void duplicate(const std::string& key) {
        // levels[0] is the file's object; "classes" then a class name start a class's path.
        Where w(file);
        std::size_t from = 0;
        std::size_t open = levels.size() - 1; // the levels leading to the object itself
        if (open >= 2 && !levels[0].isArray && levels[0].key == "classes" && !levels[1].isArray) {
            w = w.inClass(levels[1].key);
            from = 2;
        }
        for (std::size_t i = from; i < open; ++i)
            w = levels[i].isArray ? w[levels[i].index] : w / levels[i].key;
        error = w.message("member " + quote(key) + " is given twice");
    }
    bool operator()(int, Json::parse_event_t event, Json& parsed) {
        using E = Json::parse_event_t;
        switch (event) {
        case E::object_start:
            levels.push_back({false});
            break;
        case E::array_start:
            levels.push_back({true});
            break;
        case E::key: {
            Level& top = levels.back();
            top.key = parsed.get<std::string>();
            if (!top.seen.insert(top.key).second && error.empty()) duplicate(top.key);
            break;
        }
        case E::object_end:
        case E::array_end:
            levels.pop_back();
            advance();
            break;
        case E::value:
            advance();
            break;
        }
        return true;
    }
};

} // namespace

Json parseJson(const std::string& text, const std::string& file) {
    DuplicateFinder finder;
    finder.file = file;
    Json doc;
    // "FILE:LINE:COLUMN: " of the byte at 0-based offset `at`.
    auto place = [&](std::size_t at) {
        at = std::min(at, text.size());
        std::size_t line = 1 + std::count(text.begin(), text.begin() + at, '\n');
        std::size_t nl = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
        std::size_t column = nl == std::string::npos ? at + 1 : at - nl;
        return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
    };
    try {
        doc = Json::parse(text, std::ref(finder));
    } catch (const Json::parse_error& e) {
        // e.byte is the 1-based offset of the last byte read.
        std::string what = e.what();
        std::size_t p = what.find("parse error");
        p = p == std::string::npos ? p : what.find(": ", p);
        throw ContentError(place(e.byte == 0 ? 0 : e.byte - 1) +
                           (p == std::string::npos ? what : what.substr(p + 2)));
    } catch (const Json::out_of_range& e) {
        // A number too large for a double ("number overflow parsing '1e999'"); the library
        // gives no offset, so the number's first appearance in the text is named.
        std::string what = e.what();
        std::size_t q = what.find('\'');
        std::string token = q == std::string::npos ? std::string() : what.substr(q + 1);
        if (!token.empty() && token.back() == '\'') token.pop_back();
        std::size_t at = token.empty() ? std::string::npos : text.find(token);
        throw ContentError((at == std::string::npos ? file + ": " : place(at)) +
                           "number out of range: " + quote(token));
    }
    if (!finder.error.empty()) throw ContentError(finder.error);
    return doc;
}

// ---- typed reads ------------------------------------------------------------------------

void expectObject(const Json& v, const Where& w, std::initializer_list<std::string_view> allowed) {
    if (!v.is_object()) w.fail("expected an object, got " + describe(v));
    for (const auto& [key, value] : v.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
        std::string known;
        for (auto a : allowed)
            known += (known.empty() ? "" : ", ") + std::string(a);
        (w / key).fail("unknown member (expected one of: " + known + ")");
    }
}

const Json* member(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

double number(const Json& v, const Where& w, double lo, double hi) {
    auto range = [&] { return "from " + formatNumber(lo) + " to " + formatNumber(hi); };
    if (!v.is_number()) w.fail("expected a number " + range() + ", got " + describe(v));
    double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi)
        w.fail("expected a number " + range() + ", got " + describe(v));
    return d;
}

double positive(const Json& v, const Where& w, double hi) {
    std::string want = "expected a number above 0 and at most " + formatNumber(hi);
    if (!v.is_number()) w.fail(want + ", got " + describe(v));
    double d = v.get<double>();
    if (!std::isfinite(d) || !(d > 0) || d > hi) w.fail(want + ", got " + describe(v));
    return d;
}

int integer(const Json& v, const Where& w, int lo, int hi) {
    std::string want = "expected a whole number from " + std::to_string(lo) + " to " +
                       std::to_string(hi) + ", got ";
    if (!v.is_number()) w.fail(want + describe(v));
    double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) w.fail(want + describe(v));
    return static_cast<int>(d);
}

bool boolean(const Json& v, const Where& w) {
    if (!v.is_boolean()) w.fail("expected true or false, got " + describe(v));
    return v.get<bool>();
}

const std::string& string(const Json& v, const Where& w, std::size_t maxBytes) {
    if (!v.is_string()) w.fail("expected a string, got " + describe(v));
    const auto& s = v.get_ref<const std::string&>();
    if (s.size() > maxBytes)
        w.fail("string of " + std::to_string(s.size()) + " bytes is longer than " +
               std::to_string(maxBytes));
    return s;
}

const std::string& name(const Json& v, const Where& w, std::string_view banned) {
    if (!v.is_string()) w.fail("expected a name, got " + describe(v));
    const auto& s = v.get_ref<const std::string&>();
    if (s.empty()) w.fail("a name may not be empty");
    if (s.size() > kMaxName) w.fail("name longer than " + std::to_string(kMaxName) + " bytes");
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f)
            w.fail("name " + quote(s) + " holds a space or a control character");
        if (banned.find(c) != std::string_view::npos)
            w.fail("name " + quote(s) + " may not hold '" + std::string(1, c) + "'");
    }
    return s;
}

const Json::array_t& array(const Json& v, const Where& w, std::size_t minN, std::size_t maxN) {
    if (!v.is_array()) w.fail("expected an array, got " + describe(v));
    const auto& a = v.get_ref<const Json::array_t&>();
    if (a.size() < minN || a.size() > maxN) {
        std::string want = minN == maxN ? std::to_string(minN)
                                        : std::to_string(minN) + " to " + std::to_string(maxN);
        w.fail("expected " + want + " elements, got " + std::to_string(a.size()));
    }
    return a;
}

std::vector<double> numbers(const Json& v, const Where& w, std::size_t n, double lo, double hi) {
    const auto& a = array(v, w, n, n);
    std::vector<double> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(number(a[i], w[i], lo, hi));
    return out;
}

TextAlign textAlign(const Json& v, const Where& w) {
    const std::string& s = string(v, w, kMaxName);
    if (s == "left") return TextAlign::Left;
    if (s == "center") return TextAlign::Center;
    if (s == "right") return TextAlign::Right;
    w.fail("expected \"left\", \"center\" or \"right\", got " + quote(s));
}

Rect textBox(const std::string& text, Point at, double size, TextAlign align) {
    std::size_t lines = 1, chars = 0, longest = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            chars = 0;
        } else if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) { // UTF-8 lead bytes
            longest = std::max(longest, ++chars);
        }
    }
    double w = 0.6 * size * double(longest), h = 1.25 * size * double(lines);
    double x = align == TextAlign::Left     ? at.x
               : align == TextAlign::Center ? at.x - w / 2
                                            : at.x - w;
    return {x, at.y - size, w, h};
}

} // namespace rt::content
