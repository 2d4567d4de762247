// What the content loader's files share: where a value sits (for messages), checked typed
// reads of JSON values, and the shape and paint readers. Internal to the loader.
#pragma once

#include "art.h"
#include "content_pack.h"
#include "content_schema.h"
#include "json_text.h"
#include "library.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace rt::content {

using rt::describe;
using rt::formatNumber;
using rt::Json;
using rt::quote;

// Limits that keep a hostile file from costing unbounded time or memory.
constexpr int kMaxFrames = 10000;
constexpr std::size_t kMaxLayers = 1000;
constexpr std::size_t kMaxShapes = 10000; ///< per keyframe
constexpr std::size_t kMaxPolyPoints = 100000;
constexpr std::size_t kMaxStops = 256;
constexpr std::size_t kMaxVoices = 16; ///< per sound
constexpr std::size_t kMaxPathChars = 1 << 20;
constexpr std::size_t kMaxText = 10000; ///< bytes of a text
constexpr std::size_t kMaxName = 200;   ///< bytes of a class, instance, label or sound name
constexpr double kMaxCoord = 1e6;       ///< any coordinate, length or radius, stage units
constexpr double kMaxScale = 1000;      ///< instance scale, transform matrix a..d
constexpr double kMaxFontSize = 1000;
constexpr double kMaxStrokeWidth = 1000;
constexpr int kMaxNesting = 64;                  ///< levels of classes placing classes
constexpr std::size_t kMaxFileBytes = 16u << 20; ///< a content file, checked before reading

/// The place of a value in a content file, printed as "FILE: class NAME: FIELD".
class Where {
  public:
    explicit Where(std::string file) : file_(std::move(file)) {}
    /// The class's own members; the path starts empty. `name` must be a checked class name.
    Where inClass(const std::string& name) const;
    Where operator/(std::string_view member) const;
    Where operator[](std::size_t index) const;

    /// One line: "FILE: class NAME: FIELD: what" (the class and field when known).
    std::string message(std::string_view what) const;
    [[noreturn]] void fail(std::string_view what) const;
    const std::string& file() const { return file_; }

  private:
    std::string file_, class_, path_;
};

/// Parses a whole file (rt::parseJson); its faults become ContentErrors, a member given twice
/// inside a class named by the class ("FILE: class NAME: FIELD: ...").
Json parseJson(const std::string& text, const std::string& file);
/// The document of a part of a packed file, as parseJson builds it from the file's text.
Json parsePacked(const PackedContent& packed, const PackedContent::Part& part);

/// Throws unless `v` is an object whose members are all members of its kind (content_schema.h).
void expectObject(const Json& v, const Where& w, Place kind);
/// The member of an object, or nullptr when absent.
const Json* member(const Json& obj, std::string_view key);
/// A finite number within [lo, hi].
double number(const Json& v, const Where& w, double lo, double hi);
/// A number > 0 and <= hi.
double positive(const Json& v, const Where& w, double hi);
/// An integral number within [lo, hi].
int integer(const Json& v, const Where& w, int lo, int hi);
bool boolean(const Json& v, const Where& w);
const std::string& string(const Json& v, const Where& w, std::size_t maxBytes);
/// A non-empty name of at most kMaxName bytes with no whitespace or control characters, and
/// none of the bytes in `banned`.
const std::string& name(const Json& v, const Where& w, std::string_view banned = {});
/// An array of `minN` to `maxN` elements.
const Json::array_t& array(const Json& v, const Where& w, std::size_t minN, std::size_t maxN);
/// An array of exactly `n` numbers, each within [lo, hi].
std::vector<double> numbers(const Json& v, const Where& w, std::size_t n, double lo, double hi);

TextAlign textAlign(const Json& v, const Where& w);
/// Box of a text whose first baseline is at `at`: 0.6 * size per character of the longest line
/// wide, 1.25 * size per line high, its top `size` above the baseline.
Rect textBox(const std::string& text, Point at, double size, TextAlign align);

// content_paint.cpp
Color color(const Json& v, const Where& w);
/// A colour or a gradient object.
Paint paint(const Json& v, const Where& w);

// content_path.cpp
/// SVG-style absolute path data: M L H V C Q Z; Q becomes a cubic.
Path parsePath(std::string_view d, const Where& w);

// content_shapes.cpp
Shape shape(const Json& v, const Where& w);

// content_sounds.cpp
/// One member of a file's `sounds` object: the recipe named `name`.
SoundDef sound(const std::string& name, const Json& v, const Where& w);

} // namespace rt::content
