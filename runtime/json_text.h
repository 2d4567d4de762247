// Reading JSON text that may be hostile: the content files and the settings file. One parse in
// time linear in the text, with bounded nesting, no member given twice, no NUL byte, and
// messages of one bounded line that name the place of a fault.
#pragma once

#include "callback.h"
#include "message_line.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

using Json = nlohmann::json;

constexpr std::size_t kMaxJsonDepth = 100; ///< arrays and objects open at once

/// One line: "FILE:LINE:COLUMN: what" for the text's syntax, "PLACE: what" for its values
/// (printable, at most kMaxMessage bytes).
class JsonError : public std::runtime_error {
  public:
    explicit JsonError(const std::string& what) : std::runtime_error(printable(what)) {}
};

/// A step from the document's top to a value: an object's member or an array's element.
struct JsonStep {
    bool isIndex = false;
    std::size_t index = 0;
    std::string key;
};

/// The prefix of a message about the value at `steps` ("FILE: a.b[2]: "). The default names
/// the file and the dotted path.
using JsonPlace = Callback<std::string(const std::vector<JsonStep>& steps)>;

/// How much of a value the reader keeps: all of it; for an array or object, itself but
/// nothing inside (in an array, only the first such: a later one is kept as a null); a null in
/// its place (for an object's member: its name stays); or nothing. What is not kept is still
/// read, its syntax checked and its nesting bounded.
enum class JsonKeep : unsigned char { All, Empty, Null, Nothing };

/// Says, for each value before it is read, how much of it is kept: `in` is given the tag of
/// the container the value stands in and the value's step there, and sets the value's own tag
/// (what its members are given as their container's). The document's top has the tag `top`.
struct JsonFilter {
    int top = 0;
    Callback<JsonKeep(int container, const JsonStep& step, int& tag)> in;
};

/// Parses a whole document, all of it or what `filter` keeps. Syntax errors, a number too
/// large for a double, a NUL byte, nesting deeper than kMaxJsonDepth and a member named twice
/// in one kept object (the JSON library would keep one silently) throw JsonError.
Json parseJson(std::string_view text, const std::string& file, const JsonPlace& place = {},
               const JsonFilter& filter = {});

/// The values of a document in the order they are read, as a reader of some other form than
/// the text gives them (runtime/content_pack.h). Each returns false to stop the reading.
class JsonEvents {
  public:
    virtual ~JsonEvents() = default;
    virtual bool null() = 0;
    virtual bool boolean(bool b) = 0;
    virtual bool integer(std::int64_t n) = 0; ///< a number written with a '-' and no fraction
    virtual bool unsignedNumber(std::uint64_t n) = 0; ///< written without a sign or fraction
    virtual bool floating(double d) = 0;              ///< written with a fraction or an exponent
    virtual bool string(std::string& s) = 0;
    virtual bool startObject() = 0;
    virtual bool key(std::string& k) = 0;
    virtual bool endObject() = 0;
    virtual bool startArray() = 0;
    virtual bool endArray() = 0;
};

/// Builds the document whose events `read` gives, keeping what `filter` keeps, as parseJson
/// does from the same document's text: the same values, the same faults (a member named
/// twice, nesting deeper than kMaxJsonDepth) with the same messages, thrown as JsonError.
/// `read` returns whether it gave the whole document; what it throws passes through.
Json buildJson(const Callback<bool(JsonEvents&)>& read, const std::string& file,
               const JsonPlace& place = {}, const JsonFilter& filter = {});

/// Adds `key` to a dotted path: a plain key (letters, digits, '_', '-', '@', at most 60 bytes)
/// after a '.', any other quoted in brackets (`[" a b"]`).
void appendKey(std::string& path, std::string_view key);
/// `steps` as a dotted path: plain keys joined by '.', others quoted in brackets, "[i]".
std::string jsonPath(const std::vector<JsonStep>& steps);

/// `d` in at most 10 significant digits ("3.5", "1e+20"): for the limits a message states.
std::string formatNumber(double d);
/// A number of the text as it reads: the fewest digits that read back as `d`, with ".0" on a
/// whole number written with a fraction or exponent ("3000.0", "1.0000000000000002").
std::string formatWritten(double d);
/// `s` in double quotes with control and non-ASCII bytes escaped, cut after 60 bytes.
std::string quote(std::string_view s);
/// A short, one-line account of a value for messages ("an array", "the string \"x\"", "3.5").
std::string describe(const Json& v);

} // namespace rt
