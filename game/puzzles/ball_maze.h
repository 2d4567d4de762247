// Symbol27copy3_170, close-up mv10: once the drop icon is in its socket, the player presses
// the ball and steers a dot through the maze without lifting the pointer. The dot chases the
// pointer at `speed` units a frame and never enters the walls; it must pass hit1..hit4 (hit4
// only after hit3), avoid hit6 always and hit5 after hit3, and reach the Endpoint. A run that
// ends sends the dot home in a short flight, the ball shown again when it lands. The first
// time the maze is armed in a game, its child `teach` shows how: a finger presses the ball,
// the dot follows it up the first corridor, it lifts, and the dot flies home.
#pragma once

#include "runtime/clip.h"

namespace game {

class BallMaze : public rt::Clip {
  public:
    bool startMc = false;
    double speed = 15;
    bool hit1Done = false, hit2Done = false, hit3Done = false, hit4Done = false;

    void dotMoves(); ///< one frame of a run (public for tests that step it)

  protected:
    void construct() override;

  private:
    void ball_take();
    void downclick(rt::Event& e);
    void upclick(rt::Event& e);
    void resetRun();
    /// The dot's flight home (to where frame 3 found it), the ball hidden until it lands.
    void sendHome();
    void teachOnce();
    void endTeach();
    void win();
    void endRunHandlers();
    bool wallAt(rt::Point local) const;
};

} // namespace game
