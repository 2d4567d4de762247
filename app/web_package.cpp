/*
 * Unpacks one byte string into a map from path to contents and answers lookups from memory. The
 * constructor walks the bytes once through a bounds-checked cursor: the header, the list of paths
 * and lengths, then the contents, cut out in list order; the first mismatch throws. Reading a
 * file's text copies it, while taking a file moves it out, after which the package no longer has
 * it.
 */
#include "app/web_package.h"

#include "runtime/content_pack.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace {

constexpr char kMagic[] = {'\0', 'T', 'V', 'D'};
constexpr unsigned char kVersion = 1;

/// Reads the form front to back; every read past the end is the copy's fault.
class Cursor {
  public:
    Cursor(std::string_view bytes, const std::string& name) : b_(bytes), name_(name) {}

    std::uint32_t u32() { return rt::readLE32(bytes(4), 0); }
    std::string_view bytes(std::size_t n) {
        // Compares with what is left, which cannot go below zero as at_ never passes the size; at_
        // + n could wrap where size_t has 32 bits.
        if (b_.size() - at_ < n) damaged("it ends early");
        std::string_view s = b_.substr(at_, n);
        at_ += n;
        return s;
    }
    std::size_t left() const { return b_.size() - at_; }

    [[noreturn]] void damaged(const std::string& why) const {
        throw std::runtime_error(name_ + ": the page's copy of the game's data is damaged (" + why +
                                 "): it was cut short or changed on its way");
    }

  private:
    std::string_view b_;
    const std::string& name_;
    std::size_t at_ = 0;
};

} // namespace

WebPackage::WebPackage(const std::string& bytes, const std::string& name) {
    Cursor in(bytes, name);
    // The length is passed along because the magic starts with a zero byte, where a C string would
    // end.
    if (in.bytes(sizeof kMagic) != std::string_view(kMagic, sizeof kMagic))
        in.damaged("not the game's data");
    if (static_cast<unsigned char>(in.bytes(1)[0]) != kVersion)
        in.damaged("a form this page cannot read");
    const std::uint32_t count = in.u32();
    // Each file takes 8 bytes of the list at least: a larger count is no list.
    if (count > in.left() / 8) in.damaged("it ends early");
    std::vector<std::pair<std::string, std::uint32_t>> list;
    list.reserve(count);
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t pathBytes = in.u32();
        std::string path(in.bytes(pathBytes));
        const std::uint32_t length = in.u32();
        total += length;
        list.emplace_back(std::move(path), length);
    }
    // Equality rules out both missing and trailing bytes, so the cuts below cannot run past the
    // end.
    if (total != in.left())
        in.damaged(std::to_string(in.left()) + " bytes of files where " + std::to_string(total) +
                   " were written");
    for (auto& [path, length] : list)
        if (!files_.emplace(std::move(path), std::string(in.bytes(length))).second)
            in.damaged("a file given twice");
}

std::optional<std::string> WebPackage::text(const std::string& path, std::size_t maxBytes,
                                            std::string& why) const {
    auto it = files_.find(path);
    if (it == files_.end()) {
        why = "no such file";
        return std::nullopt;
    }
    if (it->second.size() > maxBytes) {
        why = "holds " + std::to_string(it->second.size()) + " bytes, more than the " +
              std::to_string(maxBytes) + " allowed";
        return std::nullopt;
    }
    return it->second;
}

std::vector<std::string> WebPackage::below(const std::string& dir) const {
    const std::string prefix = dir + "/";
    std::vector<std::string> rel;
    // The map is sorted, so paths with the prefix stand together and the first without it ends the
    // walk. For "/content" the prefix is "/content/", which leaves "/content.pack" out.
    for (auto it = files_.lower_bound(prefix); it != files_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        rel.push_back(it->first.substr(prefix.size()));
    }
    return rel; // the map's order, which is the paths' order
}

std::string WebPackage::take(const std::string& path) {
    auto it = files_.find(path);
    // An empty file gives the same answer as an absent one; has() tells them apart beforehand.
    if (it == files_.end()) return {};
    std::string bytes = std::move(it->second);
    files_.erase(it);
    return bytes;
}
