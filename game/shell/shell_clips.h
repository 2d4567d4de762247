// The shell's small clip classes: the splash, the fade, the checking clip, the second pause
// control, the quit dialog and the clips that only set pointer behaviour.
#pragma once

#include "runtime/clip.h"

namespace game {

/// Symbol3copy6_1: holds frame 1 for 5000 ms (asking for the first hint video), then plays to
/// frame 274 and sends the root to the title screen.
class Splash : public rt::Clip {
  protected:
    void construct() override;
};

/// BlackTween: rests on frame 1; played from frame 2 it fades and stops on its last frame.
/// It never takes the pointer, so a fade over the room catches no press.
class BlackTween : public rt::Clip {
  protected:
    void construct() override;
};

/// Symbol6copy2_2: every such clip runs one connectivity check when it is created.
class CheckingClip : public rt::Clip {
  protected:
    void construct() override;
};

/// _2015halloween_120: its own pause_btn leaves the pause.
class PauseResume : public rt::Clip {
  protected:
    void construct() override;
};

/// Symbol1copy11_3: a click on okBtn ends the application.
class QuitDialog : public rt::Clip {
  protected:
    void construct() override;
};

/// The pointer-behaviour clips, each set by its frame actions.
class PassThroughStill : public rt::Clip { // Symbol10_46
  protected:
    void construct() override;
};
class PassThroughLoop : public rt::Clip { // Symbol1copy21_188, Symbol27copy2_128
  protected:
    void construct() override;
};
class DeadButtonLoop : public rt::Clip { // Symbol36copy_34
  protected:
    void construct() override;
};
class PointerLoop : public rt::Clip { // dhfgj_49
  protected:
    void construct() override;
};
class LockingClip : public rt::Clip { // Symbol37_36
  protected:
    void construct() override;
};

} // namespace game
