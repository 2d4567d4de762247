// What must hold after every event of the monkey player and after every timeline frame inside
// one (see README.md for the reasoning behind each):
//  - no destroyed clip is driven (rt::ClipInternals::deadClipCalls stays where it started);
//  - the bar: no item twice in the bar order (Ads::bar.array); array[k] stands at anchor nn<k>
//    once no tween runs; every other bar item lies outside the bar; the items in it are shown
//    unless a press is under way; it holds exactly the items taken and not yet spent;
//  - the press guard: coomonboo is never on with no finger down once the cool-down is over
//    (abcdefgh off), but while a clip plays a span that holds the lock (the tire's bubbles):
//    a release always ends a drag;
//  - the stacks: IconCount and LightCount lie in 0..4 and equal the pieces held (taken and not
//    placed), less the one in hand while a drag of the stack is open;
//  - the input lock: never on for more than kLockIdleLimitMs of virtual time in a row while
//    no tween runs and no clip plays a frame span that holds the lock (game/contract.h);
//  - progress: taken counters go 0 -> 1, progress flags false -> true, timerunss never falls,
//    except at the replay (the end screen left for the title);
//  - the clock: timerunss does not change across a frame when a hold condition held at both
//    of its ends and no input came in between;
//  - the close-ups: one armed in the current room is a close-up of that room in the close-up
//    catalogue, and its done flag is not set.
#pragma once

#include "runtime/stage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {
class Ads;
}

namespace monkey {

class Invariants {
  public:
    /// Longest time the lock may stay on with no owner running: twice the longest delay the
    /// game holds the lock over (500 ms, before a solved puzzle plays its reveal).
    static constexpr double kLockIdleLimitMs = 1000;

    explicit Invariants(rt::Stage& stage);

    /// Checks everything now. `timeOnly`: only time passed since the last call (a frame inside
    /// a wait), so the clock check applies. Returns false at the first broken invariant;
    /// failure() then tells which and how.
    bool observe(bool timeOnly);
    const std::string& failure() const { return failure_; }

  private:
    bool fail(std::string what);
    bool checkGuard(game::Ads& ads);
    bool checkBar(game::Ads& ads);
    bool checkHeld(game::Ads& ads);
    bool checkStacks(game::Ads& ads);
    bool checkLock(game::Ads& ads, double dt);
    bool checkProgress(game::Ads& ads);
    bool checkClock(game::Ads& ads, bool timeOnly);
    bool checkCloseups(game::Ads& ads);
    bool lockOwnerRunning(rt::Clip& c) const;

    rt::Stage& stage_;
    std::uint64_t deadCallsAtStart_;
    std::string failure_;

    double lastNow_ = 0;
    double lockIdleMs_ = 0;
    bool lastHeld_ = true;
    int lastTimerunss_ = 0;
    std::string lastLabel_;
    std::vector<int> lastProgress_;
};

} // namespace monkey
