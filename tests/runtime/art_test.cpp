// Paths and shapes: bounds, flattening within tolerance, non-zero winding hit tests.
#include "runtime/art.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rt;

namespace {

Path polygon(std::initializer_list<Point> pts) {
    Path p;
    bool first = true;
    for (Point q : pts) {
        if (first)
            p.moveTo(q);
        else
            p.lineTo(q);
        first = false;
    }
    p.close();
    return p;
}

void appendSquare(Path& p, double x, double y, double s, bool clockwise) {
    p.moveTo({x, y});
    if (clockwise) {
        p.lineTo({x + s, y}), p.lineTo({x + s, y + s}), p.lineTo({x, y + s});
    } else {
        p.lineTo({x, y + s}), p.lineTo({x + s, y + s}), p.lineTo({x + s, y});
    }
    p.close();
}

/// A circle of radius r at the origin from four cubics.
Path circle(double r) {
    const double k = 0.5522847498 * r;
    Path p;
    p.moveTo({r, 0});
    p.curveTo({r, k}, {k, r}, {0, r});
    p.curveTo({-k, r}, {-r, k}, {-r, 0});
    p.curveTo({-r, -k}, {-k, -r}, {0, -r});
    p.curveTo({k, -r}, {r, -k}, {r, 0});
    p.close();
    return p;
}

TEST(Path, ConcavePolygonExcludesItsNotch) {
    // A "U": the notch between the arms is inside the bounds but not the shape.
    Path u = polygon({{0, 0}, {10, 0}, {10, 30}, {20, 30}, {20, 0}, {30, 0}, {30, 40}, {0, 40}});
    EXPECT_TRUE(u.contains({5, 5}));
    EXPECT_TRUE(u.contains({25, 5}));
    EXPECT_TRUE(u.contains({15, 35}));
    EXPECT_FALSE(u.contains({15, 10}));
    EXPECT_FALSE(u.contains({-1, 20}));
    EXPECT_FALSE(u.contains({31, 20}));
}

TEST(Path, RingHoleFollowsNonZeroWinding) {
    Path ring;
    appendSquare(ring, 0, 0, 30, true);
    appendSquare(ring, 10, 10, 10, false); // opposite direction: a hole
    EXPECT_TRUE(ring.contains({5, 15}));
    EXPECT_FALSE(ring.contains({15, 15}));

    Path doubled;
    appendSquare(doubled, 0, 0, 30, true);
    appendSquare(doubled, 10, 10, 10, true); // same direction: winding 2, still filled
    EXPECT_TRUE(doubled.contains({15, 15}));

    Path curvedRing = circle(20);
    for (auto op : circle(10).ops) { // mirrored in y: runs the other way round
        for (auto& q : op.p)
            q.y = -q.y;
        curvedRing.ops.push_back(op);
    }
    EXPECT_TRUE(curvedRing.contains({15, 0}));
    EXPECT_FALSE(curvedRing.contains({5, 0}));
    EXPECT_FALSE(curvedRing.contains({15, 15})) << "outside the circle, inside its bounds";
}

TEST(Path, FlattenKeepsCurvesWithinTolerance) {
    const double r = 200;
    for (double tol : {2.0, 0.5, 0.05}) {
        auto rings = circle(r).flatten(tol);
        ASSERT_EQ(rings.size(), 1u);
        const auto& ring = rings[0];
        for (size_t i = 0; i + 1 < ring.size(); ++i) {
            Point a = ring[i], b = ring[i + 1];
            // Every vertex lies on the circle (cubic error is far below these tolerances) and
            // the arc between two vertices bulges at most `tol` past their chord.
            EXPECT_NEAR(std::hypot(a.x, a.y), r, 0.06);
            double half = std::hypot(b.x - a.x, b.y - a.y) / 2;
            double sagitta = r - std::sqrt(r * r - half * half);
            EXPECT_LE(sagitta, tol * 1.05) << "tolerance " << tol << " at vertex " << i;
        }
    }
    EXPECT_GT(circle(r).flatten(0.05)[0].size(), 2 * circle(r).flatten(2.0)[0].size());
}

TEST(Path, FlattenIsBoundedForHugeCurvesAndSubpathsSplit) {
    Path huge;
    huge.moveTo({0, 0});
    huge.curveTo({1e6, -1e6}, {-1e6, 1e6}, {1e6, 1e6});
    auto rings = huge.flatten(1e-12);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_LE(rings[0].size(), 1100u);

    Path two;
    appendSquare(two, 0, 0, 1, true);
    two.lineTo({5, 5}); // after a close, a line starts a new subpath at the last start
    two.lineTo({0, 5});
    rings = two.flatten();
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[1].size(), 3u);
    EXPECT_EQ(rings[1][0].x, 0);
    EXPECT_EQ(rings[1][0].y, 0);
}

TEST(Path, BoundsCoverControlPoints) {
    Path p;
    p.moveTo({0, 0});
    p.curveTo({-5, 10}, {20, -3}, {10, 4});
    Rect b = p.bounds();
    EXPECT_EQ(b.x, -5);
    EXPECT_EQ(b.y, -3);
    EXPECT_EQ(b.right(), 20);
    EXPECT_EQ(b.bottom(), 10);
    EXPECT_TRUE(Path().bounds().empty());
}

TEST(Shape, BoundsWidenByHalfTheStroke) {
    Shape s;
    s.path = polygon({{0, 0}, {10, 0}, {10, 20}, {0, 20}});
    s.strokeWidth = 4;
    Rect plain = s.bounds();
    EXPECT_EQ(plain.w, 10) << "a width without a stroke paint draws nothing";
    s.stroke = Paint::solid({});
    Rect b = s.bounds();
    EXPECT_EQ(b.x, -2);
    EXPECT_EQ(b.y, -2);
    EXPECT_EQ(b.w, 14);
    EXPECT_EQ(b.h, 24);

    Shape line; // a stroked horizontal line has no area but does have bounds
    line.path.moveTo({0, 5});
    line.path.lineTo({10, 5});
    line.stroke = Paint::solid({});
    line.strokeWidth = 2;
    EXPECT_EQ(line.bounds().h, 2);
    EXPECT_FALSE(line.contains({5, 5}));
}

TEST(Shape, TextUsesItsBox) {
    Shape t;
    t.isText = true;
    t.box = {10, 10, 50, 20};
    EXPECT_EQ(t.bounds().w, 50);
    EXPECT_TRUE(t.contains({55, 25}));
    EXPECT_FALSE(t.contains({5, 25}));
}

} // namespace
