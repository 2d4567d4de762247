// Sounds as content: small synthesis recipes (voices of oscillators or noise, each with an
// envelope, an optional pitch glide and an optional sweeping filter). The content loader reads
// them (the `sounds` member of a content file); a platform renders them into samples once, at
// start, with renderSound (sound_synth.h), and mixes or hands them to its audio output.
#pragma once

#include <string>
#include <vector>

namespace rt {

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class FilterKind { LowPass, HighPass, BandPass };

/// A value that glides exponentially from `from` to `to` over a voice's duration (equal: fixed).
struct Glide {
    double from = 0, to = 0;
};

struct SoundFilter {
    FilterKind kind = FilterKind::LowPass;
    Glide cutoff;     ///< Hz, 20..20000
    double q = 0.707; ///< resonance, 0.1..30 (0.707: no peak)
};

/// One voice of a sound. Times in seconds from the sound's start.
struct SoundVoice {
    Wave wave = Wave::Sine;
    Glide freq;            ///< Hz, 20..20000; unused by noise
    double start = 0;      ///< 0..10
    double dur = 0.1;      ///< > 0, at most 10
    double attack = 0.005; ///< linear rise to full level, 0..dur
    /// After the attack the level falls as exp(-t / decay); 0 holds it. A voice of a one-shot
    /// sound also fades over its last few milliseconds so that it never ends on a click.
    double decay = 0;
    double gain = 1; ///< 0..1
    bool filtered = false;
    SoundFilter filter;
};

struct SoundDef {
    std::string name;
    std::string file;               ///< the content file that defined it, for messages
    std::vector<SoundVoice> voices; ///< mixed; 1..16
    double gain = 1;                ///< 0..1, applied to the mix
    /// A loop plays until every sound is stopped or another loop starts (at most one loop plays
    /// at a time; starting the loop that plays already changes nothing).
    bool loop = false;
    /// Starting this one-shot fades the playing loop out (an ending silences the room).
    bool stopsLoop = false;

    /// Seconds from the start to the end of the last voice.
    double length() const;
};

} // namespace rt
