// The root's play clock: the first-room set-up that starts it, the once-a-second count with its
// score, the pause, and allremovedfuns at the game's end (play_clock.cpp).
#pragma once

#include "game/shell/root_part.h"
#include "runtime/events.h"
#include "runtime/scheduler.h"

namespace game {

class PlayClock : public RootPart {
  public:
    using RootPart::RootPart;

    bool gametimeStart = false; ///< play in progress: from leaving the instructions to the end
    bool timedeactive = false;  ///< went to the background during play (ARM only)
    int score = 0;              ///< 7 points a counted second
    int timerunss = 0;          ///< counted seconds
    bool once = false;          ///< the first-room set-up has run in this game
    rt::TimerId gid = 0;        ///< the 1000 ms interval
    bool gametimePause = false;
    bool timeback = false; ///< a hint video is on screen
    bool gameStatus = false;

    void coomonfunscalls();
    void gametimer();
    void pauseGame(rt::Event&);
    void allremovedfuns();
};

} // namespace game
