#include "content_pack.h"

#include "library.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace rt {

// The form (tools/pack-content.mjs): "\0TVP", version 1, the body's length and its FNV-1a hash
// (32 bits, little-endian), then the body: the count of files, and each file's path and the
// lengths of its table of texts, its structure and its numbers; then every file's table, then
// every structure, then every file's numbers, each in the files' order (like with like, so that
// a compressor finds what repeats across files). A table is the count of texts and each (its
// length, its bytes). Counts, lengths and numbers are varints (7 bits a byte, low first, the
// high bit set on all but the last). In an array of differences (a point list, a gradient's
// ends) a number that follows one of its kind `stride` items before it is written as the
// difference from that one (zigzag: 2d for d >= 0, -2d - 1 below), its tag as ever.

namespace {

constexpr char kMagic[] = {'\0', 'T', 'V', 'P'};
constexpr unsigned char kVersion = 2;
constexpr std::size_t kHeader = 13;

// The structure's tags: each value starts with one.
enum Tag : unsigned char {
    kObject = 1, // count, then count x (text index of the name, value)
    kArray = 2,  // count, then count values
    kText = 3,   // text index
    kTrue = 4,
    kFalse = 5,
    kNull = 6,
    kUnsigned = 7,        // numbers: n
    kNegative = 8,        // numbers: -1 - n
    kDouble = 9,          // numbers: 8 bytes, little-endian IEEE double
    kRgb = 10,            // 3 bytes: "#rrggbb" in lower case
    kRgba = 11,           // 4 bytes: "#rrggbbaa"
    kPath = 12,           // count, then the words, parted by one space each: a letter's code,
                          // or a decimal's tag and digits (a difference from the number word
                          // two before it when that one has as many places), written as they
                          // were
    kDiffArray = 13,      // stride (1..kMaxStride), count, then count values
    kLinkedArray = 14,    // group (0..kGroups-1), count, then count values: a number of the
                          // kind of the same item of the group's last array is the difference
                          // from it
    kFreshArray = 15,     // the same, the group's first array since the file's or a class's start
    kDecimal = 0x10,      // + places (0..15); numbers: digits; digits / 10^places
    kMinusDecimal = 0x20, // the same, negated
};

constexpr std::uint64_t kMaxStride = 8;
constexpr std::uint64_t kGroups = 4;

/// A number of an array of differences, as the next one of its kind may be written against:
/// its kind (0: none, a double or out of range; 1: an integer; 2 + places: a decimal) and its
/// value (the integer, or the decimal's digits with its sign).
struct Base {
    unsigned char kind = 0;
    std::int64_t value = 0;
};

std::uint32_t fnv1a(std::string_view b) {
    std::uint32_t h = 0x811c9dc5u;
    for (char c : b)
        h = (h ^ static_cast<unsigned char>(c)) * 0x01000193u;
    return h;
}

} // namespace

/// Reads values from a place in both streams on.
class PackedReader {
  public:
    PackedReader(const PackedContent& p, std::size_t shape, std::size_t numbers)
        : p_(p), s_(shape), n_(numbers) {}

    std::size_t shape() const { return s_; }
    std::size_t numbers() const { return n_; }

    unsigned char tag() { return byte(s_, p_.shapeEnd_); }
    std::uint64_t count() { return varint(s_, p_.shapeEnd_); }
    std::string textAt() {
        const std::uint64_t i = count();
        if (i >= p_.texts_.size()) p_.damaged("a text that is not in its table");
        return std::string(p_.text(static_cast<std::size_t>(i)));
    }

