/*
 * Drives a stage without a window, for play scripts and for pictures written to disk. A script run
 * joins the headless providers with the caller's, parses the text with the verbs of them all and
 * hands the result to the script runner, which calls back here for output lines and screenshots.
 * The gallery builds a stage of its own for each class, while the screens walk uses the caller's,
 * whose root must already be set. A file or folder that fails ends the picture writers at once
 * with status 2.
 */
#include "platform/headless/headless_run.h"
#include <algorithm>

#include "platform/cairo/png_writer.h"
#include "platform/headless/headless_commands.h"

#include "runtime/json_text.h"
#include "runtime/message_line.h"
#include "runtime/text_file.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

/// Creates `dir` and its parents; false (with a message on standard error) when that fails.
bool makeDir(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // An existing folder is no error to create_directories. The second test catches a path that is
    // there but is no folder, and leaves its own cause, if it has one, in ec for the message.
    if (ec || !fs::is_directory(dir, ec)) {
        std::cerr << rt::printable(dir + ": cannot create the folder" +
                                   (ec ? ": " + ec.message() : ""))
                  << '\n';
        return false;
    }
    return true;
}

/// A class name as a file name: path separators would leave DIR.
std::string fileSafe(std::string name) {
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    return name;
}

} // namespace

void launchHeadless(rt::Stage& stage) {
    stage.lifecycle(rt::EventType::Invoke);
    stage.lifecycle(rt::EventType::Activate);
    stage.flushInput();
}

int runScriptFile(rt::Stage& stage, HeadlessHost& host, const std::string& file,
                  const std::string& shotsDir, bool render,
                  const std::vector<rt::script::Expectations*>& expectations,
                  const std::vector<rt::script::Commands*>& commands, double shotScale) {
    // Its size is checked before it is read; a FIFO, a folder or a device is refused unopened.
    std::string why;
    std::optional<std::string> text = rt::readTextFile(file, rt::script::kMaxScriptBytes, why);
    if (!text) {
        std::cout << rt::printable(file + ": cannot read the play script: " + why) << std::endl;
        return 2;
    }

    HeadlessCommands headlessCommands(stage, host);
    HeadlessExpectations headlessExpectations(host);
    rt::script::SoundExpectations soundExpectations(host.soundsSinceStop());
    // The lists hold bare pointers: the built-in providers are locals that last until the run
    // below has returned, and the caller's must live as long.
    std::vector<rt::script::Commands*> allCommands{&headlessCommands};
    allCommands.insert(allCommands.end(), commands.begin(), commands.end());
    std::vector<rt::script::Expectations*> allExpectations{&headlessExpectations,
                                                           &soundExpectations};
    allExpectations.insert(allExpectations.end(), expectations.begin(), expectations.end());

    // The parser is given the verbs of every provider, the caller's too, so they are gathered
    // before it runs; the same list goes to the includes, so an included script may use what the
    // main one may.
    std::vector<std::string> verbs;
    for (auto* c : allCommands)
        for (auto& v : c->verbs())
            verbs.push_back(v);

    rt::script::Script script;
    try {
        script = rt::script::parse(*text, file, verbs);
        rt::script::expandIncludes(
            script,
            [](const std::string& path) {
                std::string whyNot;
                std::optional<std::string> included =
                    rt::readTextFile(path, rt::script::kMaxScriptBytes, whyNot);
                if (!included) throw std::runtime_error(path + " " + whyNot);
                return *included;
            },
            verbs);
    } catch (const rt::script::ScriptError& e) {
        std::cout << e.what() << std::endl;
        return 2;
    }

    rt::script::RunOptions opts;
    opts.out = [](const std::string& line) { std::cout << line << std::endl; };
    if (render && !shotsDir.empty()) {
        if (!makeDir(shotsDir)) return 2;
        opts.shotsDir = shotsDir;
        opts.writePng = [shotScale](rt::Stage& s, const std::string& path) {
            std::string error;
            if (!writeStagePng(s, path, shotScale, &error)) throw std::runtime_error(error);
        };
    }
    return rt::script::run(stage, script, opts, allExpectations, allCommands);
}

