// Includes that fan out: files that include each other many times over end in one ScriptError
// naming the limit, instead of expanding without end.
#include "runtime/script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <regex>
#include <string>

using rt::script::ScriptError;

namespace {

/// Files l0.play .. l8.play: each of l0..l7 includes the next `fan` times; l8 holds `last`.
std::map<std::string, std::string> fanOut(int fan, const std::string& last) {
    std::map<std::string, std::string> files;
    for (int level = 0; level < 8; ++level) {
        std::string text;
        for (int k = 0; k < fan; ++k)
            text += "include l" + std::to_string(level + 1) + ".play\n";
        files["l" + std::to_string(level) + ".play"] = text;
    }
    files["l8.play"] = last;
    return files;
}

std::string expandError(const std::map<std::string, std::string>& files) {
    rt::script::Script s = rt::script::parse(files.at("l0.play"), "l0.play");
    try {
        rt::script::expandIncludes(s, [&files](const std::string& path) { return files.at(path); });
    } catch (const ScriptError& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(ScriptIncludeLimits, FilesThatIncludeEachOtherOverAndOverStopAtALimit) {
    std::string thousandWaits;
    for (int k = 0; k < 1000; ++k)
        thousandWaits += "wait 1\n";
    struct Case {
        const char* what;
        std::string last;
        const char* says;
    } cases[] = {
        {"commands", thousandWaits, "the script and its includes make more than 1000000 commands"},
        {"files", "", "includes read more than 10000 files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto started = std::chrono::steady_clock::now();
        std::string error = expandError(fanOut(30, c.last)); // 30^8 files deep down
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(std::regex_search(error, std::regex("^l[0-8][.]play:[0-9]+: "))) << error;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    }
}

TEST(ScriptIncludeLimits, AFileIncludedManyTimesBelowTheLimitsExpands) {
    auto files = fanOut(3, "wait 1\n"); // 3^8 = 6561 files read, as many commands
    rt::script::Script s = rt::script::parse(files.at("l0.play"), "l0.play");
    rt::script::expandIncludes(s, [&files](const std::string& path) { return files.at(path); });
    EXPECT_EQ(s.commands.size(), 6561u);
}
