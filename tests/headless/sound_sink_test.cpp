// The headless host as a recording sink for sounds: what play scripts' `expect sound` and
// `expect sounds` read, and the WAV files of `tollivar --sounds DIR`.
#include "platform/headless/headless_host.h"
#include "platform/headless/headless_run.h"
#include "platform/headless/sound_files.h"
#include "runtime/sound_synth.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace rt;
namespace fs = std::filesystem;

namespace {

// "hello" plays once and "bed/low" loops. Its name holds a slash to test how file names are made.
// Room starts "hello" on frame 1 and nothing plays "bed/low".
const char* kContent = R"({
  "sounds": {
    "hello": {"voices": [{"wave": "sine", "freq": 440, "dur": 0.25}]},
    "bed/low": {"loop": true, "voices": [{"wave": "noise", "dur": 0.5}]}
  },
  "classes": {
    "Room": { "layers": [ { "name": "sound", "keys": [ { "frame": 1, "sound": "hello" } ] } ] }
} })";

struct SoundSink : ::testing::Test {
    Library lib;
    ClipFactory factory;
    HeadlessHost host;
    std::unique_ptr<Stage> stage;
    fs::path tmp;

    void SetUp() override {
        loadContentText(lib, kContent, "test.json");
        checkLibrary(lib);
        stage = std::make_unique<Stage>(lib, factory, host);
        // Creating the root on frame 1 starts "hello", so the host has already recorded one sound
        // when a test's body begins.
        stage->setRoot("Room");
        tmp = fs::temp_directory_path() /
              ("tollivar_sound_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(tmp);
        fs::create_directories(tmp);
    }
    void TearDown() override { fs::remove_all(tmp); }

    /// Runs a script text; its exit code, and its output in `out`.
    int runScript(const std::string& text, std::string& out) {
        // Each call overwrites the same script file but keeps the stage and host, so sounds from
        // earlier calls stay in the record.
        std::string file = (tmp / "s.play").string();
        std::ofstream(file) << text;
        ::testing::internal::CaptureStdout();
        int rc = runScriptFile(*stage, host, file, "", false);
        out = ::testing::internal::GetCapturedStdout();
        return rc;
    }
};

} // namespace

TEST_F(SoundSink, ExpectationsHearWhatStartedSinceTheLastStop) {
    // Built once and used throughout: the checks below see sounds started later, so the
    // expectations follow the host's live list.
    script::SoundExpectations e(host.soundsSinceStop());
    EXPECT_EQ(e.check({"log", "x"}), std::nullopt) << "not a sound expectation";
    EXPECT_TRUE(e.check({"sound", "hello"})->holds) << "the root's frame 1, at its creation";
    host.playSound("tap");
    host.playSound("hello");
    EXPECT_TRUE(e.check({"sounds", "hello", "tap", "hello"})->holds) << "all of them, in order";
    // "sounds" compares the whole list. Matching only its last two entries isn't enough.
    EXPECT_FALSE(e.check({"sounds", "tap", "hello"})->holds);
    auto none = e.check({"sound", "chime"});
    EXPECT_FALSE(none->holds);
    EXPECT_EQ(none->found, "hello tap hello");

    host.stopAllSounds();
    EXPECT_FALSE(e.check({"sound", "hello"})->holds) << "stopping every sound empties the list";
    // With no names given, the expectation holds only when the list is empty.
    EXPECT_TRUE(e.check({"sounds"})->holds) << "silence";
    EXPECT_EQ(e.check({"sounds", "x"})->found, "none since the last stop");
    host.playSound("chime");
    EXPECT_TRUE(e.check({"sound", "chime"})->holds) << "until a new sound starts";
    // hello, tap, hello and chime: stopping clears the list since the last stop but not this one.
    EXPECT_EQ(host.sounds().size(), 4u) << "the whole record keeps everything";

    EXPECT_THROW(e.check({"sound"}), std::invalid_argument);
    EXPECT_THROW(e.check({"sound", "a", "b"}), std::invalid_argument);
}

TEST_F(SoundSink, ScriptsExpectSoundsAndSayWhatWasHeard) {
    std::string out;
    EXPECT_EQ(runScript("expect sound hello\nexpect sounds hello\n", out), 0) << out;
    EXPECT_EQ(runScript("wait 10\nexpect sound chime\n", out), 1);
    EXPECT_NE(out.find("s.play:2"), std::string::npos) << out;
    EXPECT_NE(out.find("hello"), std::string::npos)
        << "the FAIL line names what was heard: " << out;
    EXPECT_EQ(runScript("expect sound\n", out), 2) << out;
}

TEST_F(SoundSink, SoundFilesAreWavesOfTheRenderedRecipes) {
    fs::path dir = tmp / "wav";
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(writeSoundFiles(lib, dir.string()), 0);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find((dir / "hello.wav").string() + " 0.250 s peak"), std::string::npos) << out;
    // The slash in "bed/low" becomes an underscore, so the name can't lead into a subfolder.
    EXPECT_NE(out.find("bed_low.wav 0.500 s peak"), std::string::npos) << "a '/' stays in DIR";
    EXPECT_NE(out.find(" loop"), std::string::npos) << out;

    std::ifstream in(dir / "hello.wav", std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // Renders the same recipe at the same rate to learn how many samples the file must hold.
    std::size_t samples = renderSound(*lib.findSound("hello"), kSoundRate).size();
    // A 44-byte header, then two bytes for each 16-bit sample.
    ASSERT_EQ(bytes.size(), 44 + 2 * samples);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.substr(36, 4), "data");
    // Reads a little-endian 16-bit number. The casts to unsigned char keep bytes of 0x80 and above
    // from turning negative and spoiling the upper bits.
    auto u16 = [&](std::size_t at) {
        return unsigned(static_cast<unsigned char>(bytes[at])) |
               unsigned(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    EXPECT_EQ(u16(22), 1u) << "mono";
    // The sample rate takes four bytes, so it is put together from two halves, the low one first.
    EXPECT_EQ(u16(24) | u16(26) << 16, unsigned(kSoundRate));
    EXPECT_EQ(u16(34), 16u) << "16-bit";
    unsigned loudest = 0;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        // The cast brings back the sign: 0x8001 becomes -32767, whose absolute value then counts
        // as loudness.
        int v = static_cast<std::int16_t>(u16(i));
        loudest = std::max(loudest, unsigned(std::abs(v)));
    }
    EXPECT_GT(loudest, 30000u) << "a full-level sine comes out near full scale";

    auto clipped = wavBytes({2.0f, -2.0f}, 8000);
    // 44 header bytes plus two samples of two bytes each.
    ASSERT_EQ(clipped.size(), 48u);
    EXPECT_EQ(clipped[44] | clipped[45] << 8, 0x7fff) << "beyond full scale is clipped";
    // -2.0 is clipped to -1.0 and stored as -32767, the mirror of 0x7fff, not as the lowest 16-bit
    // value, 0x8000.
    EXPECT_EQ(clipped[46] | clipped[47] << 8, 0x8001);
}
