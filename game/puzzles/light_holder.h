// The light holder (box1 of close-up mv16): four sockets for the lights. A placed light can be
// clicked once to switch it on; all four on is the colour lock's clue.
#pragma once

#include "runtime/clip.h"

namespace game {

class LightHolder : public rt::Clip {
  public:
    bool isKind(const void* kind) const override {
        return kind == rt::clipKind<LightHolder>() || rt::Clip::isKind(kind);
    }
    /// Arm every placed light; arming an armed light again changes nothing.
    void LightFun();
    void FunCall(rt::Event& e);
    void ColorFunClue();

  protected:
    void construct() override;
};

} // namespace game
