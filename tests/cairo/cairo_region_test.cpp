// Drawing part of a picture again (clipRegion) must give the pixels a full redraw gives, to the
// bit, wherever the part's edges cut the shapes: each scene is drawn whole, then a rect of it
// is spoilt and drawn again under a region, for rects whose sides and ends cross every shape.
#include "platform/cairo/cairo_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

namespace {

// The surface size in pixels. The test's rects stay inside it: the last column starts at 188 and
// is 21 wide, ending at 209.
constexpr int kW = 240, kH = 160;
// For example, the box scene's left side at 20.4 lands at pixel 27.948, so its edge pixels are
// only partly covered.
constexpr double kScale = 1.37; // stage units to pixels: shape edges fall inside pixels

// Four cubic curves, one for each quarter, starting at the rightmost point. k is the usual handle
// length, as a share of the radius, that brings a cubic close to a quarter of a circle.
rt::Path ellipse(double cx, double cy, double rx, double ry) {
    constexpr double k = 0.5523;
    rt::Path p;
    p.moveTo({cx + rx, cy});
    p.curveTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    p.curveTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    p.curveTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    p.curveTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    p.close();
    return p;
}

// The corners must come in order round the outline, or the sides cross.
rt::Path quad(rt::Point a, rt::Point b, rt::Point c, rt::Point d) {
    rt::Path p;
    p.moveTo(a), p.lineTo(b), p.lineTo(c), p.lineTo(d), p.close();
    return p;
}

rt::Path box(double x, double y, double w, double h) {
    return quad({x, y}, {x + w, y}, {x + w, y + h}, {x, y + h});
}

// The second stop is translucent, so what lies underneath affects the result.
rt::Paint gradient() {
    rt::Paint g;
    g.kind = rt::Paint::Kind::Linear;
    g.x0 = 10, g.y0 = 0, g.x1 = 160, g.y1 = 110;
    g.stops = {{0, {0.9, 0.3, 0.1, 1}}, {1, {0.1, 0.4, 0.9, 0.7}}};
    return g;
}

// draw runs again for each full and partial picture, so it must give the same drawing at every
// call.
struct Scene {
    const char* name;
    std::function<void(rt::Painter&)> draw;
};

const Scene kScenes[] = {
    {"a curved fill",
     [](rt::Painter& p) {
         p.fillPath(ellipse(80, 55, 61.3, 37.7), rt::Paint::solid({1, 0.8, 0.2, 0.6}));
     }},
    {"a slanted fill",
     [](rt::Painter& p) {
         p.fillPath(quad({12.3, 8.1}, {150.7, 20.4}, {141.2, 101.9}, {3.3, 90.2}),
                    rt::Paint::solid({0.2, 0.9, 0.5, 1}));
     }},
    {"a gradient", [](rt::Painter& p) { p.fillPath(ellipse(90, 60, 70.1, 45.2), gradient()); }},
    {"a stroke",
     [](rt::Painter& p) {
         p.strokePath(ellipse(85, 58, 55.5, 33.3), rt::Paint::solid({1, 1, 1, 0.8}), 4.3);
     }},
    {"a box between pixels",
     [](rt::Painter& p) {
         p.fillPath(box(20.4, 10.6, 120.3, 80.2), rt::Paint::solid({0.3, 0.3, 1, 0.5}));
     }},
    {"everything under a turned clip",
     [](rt::Painter& p) {
         // The save and restore keep the turned clip inside this scene. Its slanted sides cross
         // pixels at changing offsets, unlike the upright region.
         p.save();
         p.transform(rt::Matrix::fromTransform(30.2, 12.7, 1, 1, 6));
         p.clipRect({0, 0, 120, 70});
         p.fillPath(box(0, 0, 120, 70), rt::Paint::solid({0.06, 0.06, 0.06, 1}));
         // Starts one unit left of the clip, so the clip cuts it and not its own edge.
         p.fillPath(box(-1, 8, 50, 55), rt::Paint::solid({0.8, 0.2, 0.2, 1}));
         p.fillPath(ellipse(90, 35, 30, 20), gradient());
         p.strokePath(box(60, 5, 40, 40), rt::Paint::solid({1, 1, 0, 1}), 2.5);
         rt::TextStyle t;
         t.size = 18, t.color = {1, 1, 1, 1};
         p.fillText("Tollivar", {4, 60}, t);
         p.restore();
     }},
};

// Owns one surface that starts opaque black, the same ground a partial redraw lays down before its
// scene.
struct Target {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    Target() {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    ~Target() { cairo_surface_destroy(surface); }
    /// Draws `scene` under the region `px` (whole pixels) or, with none, whole.
    void draw(const Scene& scene, CairoCaches* caches, const int* px = nullptr) {
        // A fresh context for each draw means no clip or transform is left from the one before.
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, kScale, kScale);
        {
            // The inner block ends the painter's life before the context it draws on is destroyed.
            CairoPainter p(cr, caches);
            p.save();
            if (px) {
                // Divides by the scale set on the context, which multiplies it back: pixel 27
                // becomes about 19.71 units and lands on 27 again.
                const rt::Rect r{px[0] / kScale, px[1] / kScale, px[2] / kScale, px[3] / kScale};
                p.clipRegion(r);
                // Clears the old pixels first, since translucent fills would otherwise blend
                // twice: 0.6 over black gives 0.6, but over itself 0.84. The box reaches one unit
                // past each side, so its own soft edges fall outside and the region alone sets the
                // limit.
                p.fillPath(box(r.x - 1, r.y - 1, r.w + 2, r.h + 2), rt::Paint::solid({0, 0, 0, 1}));
            }
            scene.draw(p);
            p.restore();
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    // Magenta marks what the redraw must replace. This context has no scale, so px counts whole
    // pixels and the rect's edges are sharp.
    void spoil(const int* px) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 0, 1);
        cairo_rectangle(cr, px[0], px[1], px[2], px[3]);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    // Reads without a flush, because draw and spoil each end with one. The stride is in bytes, so
    // the row is found before the cast to 32-bit pixels.
    std::uint32_t at(int x, int y) const {
        const unsigned char* row =
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }
};

TEST(CairoRegion, APartDrawnAgainIsTheFullRedrawWhereverItsEdgesCutTheShapes) {
    for (const Scene& scene : kScenes) {
        // One set of caches serves the full and partial draws of a scene, and the next scene
        // starts with new ones.
        CairoCaches caches;
        Target full;
        full.draw(scene, &caches);
        // Rects whose left and right sides, and tops and bottoms, fall across every shape.
        for (int x = 4; x < 200; x += 23)
            for (int y = 3; y < 130; y += 31) {
                // The size changes with the position, so the far sides don't repeat the near
                // sides' steps. At x 27 the width is 17 + 189 % 41 = 42; at y 34 the height is 13
                // + 170 % 37 = 35.
                const int px[] = {x, y, 17 + (x * 7) % 41, 13 + (y * 5) % 37};
                Target part;
                part.draw(scene, &caches);
                part.spoil(px);
                part.draw(scene, &caches, px);
                int differ = 0;
                // Compares the whole surface, so a redraw that spills outside its rect counts as
                // well as one that leaves magenta inside.
                for (int j = 0; j < kH; ++j)
                    for (int i = 0; i < kW; ++i)
                        differ += part.at(i, j) != full.at(i, j);
                EXPECT_EQ(differ, 0) << scene.name << ", the rect " << px[0] << "," << px[1] << " "
                                     << px[2] << "x" << px[3];
            }
    }
}

} // namespace
