/*
 * Finds where JSON values begin and end in a text, so that an edit can replace exactly those
 * bytes. It builds no values: skipValue steps over one value of any kind, and members and elements
 * call it repeatedly to list an object's or array's direct contents, which callers follow from the
 * root down. Offsets refer to the text as given and go stale once it changes. Only rough checks
 * are made, so the text should already have passed a real parser.
 */
#include "svg/json_spans.h"

#include <stdexcept>

namespace svg {

std::size_t JsonSpans::skipSpace(std::size_t i) const {
    while (i < t_.size() && (t_[i] == ' ' || t_[i] == '\t' || t_[i] == '\n' || t_[i] == '\r'))
        ++i;
    return i;
}

std::size_t JsonSpans::skipString(std::size_t i) const {
    // t_[i] is the opening quote.
    for (++i; i < t_.size(); ++i) {
        // The character after a backslash is passed over too, so an escaped quote does not end the
        // string.
        if (t_[i] == '\\')
            ++i;
        else if (t_[i] == '"')
            return i + 1;
    }
    throw std::logic_error("json spans: unterminated string");
}

std::size_t JsonSpans::skipValue(std::size_t i) const {
    i = skipSpace(i);
    if (i >= t_.size()) throw std::logic_error("json spans: value expected");
    char ch = t_[i];
    if (ch == '"') return skipString(i);
    if (ch == '{' || ch == '[') {
        // Strings are skipped whole, so brackets inside them do not count.
        int depth = 0;
        // Both kinds of bracket share one depth count, which is enough when they are properly
        // paired. For [1, {"a": 2}] the depth goes 1, 2, 1, 0, and the end is one past the last
        // bracket.
        for (; i < t_.size(); ++i) {
            char c = t_[i];
            if (c == '"') {
                // One less than the string's end, because the loop's own ++i follows.
                i = skipString(i) - 1;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) return i + 1;
            }
        }
        throw std::logic_error("json spans: unterminated container");
    }
    // Numbers, true, false and null have no closing mark, so they run up to the next comma,
    // bracket or blank.
    while (i < t_.size() && t_[i] != ',' && t_[i] != '}' && t_[i] != ']' && t_[i] != ' ' &&
           t_[i] != '\n' && t_[i] != '\r' && t_[i] != '\t')
        ++i;
    return i;
}

// The range includes both quotes, which the loop leaves out. Keys are decoded so that one spelled
// with escapes still matches its plain name.
std::string JsonSpans::decodeString(std::size_t begin, std::size_t end) const {
    std::string out;
    for (std::size_t i = begin + 1; i + 1 < end; ++i) {
        char c = t_[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        char e = t_[++i];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'u': {
            unsigned cp = std::stoul(std::string(t_.substr(i + 1, 4)), nullptr, 16);
            i += 4;
            if (cp < 0x80) {
                out += char(cp);
            } else if (cp < 0x800) {
                out += char(0xc0 | (cp >> 6));
                out += char(0x80 | (cp & 0x3f));
            } else {
                out += char(0xe0 | (cp >> 12));
                out += char(0x80 | ((cp >> 6) & 0x3f));
                out += char(0x80 | (cp & 0x3f));
            }
            break;
        }
        // A quote, backslash or slash after the backslash stands for itself.
        default:
            out += e;
        }
    }
    return out;
}

Span JsonSpans::root() const {
    std::size_t b = skipSpace(0);
    return {b, skipValue(b)};
}

// Lists the members in file order, each value's span without the blanks around it. A value that is
// not an object gives an empty list.
std::vector<MemberSpan> JsonSpans::members(Span obj) const {
    std::vector<MemberSpan> out;
    std::size_t i = skipSpace(obj.begin);
    if (i >= t_.size() || t_[i] != '{') return out;
    i = skipSpace(i + 1);
    while (i < obj.end && t_[i] != '}') {
        std::size_t keyEnd = skipString(i);
        std::string key = decodeString(i, keyEnd);
        i = skipSpace(keyEnd);
        i = skipSpace(i + 1); // ':'
        std::size_t vEnd = skipValue(i);
        out.push_back({std::move(key), {i, vEnd}});
        i = skipSpace(vEnd);
        if (i < obj.end && t_[i] == ',') i = skipSpace(i + 1);
    }
    return out;
}

std::optional<Span> JsonSpans::member(Span obj, std::string_view key) const {
    for (auto& m : members(obj))
        if (m.key == key) return m.value;
    return std::nullopt;
}

std::vector<Span> JsonSpans::elements(Span arr) const {
    std::vector<Span> out;
    std::size_t i = skipSpace(arr.begin);
    if (i >= t_.size() || t_[i] != '[') return out;
    i = skipSpace(i + 1);
    while (i < arr.end && t_[i] != ']') {
        std::size_t e = skipValue(i);
        out.push_back({i, e});
        i = skipSpace(e);
        if (i < arr.end && t_[i] == ',') i = skipSpace(i + 1);
    }
    return out;
}

// Gives the blanks before pos only when nothing else precedes it on its line; otherwise the result
// is empty, which callers must tell apart from a usable indent.
std::string JsonSpans::indentAt(std::size_t pos) const {
    std::size_t i = pos;
    while (i > 0 && (t_[i - 1] == ' ' || t_[i - 1] == '\t'))
        --i;
    if (i > 0 && t_[i - 1] != '\n') return "";
    return std::string(t_.substr(i, pos - i));
}

} // namespace svg
