#include "sound_cue.h"

namespace rt::sound {

namespace {
/// QuietCreation scopes alive on this thread; they nest as the creations do.
thread_local int t_quiet = 0;
} // namespace

void cue(Host& host, const std::string& name) {
    if (t_quiet == 0 && host.soundOn()) host.playSound(name);
}

QuietCreation::QuietCreation(bool active) : active_(active) {
    if (active_) ++t_quiet;
}

QuietCreation::~QuietCreation() {
    if (active_) --t_quiet;
}

} // namespace rt::sound
