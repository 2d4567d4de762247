// A part of the root: one concern of Ads (navigation, close-ups, the bar, the clock, ...) that
// lives inside it for the root's whole life. A part reaches the root's children, its stage and
// the game-state record through the root, and the other parts through the root's members.
#pragma once

#include "game/state/my_var.h"
#include "runtime/callback.h"
#include "runtime/clip.h"

#include <string>

namespace rt {
class Stage;
}

namespace game {

class Ads;

class RootPart {
  public:
    explicit RootPart(Ads& ads);
    RootPart(const RootPart&) = delete;
    RootPart& operator=(const RootPart&) = delete;

  protected:
    /// A child of the root by name (nullptr when the root's current frame does not place it).
    rt::Clip* c(const std::string& name) const;
    rt::Stage* stage() const;
    /// A one-shot delay that does nothing once the root is gone.
    void delay(double ms, rt::Callback<void()> fn);

    Ads& ads_;
    MyVar& myVar; ///< the root's record, under the name every clip reads it by
};

} // namespace game
