#include "json_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rt {

namespace {

constexpr std::size_t kMaxPlainKey = 60; ///< longer keys are quoted, and so cut
constexpr std::size_t kShownSteps = 8;   ///< of the path to a value nested too deep

bool plainKey(std::string_view k) {
    return !k.empty() && k.size() <= kMaxPlainKey && std::all_of(k.begin(), k.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '@';
    });
}

/// Builds the document from the parser's events. Only the chain of open arrays and objects is
/// held, and each value is added once where it belongs, so the time is linear in the text.
class Builder {
  public:
    Builder(const std::string& file, const JsonPlace& place, const JsonFilter& filter)
        : file_(file), place_(place), filter_(filter) {}

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool b) { return add(Json(b)); }
    bool number_integer(Json::number_integer_t n) { return add(Json(n)); }
    bool number_unsigned(Json::number_unsigned_t n) { return add(Json(n)); }
    bool number_float(Json::number_float_t d, const Json::string_t&) { return add(Json(d)); }
    bool string(Json::string_t& s) { return add(Json(std::move(s))); }
    bool binary(Json::binary_t&) { return stop(where() + "binary values are not JSON text"); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool key(Json::string_t& k) {
        if (!skipping_.empty()) {
            skipping_.back().key = std::move(k);
            return true;
        }
        const auto& obj = open_.back()->get_ref<const Json::object_t&>();
        if (obj.find(k) != obj.end())
            return stop(where() + "member " + quote(k) + " is given twice");
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) {
        fault_ = Fault::Syntax;
        at_ = position;
        token_ = token;
        what_ = e.what();
        isRange_ = e.id == 406; // a number too large for a double
        return false;
    }

    enum class Fault { None, Syntax, Value };
    Fault fault_ = Fault::None;
    std::size_t at_ = 0; ///< syntax: bytes read when the fault was seen
    std::string token_, what_;
    bool isRange_ = false;
    Json root_;

  private:
    /// The place of the innermost open value, named by its first `most` steps.
    std::string where(std::size_t most = kMaxJsonDepth) const {
        std::vector<JsonStep> steps(steps_.begin(),
                                    steps_.begin() +
                                        static_cast<std::ptrdiff_t>(std::min(most, steps_.size())));
        if (place_) return place_(steps);
        std::string path = jsonPath(steps);
        return file_ + ": " + (path.empty() ? "" : path + ": ");
    }
    bool stop(std::string what) {
        fault_ = Fault::Value;
        what_ = std::move(what);
        return false;
    }
    /// The slot a new value goes to: the top, the next element, or the member of the last key.
    Json* place(Json v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& top = *open_.back();
        if (top.is_array()) {
            auto& a = top.get_ref<Json::array_t&>();
            a.push_back(std::move(v));
            return &a.back();
        }
        auto& o = top.get_ref<Json::object_t&>();
        return &o.emplace(std::move(key_), std::move(v)).first->second;
    }
    /// The step of the next value inside the innermost open container.
    JsonStep nextStep() const {
        JsonStep s;
        if (open_.back()->is_array()) {
            s.isIndex = true;
            s.index = open_.back()->size();
        } else {
            s.key = key_;
        }
        return s;
    }
    /// How much of the next value is kept, and its tag.
    JsonKeep keep(int& tag) const {
        tag = filter_.top;
        if (!filter_.in || open_.empty()) return JsonKeep::All;
        return filter_.in(tags_.back(), nextStep(), tag);
    }
    bool add(Json v) {
        if (!skipping_.empty()) {
            ++skipping_.back().count;
            return true;
        }
        int tag;
        switch (keep(tag)) {
        case JsonKeep::All:
        case JsonKeep::Empty:
            place(std::move(v));
            break;
        case JsonKeep::Null:
            place(Json(nullptr));
            break;
        case JsonKeep::Nothing:
            break;
        }
        return true;
    }
    /// A container's slot stays put while it is open: its parent grows only after it closes.
    /// One that is not kept is read on, counting its depth, with nothing of it held.
    bool open(Json v) {
        if (open_.size() + skipping_.size() >= kMaxJsonDepth)
            return stop(where(kShownSteps) + "values nest deeper than " +
                        std::to_string(kMaxJsonDepth) + " levels");
        if (!skipping_.empty()) {
            Skipped& in = skipping_.back();
            JsonStep s;
            s.isIndex = in.isArray;
            s.index = in.count;
            s.key = in.key;
            steps_.push_back(std::move(s));
            skipping_.push_back({v.is_array(), 0, {}});
            return true;
        }
        int tag;
        JsonKeep kept = keep(tag);
        if (kept == JsonKeep::Empty && !open_.empty() && open_.back()->is_array()) {
            if (emptyHeld_.back()) kept = JsonKeep::Null;
            emptyHeld_.back() = true;
        }
        if (kept != JsonKeep::All) {
            const bool isArray = v.is_array();
            if (!open_.empty()) steps_.push_back(nextStep());
            if (kept == JsonKeep::Empty) place(std::move(v));
            if (kept == JsonKeep::Null) place(Json(nullptr));
            skipping_.push_back({isArray, 0, {}});
            return true;
        }
        if (!open_.empty()) steps_.push_back(nextStep());
        open_.push_back(place(std::move(v)));
        tags_.push_back(tag);
        emptyHeld_.push_back(false);
        return true;
    }
    bool close() {
        if (!skipping_.empty()) {
            skipping_.pop_back();
            if (!skipping_.empty()) ++skipping_.back().count;
            if (!open_.empty()) steps_.pop_back();
            return true;
        }
        open_.pop_back();
        tags_.pop_back();
        emptyHeld_.pop_back();
        if (!open_.empty()) steps_.pop_back();
        return true;
    }

    const std::string& file_;
    const JsonPlace& place_;
    const JsonFilter& filter_;
    std::vector<Json*> open_;     ///< the open arrays and objects, outermost first
    std::vector<int> tags_;       ///< the filter's tag of each
    std::vector<bool> emptyHeld_; ///< whether each holds a JsonKeep::Empty container already
    std::vector<JsonStep> steps_; ///< from the top to the innermost open one
    std::string key_;             ///< the member being read in the innermost object
    /// The containers open from the outermost one that is not kept (none is held, only where
    /// the reader is in each, for messages).
    struct Skipped {
        bool isArray;
        std::size_t count; ///< values read in it so far
        std::string key;   ///< its last member's name
    };
    std::vector<Skipped> skipping_;
};