    /// Steps over one value and all inside it, making nothing of it (for the slices' bounds).
    void skip(std::size_t depth = 0) {
        if (depth > kMaxJsonDepth) p_.damaged("values nested too deep");
        const unsigned char t = tag();
        switch (t) {
        case kObject:
            for (std::uint64_t n = count(); n > 0; --n) {
                count();
                skip(depth + 1);
            }
            return;
        case kDiffArray:
            stride();
            [[fallthrough]];
        case kLinkedArray:
        case kFreshArray:
            if (t != kDiffArray) group();
            [[fallthrough]];
        case kArray:
            for (std::uint64_t n = count(); n > 0; --n)
                skip(depth + 1);
            return;
        case kText:
            count();
            return;
        case kTrue:
        case kFalse:
        case kNull:
            return;
        case kUnsigned:
        case kNegative:
            varint(n_, p_.end_);
            return;
        case kDouble:
            for (int i = 0; i < 8; ++i)
                byte(n_, p_.end_);
            return;
        case kPath:
            for (std::uint64_t n = count(); n > 0; --n) {
                const unsigned char w = tag();
                if (w >= kDecimal && w < kMinusDecimal + 16) varint(n_, p_.end_);
            }
            return;
        case kRgb:
        case kRgba:
            for (int i = 0; i < (t == kRgb ? 3 : 4); ++i)
                tag();
            return;
        default:
            break;
        }
        if (t < kDecimal || t >= kMinusDecimal + 16) p_.damaged("an unknown tag");
        varint(n_, p_.end_);
    }

    /// One value and all inside it.
    bool value(JsonEvents& e, std::size_t depth = 0) {
        if (depth > kMaxJsonDepth) p_.damaged("values nested too deep");
        const unsigned char t = tag();
        switch (t) {
        case kObject: {
            const std::uint64_t n = count();
            if (!e.startObject()) return false;
            for (std::uint64_t i = 0; i < n; ++i) {
                std::string k = textAt();
                if (!e.key(k) || !value(e, depth + 1)) return false;
            }
            return e.endObject();
        }
        case kArray: {
            const std::uint64_t n = count();
            if (!e.startArray()) return false;
            for (std::uint64_t i = 0; i < n; ++i)
                if (!value(e, depth + 1)) return false;
            return e.endArray();
        }
        case kDiffArray: {
            const std::size_t every = stride();
            const std::uint64_t n = count();
            if (!e.startArray()) return false;
            std::array<Base, kMaxStride> before{}; // the last `every` items, by i % every
            for (std::uint64_t i = 0; i < n; ++i) {
                Base& back = before[i % every];
                const unsigned char item = peekTag();
                if (item == kUnsigned || item == kNegative ||
                    (item >= kDecimal && item < kMinusDecimal + 16)) {
                    tag();
                    if (!number(item, e, back, back)) return false;
                } else {
                    back = {};
                    if (!value(e, depth + 1)) return false;
                }
            }
            return e.endArray();
        }
        case kLinkedArray:
        case kFreshArray: {
            std::vector<Base>& last = linked_[group()];
            if (t == kFreshArray) last.clear();
            const std::uint64_t n = count();
            if (!e.startArray()) return false;
            std::vector<Base> now;
            for (std::uint64_t i = 0; i < n; ++i) {
                const Base back = i < last.size() ? last[i] : Base{};
                Base& seen = now.emplace_back();
                const unsigned char item = peekTag();
                if (item == kUnsigned || item == kNegative ||
                    (item >= kDecimal && item < kMinusDecimal + 16)) {
                    tag();
                    if (!number(item, e, back, seen)) return false;
                } else if (!value(e, depth + 1)) {
                    return false;
                }
            }
            last = std::move(now);
            return e.endArray();
        }
        case kText: {
            std::string s = textAt();
            return e.string(s);
        }
        case kTrue:
        case kFalse:
            return e.boolean(t == kTrue);
        case kNull:
            return e.null();
        case kUnsigned:
        case kNegative: {
            Base unused;
            return number(t, e, Base{}, unused);
        }
        case kDouble: {
            if (p_.end_ - n_ < 8) p_.damaged("the numbers end early");
            unsigned char b[8];
            for (unsigned char& c : b)
                c = byte(n_, p_.end_);
            std::uint64_t bits = 0;
            for (int i = 7; i >= 0; --i)
                bits = (bits << 8) | b[i];
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return e.floating(d);
        }
        case kPath: {
            std::string s;
            std::array<Base, 2> before{}; // the last two number words, by their count % 2
            std::size_t numbers = 0;
            for (std::uint64_t n = count(), i = 0; i < n; ++i) {
                if (i > 0) s += ' ';
                const unsigned char w = tag();
                if ((w >= 'A' && w <= 'Z') || (w >= 'a' && w <= 'z')) {
                    s += static_cast<char>(w);
                    continue;
                }
                if (w < kDecimal || w >= kMinusDecimal + 16) p_.damaged("an unknown word");
                // The digits with the point `places` from the right, a 0 before it at least.
                const std::size_t places = w & 15;
                Base& back = before[numbers++ % 2];
                std::string digits = std::to_string(magnitude(decimal(w, back, back)));
                if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
                if (w >= kMinusDecimal) s += '-';
                s.append(digits, 0, digits.size() - places);
                if (places > 0) s.append(".").append(digits, digits.size() - places);
            }
            return e.string(s);
        }
        case kRgb:
        case kRgba: {
            static constexpr char kHex[] = "0123456789abcdef";
            std::string s = "#";
            for (int i = 0; i < (t == kRgb ? 3 : 4); ++i) {
                const unsigned char c = byte(s_, p_.shapeEnd_);
                s += kHex[c >> 4];
                s += kHex[c & 15];
            }
            return e.string(s);
        }
        default:
            break;
        }
        if (t >= kDecimal && t < kMinusDecimal + 16) {
            Base unused;
            return number(t, e, Base{}, unused);
        }
        p_.damaged("an unknown tag");
    }

