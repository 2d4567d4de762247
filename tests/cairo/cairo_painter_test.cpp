// The Cairo painter against pixels it draws on a small image surface.
#include "platform/cairo/cairo_painter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

struct Px {
    int a, r, g, b; ///< premultiplied, 0..255
};

/// A 100x100 surface cleared to opaque black, with a painter on it.
struct Canvas {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
    cairo_t* cr = cairo_create(surface);
    std::unique_ptr<CairoPainter> painter = std::make_unique<CairoPainter>(cr);

    Canvas() {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    ~Canvas() {
        painter.reset();
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Px at(int x, int y) {
        cairo_surface_flush(surface);
        const unsigned char* row =
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x];
        return {int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)};
    }
    /// Whether any pixel in [x0,x1) x [y0,y1) is not black.
    bool inked(int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Px p = at(x, y);
                if (p.r + p.g + p.b > 0) return true;
            }
        return false;
    }
    cairo_status_t status() const { return cairo_status(cr); }
};

rt::Path rect(double x, double y, double w, double h, bool clockwise = true) {
    rt::Path p;
    p.moveTo({x, y});
    if (clockwise) {
        p.lineTo({x + w, y});
        p.lineTo({x + w, y + h});
        p.lineTo({x, y + h});
    } else {
        p.lineTo({x, y + h});
        p.lineTo({x + w, y + h});
        p.lineTo({x + w, y});
    }
    p.close();
    return p;
}

const rt::Paint kWhite = rt::Paint::solid({1, 1, 1, 1});
const rt::Paint kRed = rt::Paint::solid({1, 0, 0, 1});

TEST(CairoPainter, MatrixComponentsMapAsDocumented) {
    // x' = a*x + c*y + tx, y' = b*x + d*y + ty: a shear along x only (c) must move points
    // sideways by their y, never downwards; swapping b and c would shear the other way.
    Canvas cv;
    cv.painter->transform({1, 0, 1, 1, 10, 0});
    cv.painter->fillPath(rect(0, 50, 10, 10), kWhite); // row 55 spans x 65..75
    EXPECT_EQ(cv.at(70, 55).r, 255);
    EXPECT_EQ(cv.at(5, 55).r, 0);
    EXPECT_EQ(cv.at(15, 55).r, 0);
}

TEST(CairoPainter, TransformsConcatenateWithTheNewOneApplyingFirst) {
    Canvas cv;
    cv.painter->transform({1, 0, 0, 1, 50, 0}); // then move right
    cv.painter->transform({2, 0, 0, 2, 0, 0});  // scale first
    cv.painter->fillPath(rect(0, 0, 10, 10), kWhite);
    EXPECT_EQ(cv.at(69, 19).r, 255); // 50 + 2*10 by 2*10
    EXPECT_EQ(cv.at(71, 5).r, 0);
    EXPECT_EQ(cv.at(45, 5).r, 0);
}

TEST(CairoPainter, AlphaMultipliesAndRestoresWithTheTransform) {
    Canvas cv;
    auto& p = *cv.painter;
    p.save();
    p.multiplyAlpha(0.5);
    p.transform({1, 0, 0, 1, 50, 0});
    p.save();
    p.multiplyAlpha(0.5);
    p.fillPath(rect(0, 0, 10, 10), kWhite); // alpha 0.25 at x 50..60
    p.restore();
    p.fillPath(rect(0, 20, 10, 10), kWhite); // alpha 0.5 at x 50..60
    p.restore();
    p.fillPath(rect(0, 40, 10, 10), kWhite); // full, at x 0..10
    EXPECT_NEAR(cv.at(55, 5).r, 64, 2);
    EXPECT_NEAR(cv.at(55, 25).r, 128, 2);
    EXPECT_EQ(cv.at(5, 45).r, 255);
    EXPECT_EQ(cv.at(55, 45).r, 0);
    EXPECT_EQ(p.depth(), 0u);
}

TEST(CairoPainter, SolidAndGradientColoursCarryTheCurrentAlpha) {
    Canvas cv;
    auto& p = *cv.painter;
    p.multiplyAlpha(0.5);
    p.fillPath(rect(0, 0, 10, 10), rt::Paint::solid({1, 0, 0, 0.5})); // 0.25 red

    rt::Paint lin;
    lin.kind = rt::Paint::Kind::Linear;
    lin.x0 = 20, lin.x1 = 80;
    lin.stops = {{0, {0, 1, 0, 1}}, {1, {0, 0, 1, 1}}};
    p.fillPath(rect(20, 20, 60, 10), lin);

    rt::Paint rad;
    rad.kind = rt::Paint::Kind::Radial;
    rad.x0 = rad.x1 = 50, rad.y0 = rad.y1 = 70, rad.r0 = 0, rad.r1 = 20;
    rad.stops = {{0, {1, 1, 1, 1}}, {1, {1, 0, 0, 1}}};
    p.fillPath(rect(30, 50, 40, 40), rad);

    EXPECT_NEAR(cv.at(5, 5).r, 64, 2);
    Px start = cv.at(21, 25), end = cv.at(78, 25);
    EXPECT_NEAR(start.g, 128, 4);
    EXPECT_LT(start.b, 8);
    EXPECT_NEAR(end.b, 128, 4);
    EXPECT_LT(end.g, 8);
    Px centre = cv.at(50, 70), rim = cv.at(50, 89); // past r1 the outer stop extends
    EXPECT_NEAR(centre.g, 128, 8);
    EXPECT_NEAR(rim.r, 128, 4);
    EXPECT_LT(rim.g, 8);
}