/// A reader's events to the builder, as the JSON library's parser gives them.
class BuilderEvents : public JsonEvents {
  public:
    explicit BuilderEvents(Builder& b) : b_(b) {}
    bool null() override { return b_.null(); }
    bool boolean(bool v) override { return b_.boolean(v); }
    bool integer(std::int64_t n) override { return b_.number_integer(n); }
    bool unsignedNumber(std::uint64_t n) override { return b_.number_unsigned(n); }
    bool floating(double d) override { return b_.number_float(d, {}); }
    bool string(std::string& s) override { return b_.string(s); }
    bool startObject() override { return b_.start_object(0); }
    bool key(std::string& k) override { return b_.key(k); }
    bool endObject() override { return b_.end_object(); }
    bool startArray() override { return b_.start_array(0); }
    bool endArray() override { return b_.end_array(); }

  private:
    Builder& b_;
};

/// "FILE:LINE:COLUMN: " of the byte at 0-based offset `at`.
std::string textPlace(std::string_view text, const std::string& file, std::size_t at) {
    at = std::min(at, text.size());
    std::size_t line = 1 + std::count(text.begin(), text.begin() + at, '\n');
    std::size_t nl = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    std::size_t column = nl == std::string_view::npos ? at + 1 : at - nl;
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

} // namespace

Json parseJson(std::string_view text, const std::string& file, const JsonPlace& place,
               const JsonFilter& filter) {
    // The JSON library takes a NUL byte for the end of the text; what follows one would be
    // ignored unread.
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        throw JsonError(
            printable(textPlace(text, file, nul) + "a NUL byte (the file must be text)"));
    Builder b(file, place, filter);
    if (Json::sax_parse(text.begin(), text.end(), &b)) return std::move(b.root_);
    if (b.fault_ == Builder::Fault::Value) throw JsonError(printable(b.what_));
    if (b.isRange_) {
        // The position is just after the number; its message names the place where it starts.
        std::size_t at = b.at_ >= b.token_.size() ? b.at_ - b.token_.size() : 0;
        throw JsonError(
            printable(textPlace(text, file, at) + "number out of range: " + quote(b.token_)));
    }
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    std::string what = b.what_;
    std::size_t p = what.find("parse error");
    p = p == std::string::npos ? p : what.find(": ", p);
    if (p != std::string::npos) what = what.substr(p + 2);
    throw JsonError(printable(textPlace(text, file, b.at_ == 0 ? 0 : b.at_ - 1) + what));
}

Json buildJson(const Callback<bool(JsonEvents&)>& read, const std::string& file,
               const JsonPlace& place, const JsonFilter& filter) {
    Builder b(file, place, filter);
    BuilderEvents events(b);
    const bool whole = read(events);
    if (b.fault_ == Builder::Fault::Value) throw JsonError(printable(b.what_));
    if (!whole) throw JsonError(printable(file + ": the document ends early"));
    return std::move(b.root_);
}

void appendKey(std::string& path, std::string_view key) {
    if (!plainKey(key))
        path += "[" + quote(key) + "]";
    else
        path += (path.empty() ? "" : ".") + std::string(key);
}

std::string jsonPath(const std::vector<JsonStep>& steps) {
    std::string path;
    for (const JsonStep& s : steps) {
        if (s.isIndex)
            path += "[" + std::to_string(s.index) + "]";
        else
            appendKey(path, s.key);
    }
    return path;
}

std::string formatNumber(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", d);
    return buf;
}

std::string formatWritten(double d) {
    if (!std::isfinite(d)) return formatNumber(d);
    // The fewest significant digits that read back as `d` (17 always do), in plain decimals
    // unless the exponent is far from 0.
    char buf[400];
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, d);
    const int exp = std::atoi(std::strchr(buf, 'e') + 1);
    if (exp >= -5 && exp < 17)
        std::snprintf(buf, sizeof buf, "%.*f", std::max(0, digits - 1 - exp), d);
    else
        std::snprintf(buf, sizeof buf, "%.*g", digits, d);
    std::string out = buf;
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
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
        return std::to_string(v.get<Json::number_integer_t>());
    case Json::value_t::number_unsigned:
        return std::to_string(v.get<Json::number_unsigned_t>());
    case Json::value_t::number_float:
        return formatWritten(v.get<double>());
    default:
        return "a value of another kind";
    }
}

} // namespace rt
