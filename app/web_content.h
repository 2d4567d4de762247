// The page's clip library, read in two parts so that the first frame waits only for the first.
#pragma once

#include "app/web_package.h"
#include "runtime/content_pack.h"
#include "runtime/library.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

/// The files that the root's first frame needs (named by the package, tools/first-content.mjs:
/// the splash's classes and the sounds) are read first, the others (the rooms, the bar, the
/// title) after them, each a slice of classes at a time (rt::sliceContent, at most
/// kSliceBytes; a packed file's parts, rt::PackedContent), so that no step holds the page for
/// long), and then the checks across files run. Each part is read in the order of the files' paths,
/// as rt::loadContentDir reads them, and a fault gives its message (rt::ContentError): a fault
/// inside one file the message of that file read whole; a library read whole at once gives
/// rt::loadContentDir's messages.
class WebContent {
  public:
    /// Takes from `package` the folder's content files (as rt::contentFiles lists a folder)
    /// and the pack beside it (DIR.pack, rt::ContentPack: the files in their packed form; the
    /// folder then holds those that stayed text); the files named in `first` (paths relative to
    /// `dir`; every file when `readAll`) are the first to be read into library(). Throws
    /// rt::ContentError.
    WebContent(const std::string& dir, WebPackage& package, const std::vector<std::string>& first,
               bool readAll);

    rt::Library& library() { return lib_; }
    bool complete() const { return checked_; }
    /// Whether the first files are all read.
    bool firstRead() const {
        return next_ >= firstCount_ && slices_.empty() && parts_.empty() && !partRead_;
    }
    /// Bytes of JSON at most in a slice read at once (a class longer than that is read alone).
    static constexpr std::size_t kSliceBytes = 10 * 1024;
    /// The same for a part of a packed file (rt::PackedContent): its structure's and numbers'
    /// bytes, about 40% of its text's, so about 5 KB of JSON.
    static constexpr std::size_t kPackedSliceBytes = 2 * 1024;

    /// Reads the next slice (of the first files, then of the later ones), or runs the checks
    /// once all are read; true while more is left to do. Throws rt::ContentError; once it has,
    /// every later call throws that same fault again, so the first fault is the one reported
    /// however often it is asked.
    bool readNext();
    /// Reads whatever is left and runs the checks. Throws rt::ContentError.
    void finish() {
        while (readNext()) {
        }
    }

    /// Reads the first files that are left.
    void finishFirst() {
        while (!firstRead())
            readNext();
    }

  private:
    /// Loads one slice of the file being read; a fault is named as the whole file names it.
    void loadSlice(const std::string& slice);
    /// The same for a part of a packed file: all of it at once, or `step` 1 of 2, its reading
    /// (kept in partRead_), or 2 of 2, its building.
    void loadPart(const rt::PackedContent::Part& part, int step = 0);

    struct File {
        std::string path;
        int packed = -1;  ///< its number in the pack, or -1: a text file
        std::string text; ///< a text file's text
    };

    rt::Library lib_;
    std::optional<rt::ContentPack> pack_;
    std::vector<File> files_; ///< the first files, then the later ones
    std::size_t firstCount_ = 0;
    std::size_t next_ = 0;
    std::string path_;                           ///< the later file being read, by slices
    std::string text_;                           ///< its whole text
    std::vector<std::string> slices_;            ///< its slices not read yet, the next one last
    std::optional<rt::PackedContent> packed_;    ///< the later file, when packed
    std::vector<rt::PackedContent::Part> parts_; ///< its parts not read yet, the next last
    /// A part larger than a slice (one large class) is read in one step and built in the next:
    /// its document between the two.
    std::optional<rt::Json> partRead_;
    bool checked_ = false;
    std::optional<std::string> fault_; ///< the first fault, once there was one
};
