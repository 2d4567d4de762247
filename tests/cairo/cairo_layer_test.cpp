// CairoPainter's layers: a picture drawn once under one transform and composited under another,
// against the same picture drawn directly under the second.
#include "platform/cairo/cairo_painter.h"
#include "platform/probe_art.h"

#include "tests/cairo/picture_diff.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

constexpr int kSize = 120;

/// An image surface with a backdrop of two colours (so that compositing over it shows), the
/// caches and a painter on it.
struct Target {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    CairoCaches caches;
    CairoPainter painter{cr, &caches};

    Target() {
        cairo_set_source_rgb(cr, 0.1, 0.2, 0.6);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.7, 0.6, 0.1);
        cairo_rectangle(cr, 0, kSize / 2, kSize, kSize / 2);
        cairo_fill(cr);
    }
    ~Target() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    std::uint32_t at(int x, int y) {
        cairo_surface_flush(surface);
        const unsigned char* row =
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }
};

using probe_art::box;

rt::Matrix at(double x, double y, double scale = 1, double rotation = 0) {
    return rt::Matrix::fromTransform(x, y, scale, scale, rotation);
}

/// Pixels of two same-sized images where some channel differs by more than `levels`.
long farOff(cairo_surface_t* a, cairo_surface_t* b, int levels) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    long n = 0;
    for (int y = 0; y < kSize; ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        const auto* rb = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < kSize; ++x)
            for (int sh = 0; sh < 32; sh += 8)
                if (std::abs(int((ra[x] >> sh) & 255) - int((rb[x] >> sh) & 255)) > levels) {
                    ++n;
                    break;
                }
    }
    return n;
}

struct Compared {
    tvtest::PictureDiff diff;
    long farOff; ///< pixels more than 32 levels apart
};

/// The art kept as a layer under `drawn`, composited under `shown` with `alpha`, beside the art
/// drawn directly under `shown` with that alpha.
Compared layerAgainstDirect(const rt::Matrix& drawn, const rt::Matrix& shown, double alpha) {
    Target layered, direct;
    layered.painter.save();
    layered.painter.transform(drawn);
    EXPECT_TRUE(layered.painter.beginLayer(7, probe_art::kBounds));
    probe_art::draw(layered.painter);
    layered.painter.endCache();
    layered.painter.restore();
    layered.painter.save();
    layered.painter.transform(shown);
    EXPECT_TRUE(layered.painter.drawLayer(7, alpha));
    layered.painter.restore();

    direct.painter.save();
    direct.painter.transform(shown);
    direct.painter.multiplyAlpha(alpha);
    probe_art::draw(direct.painter);
    direct.painter.restore();
    return {tvtest::diffPictures(layered.surface, direct.surface),
            farOff(layered.surface, direct.surface, 32)};
}

} // namespace

// Composited where it was drawn, or moved by whole pixels, a layer is a copy: it comes out as
// the direct drawing does but for a level of rounding where translucent fills overlap (they
// are blended once inside the layer and once onto the backdrop). Faded, the group's alpha
// applies once, where the direct drawing fades each fill: the overlaps differ, and only they.
TEST(CairoLayer, MovedByWholePixelsItIsACopy) {
    struct Case {
        const char* name;
        rt::Matrix drawn, shown;
        double alpha;
        int worst; ///< the largest channel difference allowed
    } cases[] = {
        {"in place", at(40.25, 50.5), at(40.25, 50.5), 1, 1},
        {"moved by whole pixels", at(40.25, 50.5), at(75.25, 41.5), 1, 1},
        {"moved by whole pixels, scaled and turned", at(40.3, 50.6, 1.3, 20),
         at(68.3, 80.6, 1.3, 20), 1, 1},
    };
    for (const Case& c : cases) {
        const Compared r = layerAgainstDirect(c.drawn, c.shown, c.alpha);
        EXPECT_LE(r.diff.maxChannel, c.worst) << c.name << ": " << r.diff.describe();
        EXPECT_GT(r.diff.x1, -2) << c.name; // the comparison ran
    }
}

