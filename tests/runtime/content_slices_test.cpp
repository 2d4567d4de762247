// Content cut into slices: the slices load what the whole text loads, a text of any other
// shape is left whole, and each slice keeps to its size unless one class alone is larger.
#include "runtime/content_slices.h"
#include "runtime/library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace rt;

namespace {

std::string classes(int n, const std::string& body) {
    std::string t = "{\n  \"classes\": {";
    for (int i = 0; i < n; ++i)
        t += std::string(i ? "," : "") + "\n    \"C" + std::to_string(i) + "\": " + body;
    return t + "\n  }\n}\n";
}

/// Every class and sound of `lib`, as the loader built them: names and frame counts.
std::string summary(const Library& lib) {
    std::string s;
    for (const auto& [name, cls] : lib.classes())
        s += name + ":" + std::to_string(cls->frameCount) + " ";
    for (const auto& [name, sound] : lib.sounds())
        s += "~" + name + " ";
    return s;
}

} // namespace

TEST(ContentSlices, SlicesLoadWhatTheWholeTextLoads) {
    const std::string body =
        R"({"frames": 3, "layers": [{"name": "a \"b\" {[", "keys": [{"frame": 1}]}]})";
    const std::string sounds =
        R"({"beep": {"voices": [{"wave": "sine", "freq": 440, "dur": 0.1}]}})";
    std::string text = classes(40, body);
    text.insert(text.rfind('}'), ",\n  \"sounds\": " + sounds + "\n");
    auto slices = sliceContent(text, 300);
    ASSERT_TRUE(slices.has_value());
    EXPECT_GT(slices->size(), 5u);
    Library whole, sliced;
    loadContentText(whole, text, "f.json");
    for (const std::string& s : *slices) {
        EXPECT_LE(s.size(), 300u + body.size()) << s;
        loadContentText(sliced, s, "f.json");
    }
    EXPECT_EQ(summary(sliced), summary(whole));
    EXPECT_NE(summary(whole).find("~beep"), std::string::npos);
}

TEST(ContentSlices, ALargeClassIsASliceAlone) {
    auto slices = sliceContent(classes(3, R"({"frames": 2})"), 1);
    ASSERT_TRUE(slices.has_value());
    EXPECT_EQ(*slices, (std::vector<std::string>{R"({"classes":{"C0": {"frames": 2}}})",
                                                 R"({"classes":{"C1": {"frames": 2}}})",
                                                 R"({"classes":{"C2": {"frames": 2}}})"}));
}

TEST(ContentSlices, OtherShapesAreLeftWhole) {
    const char* cases[] = {
        "",                                       // empty
        "[]",                                     // not an object
        R"({"classes": []})",                     // classes not an object
        R"({"classes": {}, "classes": {}})",      // a member twice
        R"({"clases": {}})",                      // an unknown member
        R"({})",                                  // neither member
        R"({"classes": {"A": {"frames": 1}})",    // cut short
        R"({"classes": {"A": {"frames": 1}}} x)", // more after the object
        R"({"classes": {"A": "unterminated}})",   // a string that does not end
        R"({"classes": {"A" {"frames": 1}}})",    // no colon
    };
    for (const char* c : cases)
        EXPECT_FALSE(sliceContent(c, 100).has_value()) << c;
}

TEST(ContentSlices, TheGamesFilesSliceAsTheyLoad) {
    for (const char* rel : {"rooms/main.json", "shell.json", "sounds.json"}) {
        const std::string path = std::string(TV_CONTENT_DIR) + "/" + rel;
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        auto slices = sliceContent(text, 24 * 1024);
        ASSERT_TRUE(slices.has_value()) << rel;
        Library whole, sliced;
        loadContentText(whole, text, rel);
        for (const std::string& s : *slices)
            loadContentText(sliced, s, rel);
        EXPECT_EQ(summary(sliced), summary(whole)) << rel;
    }
}
