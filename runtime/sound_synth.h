// The synthesiser: sound recipes (sound.h) into mono float samples. Pure and deterministic: the
// same recipe at the same rate gives the same samples on every platform (noise comes from a
// generator seeded by the sound's name and the voice's index).
#pragma once

#include "sound.h"

#include <vector>

namespace rt {

constexpr int kSoundRate = 44100; ///< samples per second the platforms render at

/// Mono samples within -1..1 at `rate` Hz (8000..192000). A one-shot lasts length() seconds and
/// every voice in it fades out over its last 4 ms; a loop is exactly length() seconds long and
/// its end runs on into its start (the voices that reach the end are rendered on and
/// cross-faded into the start), so playing it over and over never clicks.
std::vector<float> renderSound(const SoundDef& sound, int rate = kSoundRate);

} // namespace rt
