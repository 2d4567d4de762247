/*
 * Builds the JSON document of a content file, from its text or from a part of its packed form, and
 * gives the loader's other files checked reads of the values in it. Both ways in share one place
 * function and one filter, so their messages and limits agree. The typed reads take a value with
 * the Where it sits at, and throw a ContentError that begins with that place when the value does
 * not fit. Array limits need both stages: the filter bounds what is built, and array() refuses a
 * list that went over.
 */
#include "content_reader.h"

#include <algorithm>
#include <cmath>

namespace rt::content {

// ---- Where ------------------------------------------------------------------------------

Where Where::inClass(const std::string& name) const {
    // Starts from the file alone, so a path gathered so far is dropped and what follows is
    // relative to the class.
    Where w(file_);
    w.class_ = name;
    return w;
}

Where Where::operator/(std::string_view member) const {
    // Works on a copy, so one Where can serve for several members in turn without their paths
    // running together.
    Where w = *this;
    appendKey(w.path_, member);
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
    // printable() is given the whole message, since file, class and member names in it come from
    // outside just as the value does.
    throw ContentError(printable(message(what)));
}

// ---- parsing ----------------------------------------------------------------------------

namespace {

/// The most elements an array at `p` may hold (content_schema.h's places).
std::size_t mostElements(Place p) {
    // Used as the last index kept, not as a count: with a most of 256, indexes 0 to 256 are built,
    // which is 257 elements, and array() sees one too many.
    switch (p) {
    case Place::Layers:
        return kMaxLayers;
    case Place::Keys:
        return static_cast<std::size_t>(kMaxFrames);
    case Place::Shapes:
        return kMaxShapes;
    case Place::Stops:
        return kMaxStops;
    case Place::Voices:
        return kMaxVoices;
    case Place::Numbers:
        return 2 * kMaxPolyPoints; // a poly's; the gallery has fewer
    case Place::Stop:
    case Place::Glide:
        return 2;
    default:
        // The largest size_t, which no index can exceed: these places have no limit of their own
        // here.
        return static_cast<std::size_t>(-1);
    }
}

} // namespace

namespace {

/// Where a value of the file's document sits: steps[0] is a member of the file's object;
/// "classes" then a class name start a class's path.
JsonPlace contentPlace(const std::string& file) {
    // Holds `file` by reference, so the result must not outlive that string. Both callers use it
    // only within the call they make.
    return [&file](const std::vector<JsonStep>& steps) {
        Where w(file);
        std::size_t from = 0;
        std::string plain; // a class name not yet checked is named as a class only when plain
        // appendKey gives back a plain name unchanged; a name that comes out different stays part
        // of the path instead of being shown as a class.
        if (steps.size() >= 2) appendKey(plain, steps[1].key);
        if (steps.size() >= 2 && !steps[0].isIndex && steps[0].key == "classes" &&
            !steps[1].isIndex && plain == steps[1].key) {
            w = w.inClass(steps[1].key);
            // The steps "classes" and the class name are already told by inClass, so the path
            // begins after them.
            from = 2;
        }
        for (std::size_t i = from; i < steps.size(); ++i)
            w = steps[i].isIndex ? w[steps[i].index] : w / steps[i].key;
        // With nothing to say yet, the message is the place and its closing ": ", ready for a
        // fault's text to follow.
        return w.message({});
    };
}

/// Only what the loader reads is built (content_schema.h).
JsonFilter contentFilter() {
    JsonFilter filter;
    // The filter carries a Place as an int: it comes in as `container`, and the value's own Place
    // goes out through `tag`.
    filter.top = static_cast<int>(Place::Top);
    filter.in = [](int container, const JsonStep& step, int& tag) {
        const Place in = static_cast<Place>(container);
        // Past the format's most, one more element shows the loader that there are too many.
        if (step.isIndex && step.index > mostElements(in)) return JsonKeep::Nothing;
        const Place p = placeIn(in, step);
        tag = static_cast<int>(p);
        switch (p) {
        case Place::Unread:
            return JsonKeep::Nothing;
        case Place::Unknown:
            // The key stays in the document, so that expectObject can refuse it by name, but its
            // value is not worth building.
            return JsonKeep::Null;
        case Place::Value:
            return JsonKeep::Empty; // a container here is refused by its kind
        default:
            return JsonKeep::All;
        }
    };
    return filter;
}

} // namespace

Json parseJson(const std::string& text, const std::string& file) {
    try {
        return rt::parseJson(text, file, contentPlace(file), contentFilter());
    } catch (const JsonError& e) {
        // Callers then have one kind of error to catch, with the parser's text unchanged.
        throw ContentError(e.what());
    }
}

Json parsePacked(const PackedContent& packed, const PackedContent::Part& part) {
    try {
        // Reads the part's events straight into the builder, with no text in between; the same
        // places and filter as for text keep the two documents alike.
        return rt::buildJson([&](JsonEvents& e) { return packed.read(part, e); }, packed.file(),
                             contentPlace(packed.file()), contentFilter());
    } catch (const JsonError& e) {
        throw ContentError(e.what());
    }
}

// ---- typed reads ------------------------------------------------------------------------

void expectObject(const Json& v, const Where& w, Place kind) {
    const std::span<const std::string_view> allowed = membersOf(kind);
    if (!v.is_object()) w.fail("expected an object, got " + describe(v));
    for (const auto& [key, value] : v.items()) {
        // Only the presence of unknown members is tested here. A missing one is left to the code
        // that needs it, which gets nullptr from member().
        if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
        std::string known;
        for (auto a : allowed)
            known += (known.empty() ? "" : ", ") + std::string(a);
        (w / key).fail("unknown member (expected one of: " + known + ")");
    }
}

const Json* member(const Json& obj, std::string_view key) {
    // A value that is no object counts as one without the member. The pointer returned leads into
    // `obj` and lasts no longer than it.
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

double number(const Json& v, const Where& w, double lo, double hi) {
    auto range = [&] { return "from " + formatNumber(lo) + " to " + formatNumber(hi); };
    if (!v.is_number()) w.fail("expected a number " + range() + ", got " + describe(v));
    double d = v.get<double>();
    // The isfinite test is needed for NaN, which is neither below lo nor above hi and would pass
    // the other two.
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
    // Tested as a double, so 3.0 is taken as 3 and 2.5 is refused. The range must be checked
    // before the cast below, because converting a double that does not fit an int is undefined.
    if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) w.fail(want + describe(v));
    return static_cast<int>(d);
}

bool boolean(const Json& v, const Where& w) {
    if (!v.is_boolean()) w.fail("expected true or false, got " + describe(v));
    return v.get<bool>();
}

const std::string& string(const Json& v, const Where& w, std::size_t maxBytes) {
    if (!v.is_string()) w.fail("expected a string, got " + describe(v));
    // The result refers to the string inside `v`, so `v` must outlive it. The limit counts bytes,
    // not characters.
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
        // Where char is signed, the bytes of a UTF-8 letter are negative and would count as
        // control characters below; unsigned, they are 0x80 or more and pass.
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
        // The reader keeps one element past the most the format allows (content_schema.h).
        w.fail("expected " + want + " elements, got " +
               (a.size() > maxN ? "more than " + std::to_string(maxN) : std::to_string(a.size())));
    }
    return a;
}

