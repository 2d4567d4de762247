// The monkey player's choice of the next event, as one line of play script. It looks at the
// live display tree: it taps clips that answer the pointer more often than others (so it
// makes progress), drags bar items onto drop areas (mchit1) and elsewhere, holds and moves the
// pointer, steers, waits (also in the middle of animations), switches the network and the
// application's lifecycle, and answers the hint video. Every line it makes is a valid command
// for the state it sees, so a script of them replays without a script error.
#pragma once

#include "runtime/stage.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace monkey {

class Player {
  public:
    Player(rt::Stage& stage, std::uint64_t seed) : stage_(stage), rng_(seed) {}

    /// The next event: a script line, optionally preceded by comment lines saying what was
    /// aimed at (the comments go into the written script only).
    std::vector<std::string> next();

  private:
    struct Target {
        rt::Clip* clip;
        std::string path;
        rt::Point aim;
        bool clickable; ///< answers a press or a click itself
        bool reachable; ///< a tap at its aim point lands on it or inside it
    };
    void survey();
    std::vector<std::string> pointerUp();
    std::vector<std::string> pointerHeld();
    std::string waitLine(bool shortOnly);
    std::string randomPoint();
    const Target* pick(const std::vector<const Target*>& from);
    int roll(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return roll(100) < percent; }

    rt::Stage& stage_;
    std::mt19937_64 rng_;
    std::vector<Target> all_;
    std::vector<const Target*> clickable_, barItems_, dropAreas_, routes_;
    bool netOn_ = true;
    bool active_ = true;
};

} // namespace monkey
