// Sound recipes: every fault in a `sounds` member is refused with one line naming the field;
// the synthesiser makes what a recipe says (length, level, pitch, filter, loop seam), the same
// every time.
#include "runtime/library.h"
#include "runtime/sound_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace rt;

namespace {

// Turns recipe text into the message a content author would see, with loading and checking under
// one try so that a fault found by either comes back the same way. The kBad table runs through it
// and compares the start of each message. Every call has its own Library, so the many sounds named
// "x" never clash. The synthesiser tests further down skip the text: they build a SoundDef by
// hand, render it and measure the samples.
std::string loadError(const std::string& json) {
    Library lib;
    try {
        loadContentText(lib, json, "s.json");
        checkLibrary(lib);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(loaded)";
}

/// A file with one sound "x" of the given members.
std::string soundX(const std::string& members) {
    return R"({"sounds": {"x": {)" + members + "}}}";
}
/// Sound "x" with one voice of the given members.
std::string voiceX(const std::string& members) {
    // The pieces nest: "dur": 1 becomes {"sounds": {"x": {"voices": [{"dur": 1}]}}}, so a fault in
    // it is reported under sounds.x.voices[0].
    return soundX(R"("voices": [{)" + members + "}]");
}

struct BadCase {
    const char* name;
    std::string json;
    std::string want; ///< the message starts so
};

// A want that ends in a colon and a space pins only the place of the fault and leaves the wording
// free; the longer ones pin the words too. The bad name and the unknown member also come with an
// empty voices list, so those two rows expect their own fault to be reported ahead of it.
const BadCase kBad[] = {
    {"sounds not an object", R"({"sounds": []})", "s.json: sounds: expected an object"},
    {"sound name with space", R"({"sounds": {"a b": {"voices": []}}})",
     "s.json: sounds[\"a b\"]: "},
    {"unknown sound member", soundX(R"("voices": [], "volume": 1)"), "s.json: sounds.x.volume: "},
    {"no voices", soundX(R"("gain": 1)"), "s.json: sounds.x.voices: missing"},
    {"empty voices", soundX(R"("voices": [])"), "s.json: sounds.x.voices: "},
    {"gain above 1", soundX(R"("gain": 2, "voices": [{"wave": "noise", "dur": 1}])"),
     "s.json: sounds.x.gain: "},
    {"loop that stops loops",
     soundX(R"("loop": true, "stopsLoop": true, "voices": [{"wave": "noise", "dur": 1}])"),
     "s.json: sounds.x.stopsLoop: a loop cannot"},
    {"no wave", voiceX(R"("dur": 1)"), "s.json: sounds.x.voices[0].wave: missing"},
    {"unknown wave", voiceX(R"("wave": "pulse", "freq": 100, "dur": 1)"),
     "s.json: sounds.x.voices[0].wave: unknown wave \"pulse\""},
    {"tone without pitch", voiceX(R"("wave": "sine", "dur": 1)"),
     "s.json: sounds.x.voices[0].freq: missing"},
    {"noise with pitch", voiceX(R"("wave": "noise", "freq": 100, "dur": 1)"),
     "s.json: sounds.x.voices[0].freq: noise has no pitch"},
    {"pitch too low", voiceX(R"("wave": "sine", "freq": 5, "dur": 1)"),
     "s.json: sounds.x.voices[0].freq: "},
    {"glide of three", voiceX(R"("wave": "sine", "freq": [100, 200, 300], "dur": 1)"),
     "s.json: sounds.x.voices[0].freq: "},
    {"no duration", voiceX(R"("wave": "noise")"), "s.json: sounds.x.voices[0].dur: missing"},
    {"zero duration", voiceX(R"("wave": "noise", "dur": 0)"), "s.json: sounds.x.voices[0].dur: "},
    {"too long", voiceX(R"("wave": "noise", "dur": 11)"), "s.json: sounds.x.voices[0].dur: "},
    {"attack beyond the voice", voiceX(R"("wave": "noise", "dur": 1, "attack": 2)"),
     "s.json: sounds.x.voices[0].attack: "},
    {"unknown filter",
     voiceX(R"("wave": "noise", "dur": 1, "filter": {"type": "comb", "freq": 1})"),
     "s.json: sounds.x.voices[0].filter.type: unknown filter \"comb\""},
    {"filter without cutoff", voiceX(R"("wave": "noise", "dur": 1, "filter": {"type": "lowpass"})"),
     "s.json: sounds.x.voices[0].filter.freq: missing"},
    {"filter q",
     voiceX(R"("wave": "noise", "dur": 1, "filter": {"type": "lowpass", "freq": 500, "q": 0})"),
     "s.json: sounds.x.voices[0].filter.q: "},
    {"defined twice across files", "", "b.json: sounds: x: defined twice, first in a.json"},
    {"keyframe names an unknown sound",
     R"({"classes": {"A": {"layers": [{"name": "l", "keys": [{"frame": 1, "sound": "boom"}]}]}}})",
     "s.json: class A: layers[0].keys[0].sound: layer \"l\": unknown sound \"boom\""},
    {"class names an unknown tap sound", R"({"classes": {"A": {"tapSound": "boom"}}})",
     "s.json: class A: tapSound: unknown sound \"boom\""},
};

TEST(SoundContent, EveryFaultIsOneLineNamingTheField) {
    for (const auto& c : kBad) {
        std::string msg;
        // This row needs two loads into one library, which loadError cannot do. It is picked by
        // its name, so renaming it in the table means changing this string as well.
        if (std::string(c.name) == "defined twice across files") {
            Library lib;
            const std::string one = voiceX(R"("wave": "noise", "dur": 1)");
            // Outside the try, so that a failure of the first load is not taken for the refusal of
            // the second.
            loadContentText(lib, one, "a.json");
            try {
                loadContentText(lib, one, "b.json");
                msg = "(loaded)";
            } catch (const ContentError& e) {
                msg = e.what();
            }
        } else {
            msg = loadError(c.json);
        }
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix. An accepted recipe gives "(loaded)", which matches no row.
        EXPECT_EQ(msg.rfind(c.want, 0), 0u) << c.name << ": " << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << c.name;
    }
}

TEST(SoundContent, AFileMayHoldSoundsOnly) {
    // A library without a single class has to get through checkLibrary too, as loadError runs it
    // after the load.
    EXPECT_EQ(loadError(voiceX(R"("wave": "noise", "dur": 1)")), "(loaded)");
}

// ---- the synthesiser ----------------------------------------------------------------------

SoundDef one(SoundVoice v, double gain = 1) {
    SoundDef s;
    // Noise is seeded by this name, so noise sounds built here share one random sequence and
    // differ only by their recipes.
    s.name = "t";
    s.voices.push_back(v);
    s.gain = gain;
    return s;
}

SoundVoice tone(Wave w, double hz, double dur) {
    SoundVoice v;
    v.wave = w;
    // The pair is the pitch at the start and at the end; equal values hold it steady. With the
    // attack at 0 below, the tone has its full level from the first sample.
    v.freq = {hz, hz};
    v.dur = dur;
    v.attack = 0;
    return v;
}

float peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float p = 0;
    // The end is cut to the sound's length, which lets the default cover everything. An empty
    // range gives 0.
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        p = std::max(p, std::abs(s[i]));
    return p;
}

// Unlike peak, this does not cut the range: to must lie within the samples and above from, or the
// division has nothing to divide by.
double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

/// Upward zero crossings per second over [from, to).
double pitch(const std::vector<float>& s, std::size_t from, std::size_t to, int rate) {
    // A plain wave crosses upward once a cycle. 220 crossings in 4000 samples at a rate of 8000
    // make 220 * 8000 / 4000 = 440 Hz, and one crossing more or less shifts that by 2 Hz. A
    // shorter range gives a coarser answer.
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        n += s[i - 1] < 0 && s[i] >= 0;
    return n * double(rate) / double(to - from);
}

TEST(SoundSynth, LengthLevelAndPitchAreTheRecipes) {
    const int rate = 8000;
    SoundVoice v = tone(Wave::Sine, 440, 0.5);
    v.start = 0.25;
    v.gain = 0.5;
    auto s = renderSound(one(v), rate);
    // 0.75 s at 8000 samples a second is 6000, and the voice begins at sample 2000, where the
    // ranges below divide.
    ASSERT_EQ(s.size(), 6000u) << "0.25 s of silence, then the 0.5 s voice";
    EXPECT_EQ(peak(s, 0, 2000), 0.0f) << "nothing before the voice starts";
    EXPECT_NEAR(peak(s), 0.5, 0.01);
    EXPECT_NEAR(pitch(s, 2000, 6000, rate), 440, 5);
    EXPECT_LT(std::abs(s.back()), 0.01) << "a one-shot fades out, it never ends on a click";

    auto louder = renderSound(one(v, 0.5), rate);
    EXPECT_NEAR(peak(louder), 0.25, 0.01) << "the sound's gain scales the mix";
}

TEST(SoundSynth, EnvelopeRisesAndDecays) {
    const int rate = 8000;
    // A square wave stays at its full height, so its peak over a short range reads the envelope
    // directly.
    SoundVoice v = tone(Wave::Square, 200, 1);
    v.attack = 0.1;
    v.decay = 0.1;
    auto s = renderSound(one(v), rate);
    EXPECT_LT(peak(s, 0, 80), 0.15) << "the first 10 ms of a 100 ms attack";
    EXPECT_GT(peak(s, 700, 800), 0.9) << "full level at the attack's end";
    // Sample 3200 is 0.4 s, which is 0.3 s after the attack ends: three decays of 0.1 s leave
    // about 0.05.
    EXPECT_LT(peak(s, 3200, 3300), 0.06) << "three decay times on: e^-3 and below";
}

TEST(SoundSynth, PitchAndCutoffGlide) {
    const int rate = 16000;
    SoundVoice up = tone(Wave::Sine, 200, 1);
    up.freq = {200, 800};
    auto s = renderSound(one(up), rate);
    // A glide by equal ratios passes 200 * 4^0.05, about 214 Hz, in the middle of the first tenth,
    // and about 746 Hz in the middle of the last. The margins would also admit a straight glide,
    // at 230 and 770.
    EXPECT_NEAR(pitch(s, 0, 1600, rate), 215, 25) << "near 200 Hz at the start";
    EXPECT_NEAR(pitch(s, 14400, 16000, rate), 750, 60) << "near 800 Hz at the end";

    SoundVoice noise;
    noise.wave = Wave::Noise;
    noise.dur = 1;
    noise.filtered = true;
    noise.filter.kind = FilterKind::LowPass;
    noise.filter.cutoff = {100, 100};
    // Copied from the dark one so that the cutoff alone differs. The levels are compared from
    // sample 1000 to 15000 of 16000, away from the fades at both ends.
    SoundVoice bright = noise;
    bright.filter.cutoff = {6000, 6000};
    auto dark = renderSound(one(noise), rate), open = renderSound(one(bright), rate);
    EXPECT_LT(rms(dark, 1000, 15000) * 3, rms(open, 1000, 15000))
        << "a low cutoff takes most of white noise away";
}

TEST(SoundSynth, TheSameRecipeGivesTheSameSamples) {
    SoundVoice v;
    v.wave = Wave::Noise;
    v.dur = 0.2;
    SoundDef a = one(v), b = one(v);
    // Compared sample for sample, so a random generator that kept its state from one render to the
    // next would fail here.
    EXPECT_EQ(renderSound(a), renderSound(b));
    b.name = "other";
    EXPECT_NE(renderSound(a), renderSound(b)) << "noise is seeded by the sound's name";
}

TEST(SoundSynth, ALoopRunsOnIntoItsStartWithoutAStep) {
    const int rate = 8000;
    SoundVoice v;
    v.wave = Wave::Noise;
    v.dur = 2;
    v.attack = 0;
    v.filtered = true;
    v.filter.cutoff = {300, 300};
    SoundDef bed = one(v);
    bed.loop = true;
    auto s = renderSound(bed, rate);
    ASSERT_EQ(s.size(), 16000u) << "a loop is exactly its length";
    // Low-passed noise moves little from one sample to the next; the seam must be no worse.
    float worst = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        worst = std::max(worst, std::abs(s[i] - s[i - 1]));
    // When the loop repeats, its last sample is followed by its first, so that step is held to the
    // largest one inside the loop, with one percent to spare.
    EXPECT_LE(std::abs(s.front() - s.back()), worst * 1.01f);
    // Fading both ends to zero would pass the seam check as well. The first quarter second must
    // therefore keep at least half the level of the stretch from 0.75 to 1.25 s.
    EXPECT_GT(rms(s, 0, 2000), 0.5 * rms(s, 6000, 10000)) << "the start is not faded to nothing";

    SoundDef shot = bed;
    shot.loop = false;
    auto once = renderSound(shot, rate);
    EXPECT_GT(std::abs(once.front() - once.back()) + peak(once, 0, 40), 0.0f);
    EXPECT_LT(std::abs(once.back()), 0.01f) << "the one-shot of the same recipe fades out";
}

TEST(SoundSynth, TheMixIsLimited) {
    SoundDef loud;
    loud.name = "loud";
    // Four equal square waves in step would add up to about 4, far over the limit of 1.
    for (int i = 0; i < 4; ++i)
        loud.voices.push_back(tone(Wave::Square, 100, 0.1));
    EXPECT_LE(peak(renderSound(loud, 8000)), 1.0f);
}

} // namespace
