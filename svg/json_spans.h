// Where values sit in a JSON text, so that an edit replaces the bytes of one value and leaves
// every other byte of the file as it was. The text must be well-formed (read by rt::parseJson
// first); spans are byte offsets [begin, end).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace svg {

struct Span {
    std::size_t begin = 0, end = 0;
};

struct MemberSpan {
    std::string key; ///< decoded
    Span value;
};

class JsonSpans {
  public:
    explicit JsonSpans(std::string_view text) : t_(text) {}
    /// The document's top value.
    Span root() const;
    /// The members of the object at `obj`, in text order.
    std::vector<MemberSpan> members(Span obj) const;
    /// The value of member `key` of the object at `obj`.
    std::optional<Span> member(Span obj, std::string_view key) const;
    /// The elements of the array at `arr`.
    std::vector<Span> elements(Span arr) const;
    /// The spaces before `pos` back to the start of its line, when only spaces precede it there:
    /// the indentation of a value that starts a line ("" otherwise).
    std::string indentAt(std::size_t pos) const;

  private:
    std::size_t skipSpace(std::size_t i) const;
    std::size_t skipValue(std::size_t i) const;
    std::size_t skipString(std::size_t i) const;
    std::string decodeString(std::size_t begin, std::size_t end) const;
    std::string_view t_;
};

} // namespace svg