namespace {

/// Art drawn in stage units stays where it is; a picture centred on its origin (a button, an
/// item) or larger than the stage is moved and scaled so that all of it shows.
void frameForGallery(rt::Clip& root) {
    // The same root is framed again for each listed frame, so the move and scale of the one before
    // are cleared first; art that fits then keeps this plain placement.
    root.setPosition(0, 0);
    root.setScale(1);
    rt::Rect b = root.localBounds();
    const double w = rt::Stage::kWidth, h = rt::Stage::kHeight;
    if (b.empty() || (b.x >= 0 && b.y >= 0 && b.right() <= w && b.bottom() <= h)) return;
    // Shrinks to at most 90% of the stage on both axes and never enlarges: bounds twice as wide as
    // the stage and no taller than it give 0.9 / 2 = 0.45.
    double scale = std::min({1.0, 0.9 * w / b.w, 0.9 * h / b.h});
    // Art a fifth of the stage's height gets 2.5, to fill half of it; a tenth would need 5 and is
    // held at 4, where a width under a quarter of the stage still fits.
    if (b.w < w / 4 && b.h < h / 4) scale = std::min(4.0, 0.5 * h / b.h); // small: enlarge
    root.setScale(scale);
    // The scaled centre of the bounds is subtracted from the middle of the stage, so that centre
    // lands there wherever the art's origin is.
    root.setPosition(w / 2 - (b.x + b.w / 2) * scale, h / 2 - (b.y + b.h / 2) * scale);
}

} // namespace

int writeGallery(const rt::Library& lib, const std::string& dir, const std::string& skipClass) {
    if (!makeDir(dir)) return 2;
    const rt::ClipFactory plain; // no behaviour classes: the gallery shows the art as placed
    HeadlessHost host;
    int written = 0;
    for (const auto& [name, cls] : lib.classes()) {
        if (cls->galleryFrames.empty() || name == skipClass) continue;
        rt::Stage stage(lib, plain, host);
        rt::Clip* root = stage.setRoot(name);
        for (int frame : cls->galleryFrames) {
            root->gotoAndStop(frame);
            frameForGallery(*root);
            std::string path =
                (fs::path(dir) / (fileSafe(name) + "-" + std::to_string(frame) + ".png")).string();
            std::string error;
            if (!writeStagePng(stage, path, 1.0, &error)) {
                std::cerr << error << '\n';
                return 2;
            }
            std::cout << rt::printable(path, rt::kMaxPathLine) << std::endl;
            ++written;
        }
    }
    if (written == 0) std::cerr << "gallery: no clip class lists gallery frames\n";
    return 0;
}

int writeScreens(rt::Stage& stage, const std::string& dir) {
    if (!makeDir(dir)) return 2;
    rt::Clip* root = stage.root();
    if (!root) return 2;
    for (int frame = 1; frame <= root->totalFrames(); ++frame) {
        root->gotoAndStop(frame);
        stage.flushInput();
        for (double ms = 0; ms < 500; ms += 1000.0 / rt::Stage::kFps)
            stage.advance(1000.0 / rt::Stage::kFps);
        // Read after the half second: the label is that of the frame the root stands on by now,
        // while the number is the frame it was sent to.
        std::string label = root->currentLabel();
        std::string path = (fs::path(dir) / ("Screen-" + std::to_string(frame) +
                                             (label.empty() ? "" : "-" + fileSafe(label)) + ".png"))
                               .string();
        std::string error;
        if (!writeStagePng(stage, path, 1.0, &error)) {
            std::cerr << error << '\n';
            return 2;
        }
        std::cout << rt::printable(path, rt::kMaxPathLine) << std::endl;
    }
    return 0;
}
