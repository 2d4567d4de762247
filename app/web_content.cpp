#include "app/web_content.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

WebContent::WebContent(const std::string& dir, const std::vector<std::string>& first,
                       bool readAll) {
    std::vector<std::pair<std::string, std::string>> files; // relative path, path
    for (const std::string& rel : rt::contentFiles(dir))
        files.emplace_back(rel, (fs::path(dir) / rel).generic_string());
    // The built-in classes, which rt::loadContentDir adds even to an empty folder.
    rt::loadContentText(lib_, "{\"classes\": {}}", dir);
    for (const auto& [rel, path] : files) {
        if (readAll || std::find(first.begin(), first.end(), rel) != first.end())
            read(path);
        else
            later_.push_back(path);
    }
}

bool WebContent::readNext() {
    if (fault_) throw rt::ContentError(*fault_);
    if (checked_) return false;
    try {
        if (next_ < later_.size()) {
            read(later_[next_]);
            ++next_;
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

// One read of the whole file: a stream's character-by-character copy costs more than the
// parse of a small file in the browser.
void WebContent::read(const std::string& path) {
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
    rt::loadContentText(lib_, text, path);
}
