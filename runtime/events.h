// Events delivered to clips and to the stage.
#pragma once

#include "callback.h"
#include "geometry.h"

#include <string>

namespace rt {

class Clip;

enum class EventType {
    Press,         ///< pointer down on a clip (bubbles), or anywhere (stage listeners)
    Click,         ///< down and up on the same clip (bubbles from the lowest common clip)
    Release,       ///< pointer up anywhere: stage listeners only
    Move,          ///< pointer moved: stage listeners only
    EnterFrame,    ///< once per timeline frame, after the frames advanced: stage listeners only
    Activate,      ///< the application came to the foreground
    Deactivate,    ///< the application went to the background
    KeyDown,       ///< a key press; keyCode holds the key
    NetworkChange, ///< the set of active network interfaces changed
    Invoke,        ///< the application was launched (sent once, after the root is built)
};

/// Key codes the runtime names. The back key of a phone and Escape on a desktop both arrive
/// as kKeyBack.
constexpr int kKeyBack = 27;

struct Event {
    EventType type = EventType::Press;
    Clip* target = nullptr;        ///< the clip the pointer hit (nullptr: the stage)
    Clip* currentTarget = nullptr; ///< the clip whose handler runs now (nullptr: the stage)
    Point stagePos;                ///< pointer position in stage units
    int keyCode = 0;
};

using Handler = Callback<void(Event&)>;

} // namespace rt
