#include "app/web_content.h"

#include "runtime/content_slices.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <tuple>

namespace fs = std::filesystem;

WebContent::WebContent(const std::string& dir, const std::vector<std::string>& first,
                       bool readAll) {
    // relative path, path, its number in the pack (-1: a text file of the folder)
    std::vector<std::tuple<std::string, std::string, int>> files;
    const std::string packPath = dir + ".pack";
    std::error_code ec;
    const bool hasPack = fs::exists(packPath, ec);
    // Beside a pack the folder holds only what stayed text, and may be missing.
    if (!hasPack || fs::is_directory(dir, ec))
        for (const std::string& rel : rt::contentFiles(dir))
            files.emplace_back(rel, (fs::path(dir) / rel).generic_string(), -1);
    if (hasPack) {
        pack_.emplace(textOf(packPath), packPath);
        for (std::size_t i = 0; i < pack_->paths().size(); ++i) {
            const std::string& rel = pack_->paths()[i];
            files.emplace_back(rel, (fs::path(dir) / rel).generic_string(), static_cast<int>(i));
        }
        std::sort(files.begin(), files.end());
    }
    // The built-in classes, which rt::loadContentDir adds even to an empty folder.
    rt::loadContentText(lib_, "{\"classes\": {}}", dir);
    std::vector<File> later;
    for (const auto& [rel, path, packed] : files) {
        if (readAll || std::find(first.begin(), first.end(), rel) != first.end())
            files_.push_back({path, packed});
        else
            later.push_back({path, packed});
    }
    firstCount_ = files_.size();
    files_.insert(files_.end(), later.begin(), later.end());
}

bool WebContent::readNext() {
    if (fault_) throw rt::ContentError(*fault_);
    if (checked_) return false;
    try {
        // Opening a file (its pack entry found and stepped over, or its text cut) is a step of
        // its own: together with its first slice it was the longest step of the start.
        if (slices_.empty() && parts_.empty() && !partRead_ && next_ < files_.size()) {
            const File& file = files_[next_++];
            path_ = file.path;
            if (file.packed >= 0) {
                packed_.emplace(pack_->file(static_cast<std::size_t>(file.packed), path_));
                if (auto parts = packed_->slices(kPackedSliceBytes))
                    parts_.assign(parts->rbegin(), parts->rend());
                else
                    rt::loadContentPacked(lib_, *packed_, rt::PackedContent::whole());
                if (parts_.empty()) packed_.reset();
            } else {
                text_ = textOf(path_);
                if (auto slices = rt::sliceContent(text_, kSliceBytes))
                    slices_.assign(slices->rbegin(), slices->rend());
                else
                    rt::loadContentText(lib_, text_, path_);
                if (slices_.empty()) text_.clear();
            }
            return true;
        }
        if (partRead_) {
            loadPart({}, 2);
            if (parts_.empty()) packed_.reset();
            return true;
        }
        if (!parts_.empty()) {
            const rt::PackedContent::Part part = parts_.back();
            parts_.pop_back();
            if (part.bytes > kPackedSliceBytes) {
                loadPart(part, 1);
                return true;
            }
            loadPart(part);
            if (parts_.empty()) packed_.reset();
            return true;
        }
        if (!slices_.empty()) {
            const std::string slice = std::move(slices_.back());
            slices_.pop_back();
            loadSlice(slice);
            if (slices_.empty()) text_.clear();
            return true;
        }
        rt::checkLibrary(lib_);
    } catch (const rt::ContentError& e) {
        fault_ = e.what();
        throw;
    }
    checked_ = true;
    return false;
}

void WebContent::loadSlice(const std::string& slice) {
    try {
        rt::loadContentText(lib_, slice, path_);
    } catch (const rt::ContentError&) {
        // The file read whole, on its own, names its first fault as the native game does; a
        // fault it does not have lies across files (a class defined in another one too).
        slices_.clear();
        rt::Library alone;
        rt::loadContentText(alone, text_, path_);
        throw;
    }
}

void WebContent::loadPart(const rt::PackedContent::Part& part, int step) {
    try {
        if (step == 0) {
            rt::loadContentPacked(lib_, *packed_, part);
        } else if (step == 1) {
            partRead_ = rt::readPacked(*packed_, part);
        } else {
            const rt::Json doc = std::move(*partRead_);
            partRead_.reset();
            rt::loadPackedDocument(lib_, doc, *packed_);
        }
    } catch (const rt::ContentError&) {
        // As a text's slice: the file read whole, on its own, names its first fault.
        parts_.clear();
        partRead_.reset();
        rt::Library alone;
        rt::loadContentPacked(alone, *packed_, rt::PackedContent::whole());
        throw;
    }
}

// One read of the whole file: a stream's character-by-character copy costs more than the
// parse of a small file in the browser.
std::string WebContent::textOf(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    std::string text;
    bool ok = f != nullptr;
    if (ok) {
        char buf[1 << 16];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0)
            text.append(buf, n);
        ok = !std::ferror(f.get());
    }
    if (!ok) throw rt::ContentError(path + ": cannot read the file");
    return text;
}