TEST(CairoPainter, FillUsesNonZeroWinding) {
    // A square inside a square of the same direction stays filled under non-zero winding; an
    // opposite-direction inner square cuts a hole under either rule.
    Canvas cv;
    rt::Path same = rect(0, 0, 40, 40);
    for (auto& op : rect(10, 10, 20, 20).ops)
        same.ops.push_back(op);
    rt::Path hole = rect(50, 0, 40, 40);
    for (auto& op : rect(60, 10, 20, 20, false).ops)
        hole.ops.push_back(op);
    cv.painter->fillPath(same, kWhite);
    cv.painter->fillPath(hole, kWhite);
    EXPECT_EQ(cv.at(20, 20).r, 255);
    EXPECT_EQ(cv.at(70, 20).r, 0);
    EXPECT_EQ(cv.at(55, 20).r, 255);
}

TEST(CairoPainter, StrokesHaveRoundCapsAndKeepTheFillApart) {
    Canvas cv;
    rt::Path line;
    line.moveTo({20, 50});
    line.lineTo({80, 50});
    cv.painter->strokePath(line, kRed, 10);
    EXPECT_EQ(cv.at(50, 50).r, 255);
    EXPECT_GT(cv.at(16, 50).r, 200); // inside the round cap, beyond a butt end
    EXPECT_EQ(cv.at(16, 45).r, 0);   // the cap's corner is round, not square
    EXPECT_EQ(cv.at(50, 57).r, 0);
    cv.painter->strokePath(line, kRed, 0); // no width: nothing, and no failure
    EXPECT_EQ(cv.status(), CAIRO_STATUS_SUCCESS);
}

TEST(CairoPainter, ClipRectLimitsUntilRestore) {
    Canvas cv;
    auto& p = *cv.painter;
    p.save();
    p.transform({1, 0, 0, 1, 10, 10});
    p.clipRect({0, 0, 20, 20}); // device 10..30
    p.fillPath(rect(-10, -10, 100, 100), kWhite);
    p.restore();
    EXPECT_EQ(cv.at(20, 20).r, 255);
    EXPECT_EQ(cv.at(35, 20).r, 0);
    EXPECT_EQ(cv.at(5, 5).r, 0);
    p.fillPath(rect(50, 50, 10, 10), kRed);
    EXPECT_EQ(cv.at(55, 55).r, 255);
}

TEST(CairoPainter, BadValuesNeverBreakTheContext) {
    // Each of these would put a bare cairo_t into its sticky error state, losing every later
    // drawing of the frame.
    Canvas cv;
    auto& p = *cv.painter;
    p.restore(); // unmatched
    p.save();
    p.transform({0, 0, 0, 0, 10, 10}); // a clip scaled to nothing
    p.fillPath(rect(0, 0, 50, 50), kWhite);
    p.transform({1, 0, 0, 1, 0, 0});
    p.fillText("hidden", {0, 20}, {});
    p.restore();
    p.save();
    p.transform({NAN, 0, 0, 1, 0, 0});
    p.fillPath(rect(0, 0, 50, 50), kWhite);
    p.restore();
    rt::Path nan = rect(0, 0, 10, 10);
    nan.ops[1].p[0].x = INFINITY;
    p.fillPath(nan, kWhite);
    rt::TextStyle big;
    big.size = 12;
    big.color = {1, 1, 1, 1};
    p.fillText("bad \xC3\x28 \xED\xA0\x80 \xF4\x90\x80\x80 bytes", {5, 90}, big);
    rt::TextStyle zero = big;
    zero.size = 0;
    p.fillText("zero", {5, 60}, zero);
    p.multiplyAlpha(NAN); // treated as fully transparent
    p.fillPath(rect(0, 0, 100, 40), kWhite);

    EXPECT_EQ(cv.status(), CAIRO_STATUS_SUCCESS);
    EXPECT_FALSE(cv.inked(0, 0, 100, 70));  // nothing hidden leaked through
    EXPECT_TRUE(cv.inked(0, 75, 100, 100)); // the cleaned text drew
}

TEST(CairoPainter, TwoPaintersKeepTheirOwnState) {
    Canvas one, two;
    one.painter->multiplyAlpha(0.5);
    two.painter->save();
    two.painter->fillPath(rect(0, 0, 10, 10), kWhite);
    one.painter->fillPath(rect(0, 0, 10, 10), kWhite);
    EXPECT_EQ(two.at(5, 5).r, 255);
    EXPECT_NEAR(one.at(5, 5).r, 128, 2);
}

} // namespace
