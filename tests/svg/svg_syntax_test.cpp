// The SVG attribute grammars the import reads: path data, transform lists and colours, in the
// forms editors write them, and the faults each refuses.
#include "svg/content_shapes.h"
#include "svg/svg_color.h"
#include "svg/svg_syntax.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SvgSyntax, PathDataInEveryForm) {
    struct Case {
        const char* d;
        const char* as; ///< the content format's path data
    } cases[] = {
        {"M 1 2 L 3 4 Z", "M 1 2 L 3 4 Z"},
        {"m 1,2 l 3,4 h 5 v -6 z", "M 1 2 L 4 6 L 9 6 L 9 0 Z"},
        {"M0-1.5.5e1 2", "M 0 -1.5 L 5 2"},         // numbers run together; pairs after M are lines
        {"M 0 0 Q 3 3 6 0", "M 0 0 C 2 2 4 2 6 0"}, // the equal cubic
        {"M 0 0 C 0 1 1 1 1 0 s 1 -1 1 0", "M 0 0 C 0 1 1 1 1 0 C 1 -1 2 -1 2 0"},
        {"M 0 0 q 3 3 6 0 t 6 0", "M 0 0 C 2 2 4 2 6 0 C 8 -2 10 -2 12 0"},
        {"M 0 0 Z L 5 5", "M 0 0 Z L 5 5"},       // a line after a close starts at the start
        {"M 5 5 A 0 3 0 0 1 9 9", "M 5 5 L 9 9"}, // an arc of no radius is a line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(svg::contentPathData(svg::parsePathData(c.d)), c.as);
    }
}

TEST(SvgSyntax, ArcsBecomeQuarterTurnCubics) {
    // Half a circle of radius 10 over the top, its flags packed as SVG allows ("0120").
    rt::Path p = svg::parsePathData("m0 0a10 10 0 0120 0");
    ASSERT_EQ(p.ops.size(), 3u);
    EXPECT_NEAR(p.ops[1].p[2].x, 10, 1e-9);
    EXPECT_NEAR(p.ops[1].p[2].y, -10, 1e-9);
    EXPECT_EQ(p.ops[2].p[2].x, 20);
    EXPECT_EQ(p.ops[2].p[2].y, 0);
    // The large arc, turning against the clock: three quarters round the centre (0, 10),
    // through (-10, 10) and (0, 20).
    rt::Path q = svg::parsePathData("M 0 0 A 10 10 0 1 0 10 10");
    ASSERT_EQ(q.ops.size(), 4u);
    EXPECT_NEAR(q.ops[1].p[2].x, -10, 1e-9);
    EXPECT_NEAR(q.ops[1].p[2].y, 10, 1e-9);
    EXPECT_NEAR(q.ops[2].p[2].x, 0, 1e-9);
    EXPECT_NEAR(q.ops[2].p[2].y, 20, 1e-9);
    // Radii too small for the endpoints grow until they reach.
    rt::Path r = svg::parsePathData("M 0 0 A 1 1 0 0 1 20 0");
    EXPECT_NEAR(r.ops[1].p[2].y, -10, 1e-9);
}

TEST(SvgSyntax, PathDataFaults) {
    for (const char* d : {"L 1 2", "M 1", "M 1 2 X 3", "M 1 2 L 3 4 5", "1 2", "M 1 2 Z 3 4",
                          "M 1e999 0", "M 0 0 A 1 1 0 2 0 1 1"}) {
        SCOPED_TRACE(d);
        EXPECT_THROW(svg::parsePathData(d), svg::SyntaxError);
    }
}

TEST(SvgSyntax, TransformLists) {
    auto near = [](const svg::Matrix& m, std::initializer_list<double> want) {
        const double* got[] = {&m.a, &m.b, &m.c, &m.d, &m.e, &m.f};
        int k = 0;
        for (double w : want)
            EXPECT_NEAR(*got[k++], w, 1e-12) << "entry " << k - 1;
    };
    near(svg::parseTransform("translate(10)"), {1, 0, 0, 1, 10, 0});
    near(svg::parseTransform("translate(10, 20) scale(2)"), {2, 0, 0, 2, 10, 20});
    near(svg::parseTransform("rotate(90 5 5)"), {0, 1, -1, 0, 10, 0});
    near(svg::parseTransform("matrix(1 2 3 4 5 6)"), {1, 2, 3, 4, 5, 6});
    near(svg::parseTransform("skewX(45)"), {1, 0, 1, 1, 0, 0});
    near(svg::parseTransform(""), {1, 0, 0, 1, 0, 0});
    for (const char* t :
         {"translate(1", "scale()", "rotate(1 2)", "spin(3)", "matrix(1,2,3)", "translate(1)x"}) {
        SCOPED_TRACE(t);
        EXPECT_THROW(svg::parseTransform(t), svg::SyntaxError);
    }
}

TEST(SvgSyntax, Colours) {
    struct Case {
        const char* text;
        const char* as; ///< contentColor, or "" when refused
    } cases[] = {
        {"#abc", "#aabbcc"},
        {"#AABBCC", "#aabbcc"},
        {"#aabbcc80", "#aabbcc80"},
        {"rgb(255, 0, 10)", "#ff000a"},
        {"rgb(100%, 50%, 0%)", "#ff8000"},
        {"rgba(0,0,255,0.5)", "#0000ff80"},
        {"teal", "#008080"},
        {"RebeccaPurple", "#663399"},
        {"transparent", "#00000000"},
        {"#abcd", "#aabbccdd"},
        {"tealish", ""},
        {"#ab", ""},
        {"rgb(1,2)", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto got = svg::parseColor(c.text);
        EXPECT_EQ(got ? svg::contentColor(*got) : "", c.as);
    }
}
