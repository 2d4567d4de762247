// The `sounds` member of a content file: name -> recipe (voices, gain, loop, stopsLoop).
#include "content_reader.h"

#include <algorithm>

namespace rt::content {

namespace {

// Bounds a voice's start, duration and decay separately, not their sum: a voice may start at 10
// and last another 10.
constexpr double kMaxSeconds = 10;
// Applies to filter cutoffs as well as voice pitches, since both are read by glide().
constexpr double kMinHz = 20, kMaxHz = 20000;

// Names must match exactly, including case. No return follows the last line because fail() does
// not come back.
Wave wave(const Json& v, const Where& w) {
    const std::string& s = string(v, w, kMaxName);
    if (s == "sine") return Wave::Sine;
    if (s == "triangle") return Wave::Triangle;
    if (s == "square") return Wave::Square;
    if (s == "saw") return Wave::Saw;
    if (s == "noise") return Wave::Noise;
    w.fail("unknown wave " + quote(s) + " (expected sine, triangle, square, saw or noise)");
}

/// A frequency, or [from, to] for a glide over the voice.
Glide glide(const Json& v, const Where& w) {
    if (v.is_array()) {
        auto n = numbers(v, w, 2, kMinHz, kMaxHz);
        return {n[0], n[1]};
    }
    double f = number(v, w, kMinHz, kMaxHz);
    // A steady frequency is a glide with equal ends: 440 becomes {440, 440}. In the array form
    // either end may be the higher, so [880, 220] falls.
    return {f, f};
}

// Type and cutoff are required; without q the default of SoundFilter stands.
SoundFilter filter(const Json& v, const Where& w) {
    expectObject(v, w, Place::Filter);
    SoundFilter f;
    const Json* type = member(v, "type");
    if (!type) (w / "type").fail("missing: a filter names its type");
    const std::string& t = string(*type, w / "type", kMaxName);
    if (t == "lowpass")
        f.kind = FilterKind::LowPass;
    else if (t == "highpass")
        f.kind = FilterKind::HighPass;
    else if (t == "bandpass")
        f.kind = FilterKind::BandPass;
    else
        (w / "type")
            .fail("unknown filter " + quote(t) + " (expected lowpass, highpass or bandpass)");
    const Json* freq = member(v, "freq");
    if (!freq) (w / "freq").fail("missing: a filter names its cutoff frequency");
    f.cutoff = glide(*freq, w / "freq");
    if (auto* q = member(v, "q")) f.q = number(*q, w / "q", 0.1, 30);
    return f;
}

SoundVoice voice(const Json& v, const Where& w) {
    expectObject(v, w, Place::Voice);
    SoundVoice s;
    const Json* wv = member(v, "wave");
    if (!wv) (w / "wave").fail("missing: a voice names its wave");
    s.wave = wave(*wv, w / "wave");
    const Json* freq = member(v, "freq");
    // Needs the wave read first, because the wave decides whether freq is forbidden or required.
    if (s.wave == Wave::Noise && freq) (w / "freq").fail("noise has no pitch: leave freq out");
    if (s.wave != Wave::Noise && !freq) (w / "freq").fail("missing: a tone names its frequency");
    if (freq) s.freq = glide(*freq, w / "freq");
    const Json* dur = member(v, "dur");
    if (!dur) (w / "dur").fail("missing: a voice names its duration in seconds");
    // Must come before attack, whose upper limit is this duration.
    s.dur = positive(*dur, w / "dur", kMaxSeconds);
    if (auto* x = member(v, "start")) s.start = number(*x, w / "start", 0, kMaxSeconds);
    if (auto* x = member(v, "attack")) s.attack = number(*x, w / "attack", 0, s.dur);
    // A written attack is already within the duration, so this matters when attack is left out:
    // the default could be longer than a very short voice.
    s.attack = std::min(s.attack, s.dur);
    if (auto* x = member(v, "decay")) s.decay = number(*x, w / "decay", 0, kMaxSeconds);
    if (auto* x = member(v, "gain")) s.gain = number(*x, w / "gain", 0, 1);
    if (auto* f = member(v, "filter")) {
        s.filtered = true;
        s.filter = filter(*f, w / "filter");
    }
    return s;
}

} // namespace

// Reads one recipe under its name in the sounds map and records the file it came from. The first
// fault found ends the reading.
SoundDef sound(const std::string& soundName, const Json& v, const Where& w) {
    expectObject(v, w, Place::Sound);
    SoundDef s;
    s.name = soundName;
    s.file = w.file();
    const Json* voices = member(v, "voices");
    if (!voices) (w / "voices").fail("missing: a sound lists its voices");
    // At least one voice is required, so an empty list is refused.
    const auto& list = array(*voices, w / "voices", 1, kMaxVoices);
    for (std::size_t i = 0; i < list.size(); ++i)
        s.voices.push_back(voice(list[i], (w / "voices")[i]));
    if (auto* g = member(v, "gain")) s.gain = number(*g, w / "gain", 0, 1);
    if (auto* l = member(v, "loop")) s.loop = boolean(*l, w / "loop");
    if (auto* l = member(v, "stopsLoop")) s.stopsLoop = boolean(*l, w / "stopsLoop");
    // Checked once both flags are known, so their order in the file does not matter; an explicit
    // false for either one passes.
    if (s.loop && s.stopsLoop) (w / "stopsLoop").fail("a loop cannot stop the loop");
    return s;
}

} // namespace rt::content
