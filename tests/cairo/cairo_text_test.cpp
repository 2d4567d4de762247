// Text through the Cairo painter: anchoring, line spacing and weight, measured in pixels.
#include "platform/cairo/cairo_painter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

struct Ink {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN; ///< inclusive; x0 > x1 if none
    bool none() const { return x0 > x1; }
};

/// Draws one text on a 200x120 black surface and returns the bounds of what it inked.
Ink inkOf(const std::string& text, rt::Point at, rt::TextStyle style, int* rowsInked = nullptr) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 120);
    cairo_t* cr = cairo_create(s);
    {
        CairoPainter p(cr);
        style.color = {1, 1, 1, 1};
        p.fillText(text, at, style);
    }
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(s);
    Ink ink;
    for (int y = 0; y < 120; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        bool any = false;
        for (int x = 0; x < 200; ++x)
            if ((row[x] & 0xFFFFFF) != 0) {
                any = true;
                ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
            }
        if (rowsInked) rowsInked[y] = any;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return ink;
}

rt::TextStyle styled(rt::TextAlign align, double size = 20, bool bold = false) {
    rt::TextStyle st;
    st.align = align;
    st.size = size;
    st.bold = bold;
    return st;
}

TEST(CairoText, AlignmentAnchorsAtThePoint) {
    Ink left = inkOf("HOH", {100, 50}, styled(rt::TextAlign::Left));
    Ink right = inkOf("HOH", {100, 50}, styled(rt::TextAlign::Right));
    Ink centre = inkOf("HOH", {100, 50}, styled(rt::TextAlign::Center));
    ASSERT_FALSE(left.none() || right.none() || centre.none());
    EXPECT_GE(left.x0, 99);
    EXPECT_LE(left.x0, 104); // the H's side bearing, no more
    EXPECT_LE(right.x1, 100);
    EXPECT_GE(right.x1, 96);
    EXPECT_LT(centre.x0, 100);
    EXPECT_GT(centre.x1, 100);
    EXPECT_NEAR(100 - centre.x0, centre.x1 - 100, 2);
    EXPECT_NEAR(left.x1 - left.x0, right.x1 - right.x0, 1); // the same text, only moved
    // The first baseline is at `at`: capitals sit on it.
    EXPECT_NEAR(left.y1, 49, 1);
}

TEST(CairoText, LinesSplitOnNewlineAreOneAndAQuarterSizesApart) {
    int rows[120] = {};
    Ink ink = inkOf("H\nH", {10, 30}, styled(rt::TextAlign::Left, 20), rows);
    // Baselines at 30 and 55; a 20-unit H is about 15 tall.
    EXPECT_NEAR(ink.y0, 15, 1);
    EXPECT_NEAR(ink.y1, 54, 1);
    for (int y = 32; y <= 38; ++y)
        EXPECT_FALSE(rows[y]) << "row " << y;
    for (int y = 42; y <= 54; ++y)
        EXPECT_TRUE(rows[y]) << "row " << y;
    // An empty line still takes its place.
    Ink gap = inkOf("H\n\nH", {10, 30}, styled(rt::TextAlign::Left, 20));
    EXPECT_NEAR(gap.y1, 79, 1);
}

TEST(CairoText, BoldIsWiderAndSizeScales) {
    Ink regular = inkOf("MMMM", {10, 50}, styled(rt::TextAlign::Left, 20));
    Ink bold = inkOf("MMMM", {10, 50}, styled(rt::TextAlign::Left, 20, true));
    Ink small = inkOf("MMMM", {10, 50}, styled(rt::TextAlign::Left, 10));
    EXPECT_GT(bold.x1 - bold.x0, regular.x1 - regular.x0 + 3);
    EXPECT_NEAR(small.x1 - small.x0, (regular.x1 - regular.x0) / 2.0, 2);
}

} // namespace

namespace {

/// How much of a 200x120 surface a text inks, drawn under `m` (`style.color` white).
double inkedShare(const std::string& text, const rt::Matrix& m, rt::TextStyle style) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 120);
    cairo_t* cr = cairo_create(s);
    {
        CairoPainter p(cr);
        p.transform(m);
        style.color = {1, 1, 1, 1};
        p.fillText(text, {0, 0}, style);
    }
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << cairo_status_to_string(cairo_status(cr));
    cairo_surface_flush(s);
    int inked = 0;
    for (int y = 0; y < 120; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        for (int x = 0; x < 200; ++x)
            inked += (row[x] & 0xFF) > 0x80;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return inked / (200.0 * 120.0);
}

} // namespace

// FreeType takes glyphs up to 65535 device pixels; past that it failed the whole context (a
// word of size 70 in a clip scaled 1000, on stage or far off it).
TEST(CairoText, TextTooLargeForTheFontEngineIsStillDrawn) {
    // The stem of an "I" at size 1, in its own units, from the font at 100 px.
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* pc = cairo_create(probe);
    cairo_select_font_face(pc, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(pc, 100);
    cairo_text_extents_t e;
    cairo_text_extents(pc, "I", &e);
    cairo_destroy(pc);
    cairo_surface_destroy(probe);
    const double bx = e.x_bearing / 100, w = e.width / 100, by = e.y_bearing / 100,
                 h = e.height / 100;

    const double k = 1e5; // device pixels per unit: the text is 100000 px
    const rt::Matrix inStem{k, 0, 0, k, 100 - k * (bx + w / 2), 60 - k * (by + h / 2)};
    const rt::Matrix besideIt{k, 0, 0, k, 1200 - k * bx, 60 - k * (by + h / 2)};
    struct Case {
        const char* what;
        std::string text;
        rt::Matrix m;
        rt::TextStyle style;
        double shareLo, shareHi;
    } cases[] = {
        {"the window inside the stem", "I", inStem, styled(rt::TextAlign::Left, 1), 0.99, 1},
        {"the window beside it", "I", besideIt, styled(rt::TextAlign::Left, 1), 0, 0},
        {"bold, centred, two lines, far off",
         "Hi\nthere",
         {k, 0, 0, k, 5e6, 5e6},
         styled(rt::TextAlign::Center, 1, true),
         0,
         0},
        {"a word of size 70 in a clip scaled 1000",
         "Hello",
         {1000, 0, 0, 1000, -3e5, 0},
         styled(rt::TextAlign::Right, 70),
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double share = inkedShare(c.text, c.m, c.style);
        EXPECT_GE(share, c.shareLo);
        EXPECT_LE(share, c.shareHi);
    }
}
