#include "text_file.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace rt {

std::optional<std::string> readTextFile(const std::string& path, std::size_t maxBytes,
                                        std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) {
        why = "no such file";
        return std::nullopt;
    }
    if (fs::is_directory(st)) {
        why = "is a folder, not a file";
        return std::nullopt;
    }
    // A FIFO or a device would block or never end; only a plain file has a size to check.
    if (!fs::is_regular_file(st)) {
        why = "is not a regular file";
        return std::nullopt;
    }
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        why = "cannot read the file";
        return std::nullopt;
    }
    if (size > maxBytes) {
        why = "holds " + std::to_string(size) + " bytes, more than the " +
              std::to_string(maxBytes) + " allowed";
        return std::nullopt;
    }
    // C's files, not streams: the browser build then carries no stream library.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
    if (!in) {
        why = "cannot read the file";
        return std::nullopt;
    }
    // The file may have grown since its size was taken: one byte more is read to see it.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    const std::size_t got = std::fread(text.data(), 1, text.size(), in.get());
    if (std::ferror(in.get())) {
        why = "cannot read the file";
        return std::nullopt;
    }
    text.resize(got);
    if (text.size() > size) {
        why = "grew while it was read";
        return std::nullopt;
    }
    return text;
}

} // namespace rt
