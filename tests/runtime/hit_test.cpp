// The three hit tests: stage bounding boxes, a point on the drawn shape, shape-exact overlap.
#include "test_support.h"

using namespace rt;
using rt::test::StageFixture;

namespace {

// "ell" is an L-shaped polygon whose box is 0..100 x 0..100 with the top-right quarter empty;
// "tri" is a small triangle; "group" is scaled and rotated with "ell" inside.
const char* kContent = R"({ "classes": {
  "Root": { "layers": [
      { "name": "l", "keys": [ { "frame": 1, "instance": { "name": "ell", "class": "Ell", "x": 100, "y": 100 } } ] },
      { "name": "t", "keys": [ { "frame": 1, "instance": { "name": "tri", "class": "Tri", "x": 170, "y": 110 } } ] },
      { "name": "g", "keys": [ { "frame": 1, "instance": { "name": "group", "class": "Group", "x": 500, "y": 300, "sx": 2, "sy": 2, "rot": 90 } } ] },
      { "name": "h", "keys": [ { "frame": 1, "instance": { "name": "hidden", "class": "Tri", "x": 0, "y": 0, "visible": false } } ] } ] },
  "Ell": { "layers": [ { "name": "art", "keys": [ { "frame": 1, "shapes": [
      { "poly": [0, 0, 50, 0, 50, 50, 100, 50, 100, 100, 0, 100], "fill": "#0f0" } ] } ] } ] },
  "Tri": { "layers": [ { "name": "art", "keys": [ { "frame": 1, "shapes": [
      { "poly": [0, 0, 20, 0, 0, 20], "fill": "#00f" } ] } ] } ] },
  "Group": { "layers": [ { "name": "k", "keys": [ { "frame": 1, "instance": { "name": "inner", "class": "Ell" } } ] } ] }
} })";

struct HitTest : ::testing::Test {
    StageFixture fx{kContent};
    Clip *root = nullptr, *ell = nullptr, *tri = nullptr, *group = nullptr;
    void SetUp() override {
        root = fx.start("Root");
        ell = root->child("ell");
        tri = root->child("tri");
        group = root->child("group");
    }
};

} // namespace

TEST_F(HitTest, BoundsAreInStageUnitsThroughScaleAndRotation) {
    Rect e = ell->boundsOnStage();
    EXPECT_DOUBLE_EQ(e.x, 100);
    EXPECT_DOUBLE_EQ(e.w, 100);
    Rect g = group->boundsOnStage();
    // Rotated a quarter turn clockwise and doubled: x spans 500-200..500, y 300..500.
    EXPECT_NEAR(g.x, 300, 1e-9);
    EXPECT_NEAR(g.y, 300, 1e-9);
    EXPECT_NEAR(g.w, 200, 1e-9);
    EXPECT_NEAR(g.h, 200, 1e-9);
}

TEST_F(HitTest, BoxesOverlapWhereShapesDoNot) {
    // The triangle sits in the L's empty quarter: boxes overlap, shapes do not.
    EXPECT_TRUE(tri->hitTestObject(*ell));
    EXPECT_FALSE(tri->shapesOverlap(*ell));
    tri->setPosition(140, 160); // now inside the L's foot
    EXPECT_TRUE(tri->shapesOverlap(*ell));
    EXPECT_TRUE(ell->shapesOverlap(*tri));
    tri->setPosition(700, 10);
    EXPECT_FALSE(tri->hitTestObject(*ell));
}

TEST_F(HitTest, PointOnShapeFollowsTheDrawnOutline) {
    struct Case {
        Point p;
        bool on;
    } cases[] = {{{110, 110}, true},
                 {{180, 120}, false},
                 {{180, 180}, true},
                 {{99, 150}, false},
                 {{140, 160}, true}};
    for (auto c : cases)
        EXPECT_EQ(ell->hitTestPoint(c.p), c.on) << c.p.x << "," << c.p.y;
    // Through the group's transform the inner L's empty quarter lands at the lower right.
    EXPECT_FALSE(group->hitTestPoint({480, 480}));
    EXPECT_TRUE(group->hitTestPoint({320, 480}));
    EXPECT_TRUE(group->hitTestPoint({480, 320}));
}

TEST_F(HitTest, HiddenDescendantsTakeNoPartButAHiddenClipKeepsItsOwnShape) {
    Clip* inner = group->child("inner");
    inner->setVisible(false);
    EXPECT_FALSE(group->hitTestPoint({480, 320}));
    EXPECT_TRUE(group->boundsOnStage().empty());
    Clip* hidden = root->child("hidden");
    EXPECT_TRUE(hidden->hitTestPoint({5, 5}));
}
