#include "app/web_content.h"

#include "runtime/content_slices.h"

#include <algorithm>
#include <tuple>
#include <utility>

WebContent::WebContent(const std::string& dir, WebPackage& package,
                       const std::vector<std::string>& first, bool readAll) {
    // relative path, path, its number in the pack (-1: a text file of the folder)
    std::vector<std::tuple<std::string, std::string, int>> files;
    const std::string packPath = dir + ".pack";
    // The folder's *.json files but settings.json at its top, which holds release settings.
    for (const std::string& rel : package.below(dir)) {
        const std::size_t slash = rel.rfind('/');
        const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
        const bool json = rel.size() > name + 5 && rel.compare(rel.size() - 5, 5, ".json") == 0;
        if (json && rel != "settings.json") files.emplace_back(rel, dir + "/" + rel, -1);
    }
    if (package.has(packPath)) {
        pack_.emplace(package.take(packPath), packPath);
        for (std::size_t i = 0; i < pack_->paths().size(); ++i) {
            const std::string& rel = pack_->paths()[i];
            files.emplace_back(rel, dir + "/" + rel, static_cast<int>(i));
        }
        std::sort(files.begin(), files.end());
    }
    // The built-in classes, which rt::loadContentDir adds even to an empty folder.
    rt::loadContentText(lib_, "{\"classes\": {}}", dir);
    std::vector<File> later;
    for (const auto& [rel, path, packed] : files) {
        File file{path, packed, packed < 0 ? package.take(path) : std::string()};
        if (readAll || std::find(first.begin(), first.end(), rel) != first.end())
            files_.push_back(std::move(file));
        else
            later.push_back(std::move(file));
    }
    firstCount_ = files_.size();
    for (File& file : later)
        files_.push_back(std::move(file));
}

bool WebContent::readNext() {
    if (fault_) throw rt::ContentError(*fault_);
    if (checked_) return false;
    try {
        // Opening a file (its pack entry found and stepped over, or its text cut) is a step of
        // its own: together with its first slice it was the longest step of the start.
        if (slices_.empty() && parts_.empty() && !partRead_ && next_ < files_.size()) {
            File& file = files_[next_++];
            path_ = file.path;
            if (file.packed >= 0) {
                packed_.emplace(pack_->file(static_cast<std::size_t>(file.packed), path_));
                if (auto parts = packed_->slices(kPackedSliceBytes))
                    parts_.assign(parts->rbegin(), parts->rend());
                else
                    rt::loadContentPacked(lib_, *packed_, rt::PackedContent::whole());
                if (parts_.empty()) packed_.reset();
            } else {
                text_ = std::move(file.text);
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