// Otherwise it is filtered: the same picture in the same place, its edges softened. The art's
// edges (and its thin stroke) cross about 600 pixels; the art drawn a pixel out of place is more
// than 32 levels off at 313 of them, two pixels out at 451 (measured).
TEST(CairoLayer, MovedByPartsOfPixelsOrScaledItIsFiltered) {
    struct Case {
        const char* name;
        rt::Matrix drawn, shown;
    } cases[] = {
        {"half a pixel", at(40, 50), at(60.5, 55.5)},
        {"a third of a pixel, turned", at(40, 50, 1, 10), at(60.33, 55.33, 1, 10)},
        {"scaled by 1.25", at(40, 50), at(60, 60, 1.25)},
    };
    for (const Case& c : cases) {
        const Compared r = layerAgainstDirect(c.drawn, c.shown, 1);
        EXPECT_LE(r.farOff, 160) << c.name << ": " << r.diff.describe();
        EXPECT_LE(r.diff.maxChannel, 128) << c.name << ": " << r.diff.describe();
    }
}

TEST(CairoLayer, TheAlphaIsTheCurrentAlphaTimesTheLayersAndTheClipHolds) {
    Target t;
    t.painter.save();
    t.painter.transform(at(10, 10));
    ASSERT_TRUE(t.painter.beginLayer(3, {0, 0, 30, 30}));
    t.painter.multiplyAlpha(0.5); // inside a layer the alpha starts at 1: this is its own
    t.painter.fillPath(box(0, 0, 30, 30), rt::Paint::solid({1, 0, 0, 1}));
    t.painter.endCache();
    t.painter.restore();
    const std::uint32_t before = t.at(90, 90);
    t.painter.save();
    t.painter.multiplyAlpha(0.5);
    t.painter.clipRect({0, 0, 60, 120});
    t.painter.transform(at(40, 80));
    ASSERT_TRUE(t.painter.drawLayer(3, 0.8));
    t.painter.restore();
    // Red at 0.5 * 0.5 * 0.8 = 0.2 over the lower backdrop (0.7, 0.6, 0.1).
    const std::uint32_t p = t.at(50, 100);
    EXPECT_NEAR(int((p >> 16) & 255), int(255 * (0.2 + 0.8 * 0.7)), 2);
    EXPECT_NEAR(int((p >> 8) & 255), int(255 * 0.8 * 0.6), 2);
    EXPECT_EQ(t.at(65, 100), t.at(5, 100)) << "the clip rect held the layer back";
    EXPECT_EQ(t.at(90, 90), before);
}

// A layer keeps what lies beyond the target's edges, so that moved onto it, it shows.
TEST(CairoLayer, APictureBeyondTheTargetsEdgeIsKeptWhole) {
    Target layered, direct;
    layered.painter.save();
    layered.painter.transform(at(-30, 40));
    ASSERT_TRUE(layered.painter.beginLayer(5, probe_art::kBounds));
    probe_art::draw(layered.painter);
    layered.painter.endCache();
    layered.painter.restore();
    layered.painter.save();
    layered.painter.transform(at(50, 40));
    ASSERT_TRUE(layered.painter.drawLayer(5, 1));
    layered.painter.restore();
    direct.painter.save();
    direct.painter.transform(at(50, 40));
    probe_art::draw(direct.painter);
    direct.painter.restore();
    const tvtest::PictureDiff d = tvtest::diffPictures(layered.surface, direct.surface);
    EXPECT_LE(d.maxChannel, 1) << d.describe();
}

TEST(CairoLayer, LayersAndCachesAreKeptApart) {
    Target t;
    EXPECT_FALSE(t.painter.drawLayer(9, 1)) << "nothing kept";
    ASSERT_TRUE(t.painter.beginCache(1, {0, 0, 20, 20}));
    EXPECT_FALSE(t.painter.beginLayer(2, {0, 0, 10, 10})) << "inside a cache";
    t.painter.endCache();
    ASSERT_TRUE(t.painter.beginLayer(2, {0, 0, 10, 10}));
    EXPECT_FALSE(t.painter.beginLayer(3, {0, 0, 10, 10})) << "inside a layer";
    EXPECT_FALSE(t.painter.drawCache(1)) << "a cache's pixels are not a layer's";
    EXPECT_FALSE(t.painter.drawLayer(2, 1)) << "a layer into itself";
    t.painter.endCache();
    EXPECT_TRUE(t.painter.hasCache(2));
    EXPECT_FALSE(t.painter.drawCache(2)) << "a layer is not put back as a cache";
    EXPECT_FALSE(t.painter.drawLayer(1, 1)) << "nor a cache composited as a layer";
    EXPECT_FALSE(t.painter.reopenCache(2));
    t.painter.dropCache(2);
    EXPECT_FALSE(t.painter.hasCache(2));
    EXPECT_FALSE(t.painter.drawLayer(2, 1));
    CairoPainter without(t.cr);
    EXPECT_FALSE(without.beginLayer(4, {0, 0, 10, 10})) << "a painter that keeps nothing";
}