  private:
    unsigned char peekTag() {
        if (s_ >= p_.shapeEnd_) p_.damaged("it ends early");
        return static_cast<unsigned char>((*p_.bytes_)[s_]);
    }
    std::size_t group() {
        const std::uint64_t g = count();
        if (g >= kGroups) p_.damaged("an array of an unknown group");
        return static_cast<std::size_t>(g);
    }
    std::size_t stride() {
        const std::uint64_t every = count();
        if (every == 0 || every > kMaxStride) p_.damaged("an array of differences of no stride");
        return static_cast<std::size_t>(every);
    }

    /// The number of tag `t` (an integer's or a decimal's): read whole, or, when `base` is of
    /// its kind, as the difference from it. `seen` is set to it as a base for a later one.
    bool number(unsigned char t, JsonEvents& e, const Base& base, Base& seen) {
        if (t == kUnsigned || t == kNegative) {
            const std::uint64_t v = varint(n_, p_.end_);
            std::int64_t value;
            if (base.kind == 1) {
                value = sum(base, v);
                if ((t == kNegative) != (value < 0)) misfit();
            } else if (t == kUnsigned) {
                seen = {};
                if (v > static_cast<std::uint64_t>(INT64_MAX)) return e.unsignedNumber(v);
                value = static_cast<std::int64_t>(v);
            } else {
                if (v > static_cast<std::uint64_t>(INT64_MAX)) p_.damaged("a number out of range");
                value = -1 - static_cast<std::int64_t>(v);
            }
            seen = {1, value};
            return value < 0 ? e.integer(value) : e.unsignedNumber(magnitude(value));
        }
        // Digits below 2^53 and a power of ten up to 10^15 are exact doubles, so one division
        // rounds as reading the decimal text does.
        static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double d = static_cast<double>(magnitude(decimal(t, base, seen))) / kTens[t & 15];
        return e.floating(t >= kMinusDecimal ? -d : d);
    }

    /// A decimal's digits with its sign, of tag `t` (kDecimal or kMinusDecimal + places, a
    /// number's or a path's word), read whole or, when `base` is of its kind, as the difference
    /// from it; `seen` is set to it. Its digits are below 2^53.
    std::int64_t decimal(unsigned char t, const Base& base, Base& seen) {
        const auto kind = static_cast<unsigned char>(2 + (t & 15));
        const bool minus = t >= kMinusDecimal;
        const std::uint64_t v = varint(n_, p_.end_);
        std::int64_t value;
        if (base.kind == kind) {
            value = sum(base, v);
            // A decimal's "-0" is 0 under kMinusDecimal.
            if (minus ? value > 0 : value < 0) misfit();
        } else {
            if (v >= (std::uint64_t{1} << 53)) p_.damaged("a number out of range");
            value = minus ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
        }
        if (magnitude(value) >= (std::uint64_t{1} << 53)) p_.damaged("a number out of range");
        seen = {kind, value};
        return value;
    }

