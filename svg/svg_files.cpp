/*
 * Carries clip frames between a content folder and SVG files. The exports load the folder twice,
 * as JSON to write from and as an rt::Library in which pageOf measures the drawing. The import
 * runs resolveTarget, then importText, which edits the text of one content file in memory and
 * loads the whole content with it; the file on disk is replaced after that succeeds. The commands
 * return 0 on success and 2 on the failures they report.
 */
#include "svg/svg_files.h"

#include "runtime/host.h"
#include "runtime/stage.h"
#include "runtime/text_file.h"
#include "svg/frame_edit.h"
#include "svg/svg_read.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace fs = std::filesystem;

namespace svg {

namespace {

/// A host for measuring clips: nothing plays, opens or prints.
class NullHost : public rt::Host {
  public:
    std::string cpuArchitecture() override { return "x86_64"; }
    void setKeepAwake(bool) override {}
    void stopAllSounds() override {}
    void playSound(const std::string&) override {}
    void showSystemPointer(bool) override {}
    void setCursor(rt::Cursor) override {}
    std::optional<std::vector<rt::NetInterface>> networkInterfaces() override {
        return std::nullopt;
    }
    bool openUrl(const std::string&) override { return false; }
    void quit() override {}
    void debug(const std::string&) override {}
};

bool writeFile(const std::string& path, const std::string& text, std::string& why) {
    // Written beside and renamed over, so that a failure leaves the old file whole.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushed before the test, as a full disk may show only when the buffer is written out.
        // The enclosing block closes the stream before the rename, which Windows can refuse for an
        // open file.
        out.flush();
        if (!out) {
            why = "cannot write " + tmp;
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        // The message is taken first, because remove overwrites ec.
        why = "cannot replace it: " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

// Keeps a class name from being read as a path: a/b becomes a_b.
std::string fileSafe(std::string name) {
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    return name;
}

} // namespace

// Reads a target of the form class or class:frame. A frame of 0 in the result means that none was
// given, and the callers choose one: the export takes 1, the import asks the drawing.
std::pair<std::string, int> resolveTarget(const ContentSource& content, const std::string& target) {
    std::string cls = target, frame;
    // The whole target is tried as a class first, so a class name may contain a colon. Otherwise
    // the last colon splits: ui:panel:3 gives ui:panel and 3.
    if (auto colon = target.rfind(':'); colon != std::string::npos && !content.classJson(target)) {
        cls = target.substr(0, colon);
        frame = target.substr(colon + 1);
    }
    const Json* json = content.classJson(cls);
    if (!json) throw std::runtime_error("the content has no clip class '" + cls + "'");
    return {cls, frame.empty() ? 0 : resolveFrame(*json, cls, frame)};
}

ViewBox pageOf(const rt::Library& lib, const std::string& className, int frame) {
    NullHost host;
    const rt::ClipFactory plain;
    rt::Stage stage(lib, plain, host);
    rt::Clip* root = stage.setRoot(className);
    root->gotoAndStop(frame);
    rt::Rect b = root->localBounds();
    const double W = rt::Stage::kWidth, H = rt::Stage::kHeight;
    if (b.empty() || (b.x >= 0 && b.y >= 0 && b.right() <= W && b.bottom() <= H))
        return {0, 0, W, H};
    // A drawing that leaves the stage gets its bounds alone as the page, widened to whole units.
    // The width is taken from the floored x, so that both edges are covered: from -10.5 to 100.2
    // gives x = -11 and a width of 101 + 11 = 112.
    const double x = std::floor(b.x), y = std::floor(b.y);
    return {x, y, std::ceil(b.right()) - x, std::ceil(b.bottom()) - y};
}

// Writes nothing to disk; the caller saves the text if it differs. className must already be known
// to the content, as resolveTarget ensures. The result's file points into content, which must
// outlive it.
Imported importText(const ContentSource& content, const std::string& svgText,
                    const std::string& className, int frame, const LibraryCheck& check) {
    ImportedFrame drawing = readSvg(svgText);
    // Settled before the checks, so that the range test covers a frame taken from the drawing too.
    if (frame == 0) frame = drawing.frame > 0 ? drawing.frame : 1;
    if (!drawing.className.empty() && drawing.className != className)
        throw ImportError("the drawing is of class " + drawing.className + ", not " + className);
    const int frames = content.classJson(className)->value("frames", 1);
    if (frame > frames)
        throw ImportError("the drawing is frame " + std::to_string(frame) + ", but " + className +
                          " has " + std::to_string(frames) + " frame(s)");
    if (drawing.frame != 0 && drawing.frame != frame)
        throw ImportError("the drawing is frame " + std::to_string(drawing.frame) + " of " +
                          className + ", not frame " + std::to_string(frame));
    Imported out;
    out.file = content.fileOf(className);
    out.frame = frame;
    FrameEdit edit = applyFrame(*out.file, className, frame, drawing);
    out.text = std::move(edit.text);
    out.shapeKeys = edit.shapeKeys;
    out.children = edit.children;
    // An edit that changes no byte needs no trial load; importSvgFile makes the same comparison to
    // report it.
    if (out.text == out.file->text) return out;
    // The content as it would be: every file through the loader, then the checks across files.
    rt::Library lib;
    // The edited file is found by address, so out.file has to point at an element of
    // content.files() rather than at a copy.
    for (const auto& f : content.files())
        rt::loadContentText(lib, &f == out.file ? out.text : f.text, f.path);
    rt::checkLibrary(lib);
    // check is optional; a message from it counts as a refusal and is thrown like a loading error.
    if (check)
        if (auto refused = check(lib)) throw rt::ContentError(*refused);
    return out;
}

int exportSvgFile(const std::string& contentDir, const std::string& target,
                  const std::string& file) {
    try {
        ContentSource content = ContentSource::load(contentDir);
        rt::Library lib = rt::loadContentDir(contentDir);
        auto [cls, frame] = resolveTarget(content, target);
        frame = std::max(frame, 1);
        std::string why;
        if (!writeFile(file, exportFrame(content, cls, frame, pageOf(lib, cls, frame)), why)) {
            std::cerr << rt::printable(file + ": " + why) << '\n';
            return 2;
        }
        std::cout << file << '\n';
        return 0;
    } catch (const rt::ContentError& e) {
        std::cerr << e.what() << '\n';
    } catch (const std::runtime_error& e) {
        std::cerr << rt::printable("export-svg: " + std::string(e.what())) << '\n';
    }
    return 2;
}

int exportSvgAll(const std::string& contentDir, const std::string& dir) {
    try {
        ContentSource content = ContentSource::load(contentDir);
        rt::Library lib = rt::loadContentDir(contentDir);
        std::error_code ec;
        // An existing folder is no error here, and a plain file of that name is caught by the test
        // below.
        fs::create_directories(dir, ec);
        if (ec || !fs::is_directory(dir)) {
            std::cerr << rt::printable(dir + ": cannot create the folder") << '\n';
            return 2;
        }
        // Classes without gallery frames give no file. The first failed write ends the run and
        // leaves the files written so far.
        for (const auto& [name, cls] : lib.classes())
            for (int frame : cls->galleryFrames) {
                std::string path =
                    (fs::path(dir) / (fileSafe(name) + "-" + std::to_string(frame) + ".svg"))
                        .string();
                std::string why;
                if (!writeFile(path, exportFrame(content, name, frame, pageOf(lib, name, frame)),
                               why)) {
                    std::cerr << rt::printable(path + ": " + why) << '\n';
                    return 2;
                }
                std::cout << path << '\n';
            }
        return 0;
    } catch (const rt::ContentError& e) {
        std::cerr << e.what() << '\n';
    } catch (const std::runtime_error& e) {
        std::cerr << rt::printable("export-svg: " + std::string(e.what())) << '\n';
    }
    return 2;
}

int importSvgFile(const std::string& contentDir, const std::string& file, const std::string& target,
                  const LibraryCheck& check) {
    std::string why;
    std::optional<std::string> text = rt::readTextFile(file, kMaxSvgBytes, why);
    if (!text) {
        std::cerr << rt::printable(file + ": " + why) << '\n';
        return 2;
    }
    try {
        ContentSource content = ContentSource::load(contentDir);
        rt::loadContentDir(contentDir); // the content as it is must load before it is edited
        auto [cls, frame] = resolveTarget(content, target);
        Imported got = importText(content, *text, cls, frame, check);
        // The target may have left the frame at 0; importText returns the one it used, which the
        // messages below need.
        frame = got.frame;
        if (got.text == got.file->text) {
            std::cout << got.file->path << ": unchanged (" << cls << " frame " << frame << ")\n";
            return 0;
        }
        if (!writeFile(got.file->path, got.text, why)) {
            std::cerr << rt::printable(got.file->path + ": " + why) << '\n';
            return 2;
        }
        std::cout << got.file->path << ": " << cls << " frame " << frame << ": " << got.shapeKeys
                  << " keyframe(s) of shapes, " << got.children << " child(ren) placed anew\n";
        return 0;
    } catch (const ImportError& e) {
        std::cerr << rt::printable(file + ": " + e.what()) << '\n';
    } catch (const rt::ContentError& e) {
        std::cerr << rt::printable(file + ": the content would not load: " + e.what()) << '\n';
    } catch (const std::runtime_error& e) {
        std::cerr << rt::printable(file + ": " + e.what()) << '\n';
    }
    return 2;
}

} // namespace svg
