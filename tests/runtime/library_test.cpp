// The clip library's lookups: labels of frames, keyframes covering frames, class names.
#include "runtime/library.h"

#include <gtest/gtest.h>

using namespace rt;

namespace {

// Exercises the lookups that turn a frame number or a class name into library data, on small
// hand-built or inline content. The labels are listed out of frame order, so frame 4 must give "a"
// (frame 2) although "b" (frame 5) comes first in the list.
TEST(Library, LabelAtTakesTheNearestEarlierLabel) {
    ClipClass c;
    c.frameCount = 8;
    c.labels = {{"b", 5}, {"a", 2}, {"c", 6}};
    const std::pair<int, const char*> cases[] = {{1, ""},  {2, "a"}, {3, "a"}, {4, "a"},
                                                 {5, "b"}, {6, "c"}, {8, "c"}};
    for (auto [frame, label] : cases)
        EXPECT_EQ(c.labelAt(frame), label) << "frame " << frame;
    EXPECT_EQ(c.frameOf("b"), 5);
    EXPECT_EQ(c.frameOf("nope"), 0);
}

TEST(Library, LayerAtFindsTheCoveringKeyframe) {
    Library lib;
    loadContentText(lib, R"({"classes": {"A": {"frames": 9, "layers": [{"keys": [
        {"frame": 3}, {"frame": 4, "sound": "x"}, {"frame": 8}]}]}}})",
                    "lib.json");
    const Layer& l = lib.find("A")->layers[0];
    // A keyframe holds until the next one, so frame 7 still gives 4. Frames before the first key,
    // and frame 10 past the class's 9 frames, give null, written here as 0.
    const std::pair<int, int> cases[] = {{1, 0}, {2, 0}, {3, 3}, {4, 4},
                                         {7, 4}, {8, 8}, {9, 8}, {10, 0}};
    for (auto [frame, keyFrame] : cases) {
        const Keyframe* k = l.at(frame);
        EXPECT_EQ(k ? k->frame : 0, keyFrame) << "frame " << frame;
    }
}

TEST(Library, ClassNamesAreUnique) {
    Library lib;
    ClipClass a;
    a.name = "A";
    a.file = "one.json";
    lib.add(a);
    // The same object is reused under another file name, so the stored class must keep "one.json"
    // whatever happens to this one later.
    a.file = "two.json";
    try {
        lib.add(a);
        FAIL() << "a second class A was accepted";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "two.json: class A: defined twice, first in one.json");
    }
    EXPECT_EQ(lib.find("A")->file, "one.json");
    EXPECT_EQ(lib.find("B"), nullptr);
}

} // namespace
