// Every text a player sees is readable on the smallest phone the game is made for: 640 x 360
// CSS pixels held sideways, the 960 x 640 stage stretched to fill it, so that a stage unit is
// 360 / 640 of a CSS pixel in height. A text's height there (its size through every scale
// above it) must reach at least 12 CSS pixels where it is shown largest: a room's small copy
// of a clue is read in its close-up, and a sheet that unrolls is read once open. The check walks
// what is shown after every step of the walkthrough and of the script that brings up the hint's
// offer and its video.
#include "bench/game_session.h"

#include "runtime/stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

constexpr double kCssPerStageUnit = 360.0 / 640.0;
constexpr double kMinCssPx = 12;

/// Classes whose small texts are not there to be read, and why.
const std::map<std::string, std::string>& notForReading() {
    static const std::map<std::string, std::string> why = {
        {"Symbol1copy9_28", "the room's small copy of the safe's dials, read in its close-up"},
        {"Symbol4copy4_131", "the room's small copy of the chest's letter dials"},
        {"f3_CanvasCleanRoom", "the room's small copy of the wiped easel"},
        {"f3_PanelStage1Room", "the room's small copy of the tile frame's mark"},
        {"inv_Scroll3Open", "the bar's picture of the open scroll, read in the panel"},
        {"f1_CrateCover", "a stencil on a crate: scenery"},
        {"main_SafeDoor", "the maker's name on the safe's door: scenery"},
        {"main_SafeDoorShut", "the maker's name on the safe's door: scenery"},
    };
    return why;
}

struct Seen {
    double css = 0; ///< the largest height it was shown at, CSS pixels
};

/// The height of the clip's own y unit on the stage.
double yScaleOnStage(const rt::Clip& c) {
    const rt::Point o = c.localToStage({0, 0}), up = c.localToStage({0, 1});
    return std::hypot(up.x - o.x, up.y - o.y);
}

void collect(const rt::Clip& c, std::map<std::string, Seen>& seen) {
    if (!c.visible() || c.alpha() <= 0) return;
    const bool exempt = notForReading().count(c.clipClass().name) > 0; // its children are not
    const double scale = yScaleOnStage(c);
    auto note = [&](const std::string& text, double size) {
        if (exempt || text.find_first_not_of(" \n") == std::string::npos) return;
        Seen& s = seen[c.clipClass().name + ": \"" + text + "\""];
        s.css = std::max(s.css, size * scale * kCssPerStageUnit);
    };
    for (const rt::Layer& layer : c.clipClass().layers)
        if (const rt::Keyframe* k = layer.at(c.currentFrame()))
            for (const rt::Shape& s : k->shapes)
                if (s.isText) note(s.text, s.style.size);
    if (const rt::TextField* t = c.textField()) note(t->text, t->style.size);
    for (const rt::Clip* k : c.children())
        collect(*k, seen);
}

void readAlong(const std::string& script, std::map<std::string, Seen>& seen) {
    const bench::GameContent content(TV_CONTENT_DIR, TV_SETTINGS_FILE, script);
    bench::GameSession session(content);
    session.run(0, session.commandCount(), [&seen](rt::Stage& stage) {
        if (stage.root()) collect(*stage.root(), seen);
    });
}

TEST(ReadableText, EveryTextShownIsAtLeastTwelveCssPixelsHighOnA640By360Phone) {
    std::map<std::string, Seen> seen;
    for (const char* s : {"walkthrough.play", "hint_video_filled.play"})
        readAlong(std::string(TV_CONTENT_DIR "/../tests/play/") + s, seen);
    ASSERT_FALSE(seen.empty());
    for (const auto& [what, s] : seen)
        if (s.css < kMinCssPx)
            ADD_FAILURE() << what << " is at most " << s.css << " CSS px high (stage size "
                          << s.css / kCssPerStageUnit << " through its scale)";
}

} // namespace
