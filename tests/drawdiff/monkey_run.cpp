/*
 * Turns one seed into a repeatable game. The same generator picks the prefix length and then seeds
 * the player, so adding or reordering its calls changes what existing seeds play.
 */
#include "tests/drawdiff/monkey_run.h"

#include "player.h"

#include <random>

namespace drawdiff {

bool playSeed(DiffRun& run, std::uint64_t seed, long events, bool comparePrefix) {
    std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 7);
    const std::size_t all = run.session().commandCount();
    // Seeds divisible by 4 start from the beginning without drawing a number; the others get 0 to
    // all commands, both ends included.
    const std::size_t prefix = seed % 4 == 0 ? 0 : rng() % (all + 1);
    run.script().push_back("# The window differential, seed " + std::to_string(seed) + ": " +
                           std::to_string(events) + " random events after the first " +
                           std::to_string(prefix) + " commands of the walkthrough");
    run.script().push_back("# Watch it: tollivar --headless --script THIS_FILE --shots DIR");
    run.setComparing(comparePrefix);
    const bool played = run.walkthrough(0, prefix);
    run.setComparing(true);
    if (!played) return false;
    run.script().push_back("# random events from here");
    monkey::Player player(run.stage(), rng());
    for (long e = 0; e < events; ++e)
        for (const std::string& l : player.next())
            if (!run.line(l)) return false;
    return true;
}

} // namespace drawdiff
