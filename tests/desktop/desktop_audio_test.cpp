// The desktop's audio output on SDL's disk driver (it writes what the callback mixes into a
// file, in real time): a started sound reaches the output, stopAll ends every voice, and without
// an output the game plays silent without fault.
#include "platform/desktop/desktop_host.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The tone ends after 0.4 seconds while the bed loops until it is stopped, so the voice count can
// be followed from 2 to 1 to 0.
const char* kSounds = R"({"sounds": {
  "tone": {"voices": [{"wave": "sine", "freq": 440, "dur": 0.4, "attack": 0}]},
  "bed":  {"loop": true, "voices": [{"wave": "sine", "freq": 220, "dur": 1}]}
}})";

// SDL picks its audio driver from the environment when audio is initialised, so both variables are
// set here, before a test body creates its host. The test's name in the file name keeps the tests
// from sharing an output file.
struct DesktopAudioTest : ::testing::Test {
    rt::Library lib;
    fs::path file;
    void SetUp() override {
        rt::loadContentText(lib, kSounds, "s.json");
        file = fs::temp_directory_path() /
               ("tollivar_audio_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove(file);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        fs::remove(file);
    }
    std::vector<float> written() {
        std::ifstream in(file, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        std::vector<float> out(bytes.size() / sizeof(float));
        // The bytes are taken as native 32-bit floats. The division above rounds down, so an
        // incomplete last sample is dropped: 10 bytes give 2 floats and 8 copied bytes.
        std::copy(bytes.begin(), bytes.begin() + out.size() * sizeof(float),
                  reinterpret_cast<char*>(out.data()));
        return out;
    }
    /// Waits up to `ms` for the callback to have let `voices` voices remain.
    static bool settles(DesktopAudio& a, int voices, int ms) {
        // Polls every 10 ms, since the count falls only as the callback runs. The check after the
        // loop catches a change during the last delay.
        for (int t = 0; t < ms; t += 10, SDL_Delay(10))
            if (a.voices() == voices) return true;
        return a.voices() == voices;
    }
};

} // namespace

TEST_F(DesktopAudioTest, AStartedSoundReachesTheOutputAndStopAllEndsIt) {
    {
        // The inner scope destroys the host before written() reads the file.
        DesktopHost host;
        host.loadSounds(lib);
        ASSERT_TRUE(host.audio().isOpen());
        host.playSound("tone");
        host.playSound("bed");
        // An unknown name must add no voice, which the count of 2 below confirms.
        host.playSound("no such sound");
        EXPECT_EQ(host.audio().voices(), 2);
        EXPECT_TRUE(settles(host.audio(), 1, 3000)) << "the tone ends by itself, the bed plays on";
        host.stopAllSounds();
        // Voices may take a moment to end after stopAllSounds, so the count is waited for, not
        // read once.
        EXPECT_TRUE(settles(host.audio(), 0, 3000));
    }
    std::vector<float> out = written();
    ASSERT_FALSE(out.empty());
    float peak = 0;
    for (float s : out)
        peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.5f) << "the tone was mixed into what the device played";
}

TEST_F(DesktopAudioTest, WithoutAnOutputTheGamePlaysSilent) {
    // Replaces the disk driver chosen in SetUp; TearDown unsets the variable either way.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    DesktopAudio audio;
    std::string error;
    EXPECT_FALSE(audio.open(lib, &error));
    EXPECT_NE(error.find("no audio"), std::string::npos) << error;
    // Both calls must be harmless after a failed open, and start must not leave a voice that no
    // callback would ever finish.
    audio.start("tone");
    audio.stopAll();
    EXPECT_EQ(audio.voices(), 0);
}
