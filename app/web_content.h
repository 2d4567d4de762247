// The page's clip library, read in two parts so that the first frame waits only for the first.
#pragma once

#include "runtime/library.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

/// The files that the root's first frame needs (named by the package, tools/first-content.mjs:
/// the splash's classes and the sounds) are read at once; the others (the rooms, the bar, the
/// title) later, one at a time, and then the checks across files run. Each part is read in the
/// order of the files' paths, as rt::loadContentDir reads them, and a fault gives its message
/// (rt::ContentError); a library read whole at once gives rt::loadContentDir's messages.
class WebContent {
  public:
    /// Lists the folder and reads the files named in `first` (paths relative to `dir`; every
    /// file when `readAll`) into library(). Throws rt::ContentError.
    WebContent(const std::string& dir, const std::vector<std::string>& first, bool readAll);

    rt::Library& library() { return lib_; }
    bool complete() const { return checked_; }
    /// Reads the next later file, or runs the checks once all are read; true while more is
    /// left to do. Throws rt::ContentError; once it has, every later call throws that same
    /// fault again, so the first fault is the one reported however often it is asked.
    bool readNext();
    /// Reads whatever is left and runs the checks. Throws rt::ContentError.
    void finish() {
        while (readNext()) {
        }
    }

  private:
    void read(const std::string& path);

    rt::Library lib_;
    std::vector<std::string> later_;
    std::size_t next_ = 0;
    bool checked_ = false;
    std::optional<std::string> fault_; ///< the first fault, once there was one
};