    /// `base` plus the difference written as `zigzag`.
    std::int64_t sum(const Base& base, std::uint64_t zigzag) {
        const std::int64_t d = (zigzag & 1) ? -1 - static_cast<std::int64_t>(zigzag >> 1)
                                            : static_cast<std::int64_t>(zigzag >> 1);
        std::int64_t value;
        if (__builtin_add_overflow(base.value, d, &value)) p_.damaged("a number out of range");
        return value;
    }
    /// The tag says the sign: a sum must agree with it.
    [[noreturn]] void misfit() { p_.damaged("a difference that does not fit its tag"); }
    static std::uint64_t magnitude(std::int64_t v) {
        return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    }

    unsigned char byte(std::size_t& at, std::size_t end) {
        if (at >= end) p_.damaged("it ends early");
        return static_cast<unsigned char>((*p_.bytes_)[at++]);
    }
    std::uint64_t varint(std::size_t& at, std::size_t end) {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const unsigned char c = byte(at, end);
            v |= static_cast<std::uint64_t>(c & 0x7f) << shift;
            if (!(c & 0x80)) return v;
        }
        p_.damaged("a number out of range");
    }

    const PackedContent& p_;
    std::size_t s_, n_;
    std::array<std::vector<Base>, kGroups> linked_{}; ///< each group's last array, as bases
};

void PackedContent::damaged(const char* why) const {
    throw ContentError(file_ + ": the page's copy of this file is damaged (" + why + ")");
}

PackedContent::PackedContent(std::shared_ptr<const std::string> bytes, const Ranges& r,
                             std::string file)
    : bytes_(std::move(bytes)), file_(std::move(file)), shape_(r.texts), shapeEnd_(r.textsEnd),
      numbers_(r.numbers), end_(r.numbersEnd) {
    // The table is read as a structure would be, within its own range first.
    PackedReader in(*this, r.texts, r.numbers);
    const std::uint64_t n = in.count();
    std::size_t at = in.shape();
    for (std::uint64_t i = 0; i < n; ++i) {
        PackedReader len(*this, at, r.numbers);
        const std::uint64_t size = len.count();
        at = len.shape();
        if (size > r.textsEnd - at) damaged("a text that ends past its table");
        texts_.emplace_back(at, static_cast<std::size_t>(size));
        at += static_cast<std::size_t>(size);
    }
    if (at != r.textsEnd) damaged("bytes past its table");
    shape_ = r.shape;
    shapeEnd_ = r.shapeEnd;
}

namespace {

[[noreturn]] void packDamaged(const std::string& name, const char* why) {
    throw ContentError(name + ": the page's copy of the content is damaged (" + why +
                       "): it was cut short or changed after it was packed");
}

std::uint64_t packVarint(std::string_view b, std::size_t& at, const std::string& name) {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= b.size()) packDamaged(name, "its list of files ends early");
        const auto c = static_cast<unsigned char>(b[at++]);
        v |= static_cast<std::uint64_t>(c & 0x7f) << shift;
        if (!(c & 0x80)) return v;
    }
    packDamaged(name, "a length out of range");
}

} // namespace

