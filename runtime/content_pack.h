// Content files in the packed form that the browser's page holds (tools/pack-content.mjs
// writes it from the files' JSON, whose values it keeps exactly): smaller to download than the
// text, each read into the same document as its text would be, and cut into parts as
// rt::sliceContent cuts a text.
#pragma once

#include "json_text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

class PackedContent {
  public:
    /// A part of the document: all of it, `count` members of its "classes" object as a
    /// document {"classes": {...}}, or its "sounds" value as {"sounds": ...}.
    struct Part {
        enum class Kind : unsigned char { Whole, Classes, Sounds } kind = Kind::Whole;
        std::size_t shape = 0, numbers = 0; ///< where its first value starts in each stream
        std::size_t count = 0;              ///< Classes: the members
        std::size_t bytes = 0;              ///< of both streams, for the size of a slice
    };

    /// The file `file` of a pack (ContentPack::file).
    /// Its streams' ranges in `bytes`: [first, last) of the table, the structure, the numbers.
    struct Ranges {
        std::size_t texts, textsEnd, shape, shapeEnd, numbers, numbersEnd;
    };
    PackedContent(std::shared_ptr<const std::string> bytes, const Ranges& ranges, std::string file);

    const std::string& file() const { return file_; }
    static Part whole() { return {}; }
    /// As rt::sliceContent: the classes' members in their order, parts of about `maxBytes`
    /// (a larger class alone; "classes": {} when it is empty), then the sounds; nullopt unless
    /// the document is plainly an object of "classes" (an object) and "sounds".
    std::optional<std::vector<Part>> slices(std::size_t maxBytes) const;
    /// Gives the events of `part`'s document. Throws ContentError when the form is damaged.
    bool read(const Part& part, JsonEvents& events) const;

  private:
    friend class PackedReader;
    [[noreturn]] void damaged(const char* why) const;

    std::string_view text(std::size_t i) const {
        return std::string_view(*bytes_).substr(texts_[i].first, texts_[i].second);
    }

    std::shared_ptr<const std::string> bytes_;
    std::string file_;
    std::vector<std::pair<std::size_t, std::size_t>> texts_;       ///< each text's offset, length
    std::size_t shape_ = 0, shapeEnd_ = 0, numbers_ = 0, end_ = 0; ///< the streams' ranges
};

/// The page's packed content files, one pack (tools/pack-content.mjs writes it).
class ContentPack {
  public:
    /// Checks the copy (its form, length and hash) and reads its list of files. A copy cut
    /// short or changed throws ContentError naming `name`.
    ContentPack(std::string bytes, const std::string& name);
    /// The files' paths (relative to the content folder, '/' between names), sorted.
    const std::vector<std::string>& paths() const { return paths_; }
    /// The file paths()[i], named `file` in messages. Throws ContentError when its table of
    /// texts is damaged.
    PackedContent file(std::size_t i, std::string file) const;

  private:
    std::shared_ptr<const std::string> bytes_;
    std::string name_;
    std::vector<std::string> paths_;
    std::vector<PackedContent::Ranges> ranges_;
};

class Library;
/// Loads `part` of a packed file into `lib`, as loadContentText loads the file's text (or that
/// part of it, as rt::sliceContent cuts it). Throws ContentError.
void loadContentPacked(Library& lib, const PackedContent& packed, const PackedContent::Part& part);
/// loadContentPacked in two steps, so that a large part's reading and its building can be two
/// tasks of the page: the part's document, then its loading into `lib`. Between them they
/// throw what loadContentPacked throws.
Json readPacked(const PackedContent& packed, const PackedContent::Part& part);
void loadPackedDocument(Library& lib, const Json& doc, const PackedContent& packed);

/// The 32-bit little-endian number at `at` of `b` (which holds at least 4 bytes from there): the
/// lengths and counts of the packed forms.
std::uint32_t readLE32(std::string_view b, std::size_t at);

} // namespace rt
