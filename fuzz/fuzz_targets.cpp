/*
 * Turns arbitrary bytes into calls on the content, pack, settings and script loaders, and swallows
 * just the error type each one is expected to raise, so that anything else reaches the caller.
 * Content that loads goes further: it is played on stages built over a host and a painter with no
 * output. The pack, settings and script targets stop at loading and resolving. The four entry
 * points share no mutable state, so they can be called in any order.
 */
#include "fuzz_targets.h"

#include "game/game.h"
#include "game/services/settings.h"
#include "game/state/my_var.h"

#include "runtime/content_pack.h"
#include "runtime/library.h"
#include "runtime/painter.h"
#include "runtime/script.h"
#include "runtime/stage.h"

#include <map>
#include <stdexcept>
#include <string>

namespace fuzz {

namespace {

// Gives fixed answers and keeps no state, so one instance can serve every stage in turn and
// nothing a class asks for leaves the process.
class NullHost : public rt::Host {
  public:
    std::string cpuArchitecture() override { return "x86_64"; }
    void setKeepAwake(bool) override {}
    void stopAllSounds() override {}
    void playSound(const std::string&) override {}
    void showSystemPointer(bool) override {}
    void setCursor(rt::Cursor) override {}
    std::optional<std::vector<rt::NetInterface>> networkInterfaces() override {
        return std::vector<rt::NetInterface>{{"wlan0", true}};
    }
    bool openUrl(const std::string&) override { return true; }
    void quit() override {}
    void debug(const std::string&) override {}
};

/// Draws nothing, but walks every path it is given as a real painter would.
class NullPainter : public rt::Painter {
  public:
  protected:
    void onSave() override { ++depth_; }
    // A restore with no matching save takes the depth below zero and throws logic_error, which
    // content() does not catch, so the imbalance surfaces instead of passing as bad input.
    void onRestore() override {
        if (--depth_ < 0) throw std::logic_error("restore without save");
    }
    void onTransform(const rt::Matrix&) override {}
    void onFillPath(const rt::Path& path, const rt::Paint&) override { touch(path); }
    void onStrokePath(const rt::Path& path, const rt::Paint&, double) override { touch(path); }
    void onFillText(const std::string& utf8, rt::Point, const rt::TextStyle&) override {
        sink_ += utf8.size();
    }
    void onClipRect(const rt::Rect&) override {}

  private:
    // Asking for the bounds is what makes the path's geometry get computed; adding the outcome to
    // sink_ gives the call a use.
    void touch(const rt::Path& path) { sink_ += path.bounds().w > 0 ? 1 : 0; }
    int depth_ = 0;
    std::size_t sink_ = 0;
};

/// Each class as the root of its own stage: built, drawn, three frames on and a tap, its damage
/// drawn, drawn whole again.
void playEveryClass(const rt::Library& lib, const rt::ClipFactory& factory) {
    NullHost host;
    for (const auto& [name, cls] : lib.classes()) {
        // A fresh stage for each class keeps one class's state from reaching the next.
        rt::Stage stage(lib, factory, host);
        stage.setRoot(name);
        NullPainter p;
        stage.render(p);
        for (int k = 0; k < 3; ++k)
            stage.advance(1000.0 / rt::Stage::kFps);
        // Press and release come with no frame between them, in the middle of the 960x640 stage;
        // the advance after them lets the tap's effects show up in the damage taken next.
        stage.pointerDown({480, 320});
        stage.pointerUp({480, 320});
        stage.advance(1000.0 / rt::Stage::kFps);
        // What changed, drawn part by part as a platform does, then the whole once more.
        rt::Damage damage = stage.takeDamage();
        if (damage.all) stage.render(p, {0, 0, rt::Stage::kWidth, rt::Stage::kHeight});
        for (const rt::Rect& r : damage.rects)
            stage.render(p, r);
        stage.render(p);
    }
}

} // namespace

void content(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    rt::Library lib;
    try {
        rt::loadContentText(lib, text, "fuzz.json");
        rt::checkLibrary(lib);
    } catch (const rt::ContentError&) {
        // Refused content never reaches a stage. The playing below is outside this try, so even a
        // ContentError thrown there escapes.
        return;
    }
    static const rt::ClipFactory plain;
    // Both factories are built on the first input that loads and reused afterwards, which spares
    // later inputs the registration.
    static const rt::ClipFactory withGame = [] {
        rt::ClipFactory f;
        game::registerClasses(f);
        return f;
    }();
    playEveryClass(lib, plain);
    playEveryClass(lib, withGame);
}

void pack(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    constexpr std::size_t kHeader = 13; // magic, version, length, hash
    // Inputs shorter than the header are passed on unchanged, since there is no room to patch them
    // and the length subtraction would wrap.
    if (bytes.size() >= kHeader) {
        const std::uint32_t length = static_cast<std::uint32_t>(bytes.size() - kHeader);
        std::uint32_t hash = 0x811c9dc5u; // FNV-1a, as the pack is checked
        for (std::size_t i = kHeader; i < bytes.size(); ++i)
            hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 0x01000193u;
        for (int i = 0; i < 4; ++i) {
            // Both fields are written low byte first: a 313-byte input has a 300-byte body
            // (0x012c), so bytes 5 to 8 become 2c 01 00 00.
            bytes[5 + static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xff);
            bytes[9 + static_cast<std::size_t>(i)] = static_cast<char>((hash >> (8 * i)) & 0xff);
        }
    }
    try {
        const rt::ContentPack pack(std::move(bytes), "fuzz.pack");
        rt::Library whole;
        for (std::size_t i = 0; i < pack.paths().size(); ++i) {
            const rt::PackedContent file = pack.file(i, pack.paths()[i]);
            try {
                rt::loadContentPacked(whole, file, rt::PackedContent::whole());
            } catch (const rt::ContentError&) {
            }
            // Slices go into a library of their own, apart from the whole load, and are tried even
            // when that load was refused. An error in a slice ends the whole pack.
            if (auto parts = file.slices(2048)) {
                rt::Library sliced;
                for (const rt::PackedContent::Part& part : *parts)
                    rt::loadContentPacked(sliced, file, part);
            }
        }
        rt::checkLibrary(whole);
    } catch (const rt::ContentError&) {
    }
}

void settings(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        game::Settings s = game::parseSettings(text, "fuzz.json");
        (void)game::resolveSite(s.makerSite, "/game");
        (void)game::resolveSite(s.makerSite, "");
    } catch (const game::SettingsError&) {
    }
}

void script(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> files;
    size_t start = 0;
    for (int n = 0;; ++n) {
        // The marker counts only after a newline. For "a\n#--\nb", cut is 1 and start becomes 5,
        // giving files "a" and "\nb". At the last piece cut is npos, and substr clamps the huge
        // count to the end of the text.
        size_t cut = text.find("\n#--", start);
        files[std::to_string(n) + ".play"] = text.substr(start, cut - start);
        if (cut == std::string::npos) break;
        start = cut + 4;
    }
    const std::vector<std::string> verbs = {"net", "app", "key", "video"};
    try {
        rt::script::Script s = rt::script::parse(files["0.play"], "0.play", verbs);
        rt::script::expandIncludes(
            s,
            [&files](const std::string& path) {
                // Looked up with find because operator[] would create an empty file for an unknown
                // name.
                auto it = files.find(path);
                if (it == files.end()) throw std::runtime_error("no such file");
                return it->second;
            },
            verbs);
        for (const auto& c : s.commands)
            (void)rt::script::joinWords(c.args);
    } catch (const rt::script::ScriptError&) {
    }
}

} // namespace fuzz
