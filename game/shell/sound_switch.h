// SoundSwitch: the sound control on the pause overlay.
#pragma once

#include "runtime/clip.h"

namespace game {

/// Shows "on" or "off" as the host's sound switch stands (the switch lives as long as the
/// process, across replays); a press turns it over. Turning sound on goes to "turnedOn", which
/// looks like "on" and whose keyframe sound answers the press; turning it off stops every sound
/// and answers with silence.
class SoundSwitch : public rt::Clip {
  public:
    void soundBtnFun(rt::Event&);

  protected:
    void construct() override;
};

} // namespace game
