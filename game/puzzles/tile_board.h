// Symbol6copy4_203, close-up mv13: two icon sockets, board 1, two more sockets, board 2, and a
// reveal that ends with two light pickups. One push routine serves both boards.
#pragma once

#include "game/puzzles/tile_tables.h"
#include "runtime/callback.h"

#include "runtime/clip.h"

#include <vector>

namespace game {

class TileBoard : public rt::Clip {
  public:
    /// The faces now shown by the tiles of the board on screen (index 0 unused).
    std::vector<int> faces() const;
    const tiles::Board* board() const { return board_; }

  protected:
    void construct() override;

  private:
    void setUp(const tiles::Board& b); // fun1 / funstart
    void clickFun(rt::Event& e);       // d1fun / clikfun
    void linePush(const tiles::LineButton& b);
    void splitPush(const tiles::SplitButton& b);
    /// Tiles that a push leaves where they are nudge a few units along `dir` (a unit vector)
    /// and spring back: the gems that do not wrap. With `lock`, the input lock is held until
    /// they are back (a push that moves nothing else).
    void bump(const std::vector<int>& stay, rt::Point dir, bool lock);
    /// The tile swells and settles, `halves` tweens of half a beat (even: out); then `done`.
    void swell(rt::Clip& c, int halves, rt::Callback<void()> done);
    void check(); // checkFun / CheckFun
    void disarmButtons();
    /// The in-room view: the board's stage and the pieces in its sockets.
    void showInRoom();
    /// Sockets icon<first> and icon<first+1> shown exactly when their pieces are in.
    void showSockets(int first);
    void offerLight(const char* name, int taken);
    rt::Clip* tile(int m) const { return child("m" + std::to_string(m)); }

    const tiles::Board* board_ = nullptr;
    bool hitted_[9] = {}; ///< the split pairs that slid on the current press
};

} // namespace game
