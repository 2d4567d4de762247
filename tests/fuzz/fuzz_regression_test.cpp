// Every input kept in fuzz/regressions/TARGET/ (each once made a fuzz target or the game fail:
// a crash, a hang, an exception other than the module's own error, a sanitizer report; the
// content folder also holds the malformed files of the loader's tests), run through the same
// target body as the fuzzer runs it. Built with the rest, so build-asan runs them under
// the sanitizers too.
#include "fuzz/fuzz_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// A target's folder must exist and hold inputs: a folder moved or emptied fails here rather
/// than replaying nothing.
void replayAll(const char* target, void (*body)(const std::uint8_t*, std::size_t)) {
    fs::path dir = fs::path(TV_FUZZ_REGRESSIONS) / target;
    ASSERT_TRUE(fs::is_directory(dir)) << dir << " is missing";
    std::vector<fs::path> inputs;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) inputs.push_back(e.path());
    ASSERT_FALSE(inputs.empty()) << dir << " holds no inputs";
    std::sort(inputs.begin(), inputs.end());
    for (const auto& p : inputs) {
        SCOPED_TRACE(p.string());
        std::ifstream in(p, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NO_THROW(body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
}

} // namespace

TEST(FuzzRegressions, Content) {
    replayAll("content", fuzz::content);
}
TEST(FuzzRegressions, Settings) {
    replayAll("settings", fuzz::settings);
}
TEST(FuzzRegressions, Script) {
    replayAll("script", fuzz::script);
}
TEST(FuzzRegressions, Svg) {
    replayAll("svg", fuzz::svg);
}
TEST(FuzzRegressions, Pack) {
    replayAll("pack", fuzz::pack);
}