std::vector<double> numbers(const Json& v, const Where& w, std::size_t n, double lo, double hi) {
    // Exactly n elements or a throw, so callers may index the result up to n - 1 without a test.
    const auto& a = array(v, w, n, n);
    std::vector<double> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(number(a[i], w[i], lo, hi));
    return out;
}

TextAlign textAlign(const Json& v, const Where& w) {
    // The length limit also bounds how much of a wrong value the message below can quote.
    const std::string& s = string(v, w, kMaxName);
    if (s == "left") return TextAlign::Left;
    if (s == "center") return TextAlign::Center;
    if (s == "right") return TextAlign::Right;
    w.fail("expected \"left\", \"center\" or \"right\", got " + quote(s));
}

Rect textBox(const std::string& text, Point at, double size, TextAlign align) {
    // Starts at one line, so an empty text has a box of no width but one line's height, and a
    // newline at the end adds a line.
    std::size_t lines = 1, chars = 0, longest = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            chars = 0;
        } else if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) { // UTF-8 lead bytes
            longest = std::max(longest, ++chars);
        }
    }
    // For "ab" over "cde" at size 10, longest is 3 and lines is 2, giving w = 18 and h = 25;
    // centred at x = 100, the box starts at 91.
    double w = 0.6 * size * double(longest), h = 1.25 * size * double(lines);
    double x = align == TextAlign::Left     ? at.x
               : align == TextAlign::Center ? at.x - w / 2
                                            : at.x - w;
    return {x, at.y - size, w, h};
}

} // namespace rt::content