ContentPack::ContentPack(std::string bytes, const std::string& name)
    : bytes_(std::make_shared<const std::string>(std::move(bytes))), name_(name) {
    const std::string_view all(*bytes_);
    if (all.size() < kHeader || std::memcmp(all.data(), kMagic, sizeof kMagic) != 0)
        packDamaged(name, "it is not a pack");
    if (static_cast<unsigned char>(all[4]) != kVersion)
        packDamaged(name, "a pack of another version");
    if (readLE32(all, 5) != all.size() - kHeader) packDamaged(name, "its length is not as written");
    if (readLE32(all, 9) != fnv1a(all.substr(kHeader)))
        packDamaged(name, "its hash is not as written");
    std::size_t at = kHeader;
    const std::uint64_t files = packVarint(all, at, name);
    std::vector<std::array<std::uint64_t, 3>> lengths; // table, structure, numbers
    for (std::uint64_t i = 0; i < files; ++i) {
        const std::uint64_t len = packVarint(all, at, name);
        if (len > all.size() - at) packDamaged(name, "its list of files ends early");
        paths_.emplace_back(all.substr(at, static_cast<std::size_t>(len)));
        at += static_cast<std::size_t>(len);
        std::array<std::uint64_t, 3> l{};
        for (auto& x : l)
            x = packVarint(all, at, name);
        lengths.push_back(l);
    }
    // Each stream of every file in turn: the tables, the structures, the numbers.
    std::vector<std::array<std::size_t, 3>> starts(lengths.size());
    for (std::size_t stream = 0; stream < 3; ++stream)
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            if (lengths[i][stream] > all.size() - at) packDamaged(name, "a file ends past its end");
            starts[i][stream] = at;
            at += static_cast<std::size_t>(lengths[i][stream]);
        }
    if (at != all.size()) packDamaged(name, "bytes past its files");
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        auto end = [&](std::size_t stream) {
            return starts[i][stream] + static_cast<std::size_t>(lengths[i][stream]);
        };
        ranges_.push_back({starts[i][0], end(0), starts[i][1], end(1), starts[i][2], end(2)});
    }
}

PackedContent ContentPack::file(std::size_t i, std::string file) const {
    return PackedContent(bytes_, ranges_.at(i), std::move(file));
}

std::optional<std::vector<PackedContent::Part>> PackedContent::slices(std::size_t maxBytes) const {
    using Kind = Part::Kind;
    PackedReader in(*this, shape_, numbers_);
    if (in.tag() != kObject) return std::nullopt;
    std::vector<Part> classes; // each member alone
    std::optional<Part> sounds;
    bool sawClasses = false;
    for (std::uint64_t n = in.count(); n > 0; --n) {
        const std::string key = in.textAt();
        if (key == "classes" && !sawClasses) {
            sawClasses = true;
            if (in.tag() != kObject) return std::nullopt;
            for (std::uint64_t m = in.count(); m > 0; --m) {
                Part p{Kind::Classes, in.shape(), in.numbers(), 1, 0};
                in.count(); // the class's name
                in.skip();
                p.bytes = in.shape() - p.shape + in.numbers() - p.numbers;
                classes.push_back(p);
            }
        } else if (key == "sounds" && !sounds) {
            Part p{Kind::Sounds, in.shape(), in.numbers(), 0, 0};
            in.skip();
            sounds = p;
        } else {
            return std::nullopt;
        }
    }
    if (in.shape() != shapeEnd_ || in.numbers() != end_) damaged("bytes past its end");
    // Without either member the whole document gets the loader's own message.
    if (!sawClasses && !sounds) return std::nullopt;

    std::vector<Part> parts;
    for (const Part& c : classes) {
        if (!parts.empty() && parts.back().bytes + c.bytes <= maxBytes) {
            ++parts.back().count;
            parts.back().bytes += c.bytes;
        } else {
            parts.push_back(c);
        }
    }
    if (sawClasses && classes.empty()) parts.push_back({Kind::Classes, 0, 0, 0, 0});
    if (sounds) parts.push_back(*sounds);
    return parts;
}

bool PackedContent::read(const Part& part, JsonEvents& events) const {
    using Kind = Part::Kind;
    if (part.kind == Kind::Whole) {
        PackedReader in(*this, shape_, numbers_);
        if (!in.value(events)) return false;
        if (in.shape() != shapeEnd_ || in.numbers() != end_) damaged("bytes past its end");
        return true;
    }
    PackedReader in(*this, part.shape, part.numbers);
    std::string key = part.kind == Kind::Classes ? "classes" : "sounds";
    if (!events.startObject() || !events.key(key)) return false;
    if (part.kind == Kind::Sounds) {
        if (!in.value(events)) return false;
    } else {
        if (!events.startObject()) return false;
        for (std::size_t i = 0; i < part.count; ++i) {
            std::string name = in.textAt();
            if (!events.key(name) || !in.value(events, 2)) return false;
        }
        if (!events.endObject()) return false;
    }
    return events.endObject();
}

std::uint32_t readLE32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

} // namespace rt
