// The JSON reader builds only what the content loader reads: what a file holds in a member no
// object of its kind has, or inside a value of the wrong kind, takes no memory, and the
// loader's message about it is the one it always gave.
#include "runtime/content_reader.h"
#include "runtime/library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace rt {
namespace {

/// Values in a document, containers and all.
std::size_t valuesIn(const Json& v) {
    std::size_t n = 1;
    if (v.is_structured())
        for (const Json& x : v)
            n += valuesIn(x);
    return n;
}

std::string junk(std::size_t bytes) {
    std::string s = "[";
    while (s.size() + 4 < bytes)
        s += "{},";
    return s + "{}]";
}

TEST(ContentSchema, WhatTheLoaderDoesNotReadIsNotBuilt) {
    const std::string mib = junk(1 << 20); // 1 MiB of empty objects: some 350000 values
    const std::string instance = R"({"frame": 1, "instance": {"class": "@text", )";
    struct Case {
        const char* what;
        std::string text;
        const char* says;        ///< the loader's message, from its start
        std::size_t most = 1100; ///< values kept
    } cases[] = {
        {"an unknown member of the file", R"({"classes": {}, "x": )" + mib + "}",
         "bad.json: x: unknown member (expected one of: classes, sounds)"},
        {"nested in an unknown member of a class",
         R"({"classes": {"A": {"junk": {"a": {"b": )" + mib + "}}}}}",
         "bad.json: class A: junk: unknown member"},
        {"a member of another kind of object",
         R"({"classes": {"A": {"layers": [{"keys": [)" + instance + R"("radius": )" + mib +
             "}}]}]}}}",
         "bad.json: class A: layers[0].keys[0].instance.radius: unknown member"},
        {"an array where a number goes", R"({"classes": {"A": {"frames": )" + mib + "}}}",
         "bad.json: class A: frames: expected a whole number from 1 to 10000, got an array"},
        {"objects in a gradient's stops",
         R"({"classes": {"A": {"layers": [{"keys": [{"frame": 1,
            "shapes": [{"rect": [0, 0, 1, 1], "fill": {"linear": [0, 0, 1, 1], "stops": [[0, )" +
             mib + "]]}}]}]}]}}}",
         "bad.json: class A: layers[0].keys[0].shapes[0].fill.stops[0][1]: expected a colour"},
        {"more layers than a class may have", R"({"classes": {"A": {"layers": )" + mib + "}}}",
         "bad.json: class A: layers: expected 0 to 1000 elements, got more than 1000"},
        {"objects where a poly's numbers go",
         R"({"classes": {"A": {"layers": [{"keys": [{"frame": 1,
            "shapes": [{"poly": [0, 0, 1, 0, )" +
             mib.substr(1) + "}]}]}]}}}",
         "bad.json: class A: layers[0].keys[0].shapes[0].poly: expected 6 to 200000 elements, got "
         "more "
         "than 200000",
         // the first object is kept empty, the rest of the format's most as nulls: 16 bytes
         // each, for the 3 of the text's "{},"
         200100},
        {"an object among a poly's numbers",
         R"({"classes": {"A": {"layers": [{"keys": [{"frame": 1,
            "shapes": [{"poly": [0, 0, 1, 0, {"a": )" +
             mib + "}, 1]}]}]}]}}}",
         "bad.json: class A: layers[0].keys[0].shapes[0].poly[4]: expected a number from -1000000 "
         "to "
         "1000000, got an object"},
        {"a sound's voice",
         R"({"sounds": {"s": {"voices": [{"wave": "sine", "dur": 1, "freq": )" + mib + "}]}}}",
         "bad.json: sounds.s.voices[0].freq: expected 2 elements, got more than 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LE(valuesIn(content::parseJson(c.text, "bad.json")), c.most);
        Library lib;
        try {
            loadContentText(lib, c.text, "bad.json");
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.says, 0), 0u) << e.what();
        }
    }
}

TEST(ContentSchema, EveryShippedFileIsReadWhole) {
    // The reader keeps all of every file of the game's content: the format's tables name every
    // member the game uses.
    std::size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(TV_CONTENT_DIR)) {
        if (e.path().extension() != ".json" || e.path().filename() == "settings.json") continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(content::parseJson(text.str(), e.path().string()), Json::parse(text.str()))
            << e.path();
        ++files;
    }
    EXPECT_GT(files, 10u);
}

} // namespace
} // namespace rt
