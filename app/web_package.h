// The page's data: the files the web build reads (its content, settings and build.json),
// downloaded as one file by the page (tools/web-package.mjs writes it) and held in memory.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// The form: "\0TVD", version 1; the count of files (32 bits, little-endian); each file's path
/// (its length in 32 bits, its bytes) and its length (32 bits); then the files' bytes, one
/// after the other in that order, and nothing after them.
class WebPackage {
  public:
    /// Reads the files out of `bytes`; a copy whose form or length is not as written (cut short
    /// on its way) throws std::runtime_error naming `name`.
    WebPackage(const std::string& bytes, const std::string& name);

    /// The text of the file `path` (absolute, as "/content/rooms/f1.json"), of at most
    /// `maxBytes`; nullopt, with `why` set as rt::readTextFile sets it ("no such file", "holds
    /// 20 bytes, more than the 16 allowed"), when there is none or it is larger.
    std::optional<std::string> text(const std::string& path, std::size_t maxBytes,
                                    std::string& why) const;
    bool has(const std::string& path) const { return files_.count(path) != 0; }
    /// The files' paths below `dir` (relative to it, '/' between names), sorted.
    std::vector<std::string> below(const std::string& dir) const;
    /// Takes the file out of the package (a large one need not be copied); "" when absent.
    std::string take(const std::string& path);

  private:
    std::map<std::string, std::string> files_;
};
