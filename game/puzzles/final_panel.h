// Symbol80_230, close-up mv11: the exit door's keypad. Five slots show the digits pressed; with
// the right code shown and scroll 3 read, the OK button starts answering, and pressing it plays
// the ending and moves the root to the end screen.
#pragma once

#include "runtime/clip.h"

#include <array>

namespace game {

class FinalPanel : public rt::Clip {
  public:
    int Count1 = 0; ///< digit presses since the last clear

  protected:
    void construct() override;

  private:
    void ClickFun();
    void fun1(rt::Event& e);
    void WrongFun(rt::Event& e);
    void OkFun(rt::Event& e);
    void checkFun();
    void accept();
    std::array<int, 6> crctArr{}; ///< slot frames of the code; position 0 blank
};

} // namespace game
