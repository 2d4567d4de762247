// Mixes rendered sounds for an audio output that asks for samples (SDL's callback): the
// one-shots that play and at most one loop.
//
// Rules: a one-shot plays once from its start; starting a loop fades out the loop that plays
// (if it is another one) and fades the new one in, while starting the loop that plays already
// changes nothing; a one-shot whose recipe says stopsLoop fades the loop out; stopAll ends
// every voice within kStopMs (a ramp, never a click) and forgets the loop. At most kMaxVoices
// voices sound at once: a new one-shot beyond that ends the oldest one-shot.
//
// Not thread-safe: an output that calls mix() on another thread locks around every call.
// mix() never allocates, so it may run on a real-time audio thread.
#pragma once

#include "library.h"
#include "sound_synth.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class SoundMixer {
  public:
    static constexpr int kMaxVoices = 16;
    static constexpr double kLoopFadeMs = 500; ///< a loop's fade in and out
    static constexpr double kStopMs = 5;

    SoundMixer();

    /// Renders every sound of the library at `rate` Hz (replacing what was loaded; the voices
    /// that play stop).
    void load(const Library& lib, int rate);
    /// Adds one sound rendered at rate() (an output that renders each when first played); a
    /// name held already keeps its samples.
    void add(const std::string& name, std::vector<float> samples, bool loop, bool stopsLoop);
    int rate() const { return rate_; }
    bool has(const std::string& name) const { return bank_.count(name) != 0; }

    /// Unknown names are ignored.
    void start(const std::string& name);
    void stopAll();
    /// Writes `frames` mono samples (the sum of the voices, limited to -1..1) and moves on.
    void mix(float* out, int frames);

    /// Voices that sound now (fading ones included).
    int voices() const { return static_cast<int>(voices_.size()); }
    /// The loop that plays and is not fading out, or "".
    std::string loopPlaying() const;

  private:
    struct Rendered {
        std::string name;
        std::vector<float> samples;
        bool loop = false;
        bool stopsLoop = false;
    };
    struct Voice {
        std::shared_ptr<const Rendered> sound;
        std::size_t pos = 0;
        float level = 1; ///< 0..1, changed by `step` each sample
        float step = 0;  ///< < 0: fading out (ends at 0); > 0: fading in (holds at 1)
    };
    void fadeLoopsOut();

    int rate_ = kSoundRate;
    std::map<std::string, std::shared_ptr<const Rendered>> bank_;
    std::vector<Voice> voices_;
};

} // namespace rt
