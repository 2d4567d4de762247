// The root's navigation: the input lock, the room row's arrow buttons and the room change
// through the fade (navigation.cpp).
#pragma once

#include "game/shell/root_part.h"

namespace game {

class Navigation : public RootPart {
  public:
    using RootPart::RootPart;

    /// The input lock: pointer input off for the root and everything in it (a switch, not a
    /// count); handlers on the stage still hear the pointer.
    void DisabledFunc();
    void EnabledFunc();
    bool inputLocked() const;
    void BtnVisible_Fun();
    /// A solved close-up's reveal begins: input locked, the down button gone, and the player
    /// counts as standing in the room again while the opened object stays on show.
    void revealLeavesCloseup();
    /// The reveal's end: the room's side arrows again (their handlers never left).
    void showSideArrows(bool left);
    void Right_btnFun(rt::Event&);
    void Left_btnFun(rt::Event&);

  private:
    void changeRoom(const char* target);
};

} // namespace game
