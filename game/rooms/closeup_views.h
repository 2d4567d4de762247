// The root's close-ups: arming those of a room, opening one with a click, closing it with the
// down button (closeups.cpp). The close-ups themselves are in closeup_catalogue.h.
#pragma once

#include "game/shell/root_part.h"

namespace game {

class CloseupViews : public RootPart {
  public:
    using RootPart::RootPart;

    rt::ClipRef MClip;        ///< the close-up opened last
    bool downPressed = false; ///< a close-up is open (its down button shown)

    void BgFun(int room); ///< Bg1_Fun .. Bg6_Fun: arm the close-ups of room 1..6
    void Bg1_Fun() { BgFun(1); }
    void Bg2_Fun() { BgFun(2); }
    void Bg3_Fun() { BgFun(3); }
    void Bg4_Fun() { BgFun(4); }
    void Bg5_Fun() { BgFun(5); }
    void Bg6_Fun() { BgFun(6); }
    void bgFun(rt::Event&); ///< bg1_fun .. bg6_fun: the click on an armed close-up
    void BlackTweenFun1();
    void Down_btnFun(rt::Event&);
    void BlackTweenFun();
};

} // namespace game
