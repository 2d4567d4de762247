// A seeded random game for the window differential: a part of the walkthrough (the seed picks
// how much), then the monkey player's random events (tests/monkey/player.h).
#pragma once

#include "tests/drawdiff/diff_run.h"

#include <cstdint>

namespace drawdiff {

/// Plays seed `seed` for `events` random events on `run`; false at the first difference or
/// failed line (run.failure()). The script it played is run.script(). With `comparePrefix`
/// off, the walkthrough's part is drawn but neither compared nor waited out.
bool playSeed(DiffRun& run, std::uint64_t seed, long events, bool comparePrefix = true);

} // namespace drawdiff
