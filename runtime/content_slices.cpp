#include "runtime/content_slices.h"

#include <string_view>
#include <utility>

namespace rt {
namespace {

/// A forward scanner over JSON text that knows only where values begin and end; whatever it
/// cannot follow makes it fail, and the caller then leaves the text whole to the parser.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : s_(text) {}

    std::size_t at() const { return i_; }
    bool done() {
        space();
        return i_ == s_.size();
    }
    bool take(char c) {
        space();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    /// A string, its raw text (escapes left as written) in `raw`.
    bool string(std::string_view& raw) {
        space();
        if (i_ >= s_.size() || s_[i_] != '"') return false;
        const std::size_t start = ++i_;
        while (i_ < s_.size() && s_[i_] != '"') {
            if (s_[i_] == '\\') ++i_;
            ++i_;
        }
        if (i_ >= s_.size()) return false;
        raw = s_.substr(start, i_ - start);
        ++i_;
        return true;
    }
    /// Any value, nested as deep as it goes; only brackets and strings are followed.
    bool value() {
        space();
        if (i_ >= s_.size()) return false;
        std::string_view ignored;
        if (s_[i_] == '"') return string(ignored);
        if (s_[i_] != '{' && s_[i_] != '[') { // a number or a word
            const std::size_t start = i_;
            while (i_ < s_.size() &&
                   std::string_view(",}] \n\t\r").find(s_[i_]) == std::string_view::npos)
                ++i_;
            return i_ > start;
        }
        int depth = 0;
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '"') {
                if (!string(ignored)) return false;
                continue;
            }
            ++i_;
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return true;
        }
        return false;
    }

  private:
    void space() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r'))
            ++i_;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

} // namespace

std::optional<std::vector<std::string>> sliceContent(const std::string& text,
                                                     std::size_t maxBytes) {
    Scanner in(text);
    std::vector<std::pair<std::size_t, std::size_t>> classes;  // each member's [begin, end)
    std::optional<std::pair<std::size_t, std::size_t>> sounds; // the sounds value's [begin, end)
    bool sawClasses = false;
    if (!in.take('{')) return std::nullopt;
    if (!in.take('}')) {
        do {
            std::string_view key;
            if (!in.string(key) || !in.take(':')) return std::nullopt;
            if (key == "classes" && !sawClasses) {
                sawClasses = true;
                if (!in.take('{')) return std::nullopt;
                if (in.take('}')) continue;
                do {
                    in.done(); // to the member's first byte
                    const std::size_t begin = in.at();
                    std::string_view name;
                    if (!in.string(name) || !in.take(':') || !in.value()) return std::nullopt;
                    classes.emplace_back(begin, in.at());
                } while (in.take(','));
                if (!in.take('}')) return std::nullopt;
            } else if (key == "sounds" && !sounds) {
                in.done();
                const std::size_t begin = in.at();
                if (!in.value()) return std::nullopt;
                sounds.emplace(begin, in.at());
            } else {
                return std::nullopt;
            }
        } while (in.take(','));
        if (!in.take('}')) return std::nullopt;
    }
    if (!in.done()) return std::nullopt;
    // Without either member the whole text gets the loader's own message.
    if (!sawClasses && !sounds) return std::nullopt;

    std::vector<std::string> parts;
    std::string part;
    auto close = [&] {
        if (part.empty()) return;
        part += "}}";
        parts.push_back(std::move(part));
        part.clear();
    };
    for (const auto& [begin, end] : classes) {
        if (!part.empty() && part.size() + (end - begin) > maxBytes) close();
        part += part.empty() ? "{\"classes\":{" : ",";
        part.append(text, begin, end - begin);
    }
    close();
    if (sawClasses && classes.empty()) parts.emplace_back("{\"classes\":{}}");
    if (sounds)
        parts.push_back(
            "{\"sounds\":" + text.substr(sounds->first, sounds->second - sounds->first) + "}");
    return parts;
}

} // namespace rt
