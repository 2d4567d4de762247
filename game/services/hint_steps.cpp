#include "game/services/hint_steps.h"

#include "game/state/my_var.h"

#include <algorithm>
#include <string_view>

namespace game {

namespace {

/// A step as the program's data holds it: its fields' names parted by single spaces.
struct StepRow {
    const char* name;
    const char* fields;
};

// clang-format off
constexpr StepRow kSteps[] = {
    // Looking around: the clues and pieces lying in the rooms.
    {"study-picture",   "WheelClue"},
    {"room-icons",      "icon1Num icon2Num icon3Num"},
    {"library-poster",  "LetterClue"},
    {"hammer",          "hammerNum"},
    {"calendar",        "NumberClue"},
    // The attic.
    {"attic-crate",     "key1Num"},
    {"letter-lock",     "wheelpaperNum WheelPaperClue"},
    {"scroll-1",        "Scroll1Clue"},
    // Wheels, numbers and the maze.
    {"wheel-lock",      "hacksawbladeNum"},
    {"number-lock",     "round1Num"},
    {"hall-drawer",     "screwdriverNum"},
    {"metal-box",       "dropiconNum"},
    {"maze",            "round2Num"},
    // Magnet, stick and cloth.
    {"pedestal-discs",  "magnetNum"},
    {"chained-crate",   "stick1Num"},
    {"magnet-stick",    "magnetstickNum"},
    {"high-shelf",      "key3Num"},
    {"cupboard-door",   "clothNum"},
    {"easel",           "TataClue"},
    {"dial-box",        "lensNum"},
    // Dots, scroll 2 and the pedestal's keypad.
    {"porthole",        "DotClue"},
    {"dot-lock",        "scroll2Num light1Num"},
    {"scroll-2",        "Scroll2Clue"},
    {"pedestal-keypad", "tireNum light2Num"},
    // Bubbles.
    {"bubble-stand",    "BubbleClue"},
    {"bubble-machine",  "icon4Num"},
    // The boards, the lamps and the door.
    {"tile-board-1",    "Puzz1Done"},
    {"tile-board-2",    "light3Num light4Num"},
    {"lamps",           "ColorClue"},
    {"colour-lock",     "key2Num"},
    {"floor-chest",     "Scroll3Clue"},
    {"exit-door",       "Scroll3Done"},
};
// clang-format on

} // namespace

const std::vector<HintStep>& hintSteps() {
    // Built once from the table, in one loop: written out as values, each string was code.
    static const std::vector<HintStep> steps = [] {
        std::vector<HintStep> out;
        for (const StepRow& row : kSteps) {
            HintStep step{row.name, {}};
            for (std::string_view rest = row.fields; !rest.empty();) {
                const std::size_t space = std::min(rest.find(' '), rest.size());
                step.fields.emplace_back(rest.substr(0, space));
                rest.remove_prefix(std::min(space + 1, rest.size()));
            }
            out.push_back(std::move(step));
        }
        return out;
    }();
    return steps;
}

bool hintStepDone(const MyVar& record, const HintStep& step) {
    for (const std::string& f : step.fields) {
        // The record's by-name reading, as play scripts' `var NAME V` read it.
        auto v = record.describe(f);
        if (!v || *v == "false" || *v == "0") return false;
    }
    return true;
}

const HintStep* firstOpenHintStep(const MyVar& record) {
    for (const HintStep& s : hintSteps())
        if (!hintStepDone(record, s)) return &s;
    return nullptr;
}

std::string hintFragment(const MyVar& record) {
    const HintStep* s = firstOpenHintStep(record);
    return s ? "#" + s->name : std::string();
}

} // namespace game
