// The walkthrough's steps, as the hint's page shows them: each step's name (the page's anchor
// for it, "#" + name) and the game-state record fields that mark it done, by the names play
// scripts use (`var NAME V`). A step is done when every one of its fields is set (true, or a
// taken counter above 0).
//
// Invariants (tests/game/hint_steps_test.cpp): the steps stand in the order in which the
// walkthrough play script gets them done, each becomes done along it and none is undone
// before the replay; site/videos/Tollivar.html has one section per step, with the same names
// in the same order.
#pragma once

#include "game/state/my_var.h"

#include <string>
#include <vector>

namespace game {

struct HintStep {
    std::string name;                ///< lower case words joined by '-'
    std::vector<std::string> fields; ///< MyVar fields by name; all set: the step is done
};

/// Every step, first to last.
const std::vector<HintStep>& hintSteps();

/// Whether the record holds the step as done now. A field name the record does not know
/// never counts as set.
bool hintStepDone(const MyVar& record, const HintStep& step);

/// The first step of hintSteps() not yet done, or nullptr when every one is.
const HintStep* firstOpenHintStep(const MyVar& record);

/// The page's fragment for the first step not yet done ("#" + its name), or "" when every one
/// is, so that the page opens at its top.
std::string hintFragment(const MyVar& record);

} // namespace game
