// Where the runtime starts the content's sounds: the keyframes' sounds (clip.cpp) and the
// classes' tap sounds (stage.cpp) both go through cue(), so that the sound switch and the
// creation rule hold for both.
#pragma once

#include "host.h"

#include <string>

namespace rt::sound {

/// Starts `name` on the host, unless the host's sound switch is off or a QuietCreation lives.
void cue(Host& host, const std::string& name);

/// While one lives (on the runtime's thread), cue() starts nothing. A clip's frame-1 action at
/// its creation sets the clip's look from the game's state, often by a go-to to where an
/// earlier visit left it: those go-tos, and everything they cause, are no events to be heard.
/// The sounds of frame 1 itself, entered by the creation, are heard.
class QuietCreation {
  public:
    explicit QuietCreation(bool active);
    ~QuietCreation();
    QuietCreation(const QuietCreation&) = delete;
    QuietCreation& operator=(const QuietCreation&) = delete;

  private:
    bool active_;
};

} // namespace rt::sound
