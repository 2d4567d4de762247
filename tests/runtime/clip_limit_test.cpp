// The number of clips alive at once is bounded: content whose placements multiply through its
// classes is refused with one message as it is built, whenever that is.
#include "test_support.h"

#include <string>

namespace rt::test {
namespace {

/// Classes L0..L{depth-1}, each placing `fan` of the next on its frame 1 (one layer each);
/// `Root` places L0 on frame `at` of its two frames.
std::string fanOut(int depth, int fan, int at) {
    std::string j = R"({"classes": {"Root": {"frames": 2, "layers": [{"keys": [)";
    if (at > 1) j += R"({"frame": 1}, )";
    j += R"({"frame": )" + std::to_string(at) + R"(, "instance": {"class": "L0"}}]}]})";
    for (int d = 0; d < depth; ++d) {
        j += ", \"L" + std::to_string(d) + "\": {\"layers\": [";
        for (int k = 0; d + 1 < depth && k < fan; ++k)
            j += std::string(k ? ", " : "") + R"({"keys": [{"frame": 1, "instance": {"class": "L)" +
                 std::to_string(d + 1) + "\"}}]}";
        j += "]}";
    }
    return j + "}}";
}

struct Case {
    const char* what;
    int depth, fan, at;
    long long clips; ///< alive once built; 0: refused
};

TEST(ClipLimit, PlacementsThatMultiplyAreRefusedAsTheyAreBuilt) {
    const Case cases[] = {
        {"ten thousand clips at the start", 5, 10, 1, 1 + 11111},
        {"a million at the start", 7, 10, 1, 0},
        {"a million on the root's second frame", 7, 10, 2, 0},
        {"two to the twentieth on the second frame", 21, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageFixture f(fanOut(c.depth, c.fan, c.at));
        if (c.clips) {
            f.start("Root");
            EXPECT_EQ(f.stage->liveClips(), c.clips);
            continue;
        }
        try {
            f.start("Root");
            f.frames(2);
            ADD_FAILURE() << "built " << f.stage->liveClips() << " clips";
        } catch (const ContentError& e) {
            std::string m = e.what();
            EXPECT_EQ(m.find("test.json: class L"), 0u) << m;
            EXPECT_NE(m.find("more than 100000 clips at once"), std::string::npos) << m;
            EXPECT_EQ(m.find('\n'), std::string::npos) << m;
        }
        EXPECT_LE(f.stage->liveClips(), Stage::kMaxClips);
    }
}

TEST(ClipLimit, ClipsThatLeaveAreCountedNoMore) {
    // The root's frame 2 leaves L0 and its 11110 descendants; frame 1 builds them again.
    std::string j = fanOut(5, 10, 1);
    const std::string placed = R"({"frame": 1, "instance": {"class": "L0"}})";
    j.insert(j.find(placed) + placed.size(), R"(, {"frame": 2})");
    StageFixture f(j);
    Clip* root = f.start("Root");
    EXPECT_EQ(f.stage->liveClips(), 11112);
    for (int lap = 0; lap < 20; ++lap) {
        root->gotoAndStop(2);
        EXPECT_EQ(f.stage->liveClips(), 1);
        root->gotoAndStop(1);
        EXPECT_EQ(f.stage->liveClips(), 11112);
    }
}

} // namespace
} // namespace rt::test
