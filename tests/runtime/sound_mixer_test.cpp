// The mixer behind the desktop's audio output: one-shots play once, at most one loop plays and
// changes with a fade, stopAll silences everything within a few milliseconds.
#include "runtime/sound_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace rt;

namespace {

constexpr int kRate = 8000;

const char* kSounds = R"({"sounds": {
  "tick": {"voices": [{"wave": "square", "freq": 400, "dur": 0.1, "attack": 0}]},
  "end":  {"stopsLoop": true, "voices": [{"wave": "sine", "freq": 300, "dur": 0.1}]},
  "bed":  {"loop": true, "gain": 0.5, "voices": [{"wave": "sine", "freq": 100, "dur": 1}]},
  "wind": {"loop": true, "voices": [{"wave": "noise", "dur": 1}]}
}})";

struct Mixing : ::testing::Test {
    Library lib;
    SoundMixer mixer;
    void SetUp() override {
        loadContentText(lib, kSounds, "s.json");
        mixer.load(lib, kRate);
    }
    /// The next `ms` of output.
    std::vector<float> run(double ms) {
        std::vector<float> out(static_cast<std::size_t>(ms * kRate / 1000));
        // The audio thread asks for small blocks; the mixer must carry voices across them.
        for (std::size_t at = 0; at < out.size(); at += 64)
            mixer.mix(out.data() + at,
                      static_cast<int>(std::min<std::size_t>(64, out.size() - at)));
        return out;
    }
    static float peak(const std::vector<float>& s) {
        float p = 0;
        for (float v : s)
            p = std::max(p, std::abs(v));
        return p;
    }
};

TEST_F(Mixing, AOneShotPlaysOnceAndIsGone) {
    EXPECT_EQ(peak(run(50)), 0.0f) << "silence before anything starts";
    mixer.start("tick");
    mixer.start("nothing such"); // unknown names are ignored
    EXPECT_EQ(mixer.voices(), 1);
    EXPECT_GT(peak(run(100)), 0.9f);
    EXPECT_EQ(mixer.voices(), 0);
    EXPECT_EQ(peak(run(100)), 0.0f);
}

TEST_F(Mixing, OneLoopAtATime) {
    mixer.start("bed");
    mixer.start("bed");
    EXPECT_EQ(mixer.voices(), 1) << "starting the loop that plays changes nothing";
    run(SoundMixer::kLoopFadeMs + 100);
    EXPECT_NEAR(peak(run(200)), 0.5f, 0.02f) << "faded in to its own level";
    run(3000);
    EXPECT_EQ(mixer.loopPlaying(), "bed") << "a loop plays on past its length";

    mixer.start("wind");
    EXPECT_EQ(mixer.loopPlaying(), "wind");
    EXPECT_EQ(mixer.voices(), 2) << "the old loop fades out under the new one";
    run(SoundMixer::kLoopFadeMs + 50);
    EXPECT_EQ(mixer.voices(), 1);

    mixer.start("end");
    EXPECT_EQ(mixer.loopPlaying(), "") << "a stopsLoop one-shot fades the loop out";
    run(SoundMixer::kLoopFadeMs + 50);
    EXPECT_EQ(mixer.voices(), 0);
}

TEST_F(Mixing, StopAllSilencesEverythingAtOnce) {
    mixer.start("bed");
    mixer.start("tick");
    run(SoundMixer::kLoopFadeMs);
    mixer.stopAll();
    EXPECT_EQ(mixer.loopPlaying(), "");
    auto ramp = run(SoundMixer::kStopMs + 1);
    EXPECT_EQ(mixer.voices(), 0);
    EXPECT_LT(std::abs(ramp.back()), 0.05f) << "a ramp down, not a cut";
    EXPECT_EQ(peak(run(500)), 0.0f) << "and nothing comes back by itself";
    mixer.start("bed");
    EXPECT_EQ(mixer.loopPlaying(), "bed") << "the next start of the loop brings it back";
}

TEST_F(Mixing, VoicesAreCapped) {
    for (int i = 0; i < 40; ++i)
        mixer.start("tick");
    EXPECT_LE(mixer.voices(), SoundMixer::kMaxVoices);
    EXPECT_LE(peak(run(20)), 1.0f) << "the mix is limited";
}

} // namespace

// An output that renders each sound when first played adds it before starting it; the sound
// plays as a loaded one does, and a name added again keeps its first samples.
TEST(MixerAdd, AnAddedSoundPlaysAndKeepsItsFirstSamples) {
    SoundMixer mixer;
    mixer.start("beep");
    EXPECT_EQ(mixer.voices(), 0) << "nothing known yet";
    mixer.add("beep", std::vector<float>(100, 0.5f), false, false);
    mixer.add("beep", std::vector<float>(100, -0.25f), false, false);
    EXPECT_TRUE(mixer.has("beep"));
    mixer.start("beep");
    std::vector<float> out(200);
    mixer.mix(out.data(), 200);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[99], 0.5f);
    EXPECT_FLOAT_EQ(out[100], 0.0f) << "a one-shot ends with its samples";
    EXPECT_EQ(mixer.voices(), 0);
}
