// Damage-only drawing into a kept picture, with and without the backdrop cache and the memos,
// against a full redraw of every frame: the pictures must be the same to the bit.
#include "platform/cairo/png_writer.h"
#include "platform/cairo/stage_surface.h"
#include "tests/cairo/picture_diff.h"
#include "tests/runtime/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A gradient backdrop; a spinner under a translucent pane (it cannot float alone); a looping
// fire whose flame tweens (a memo's case); a window with a clip rect and a strip scrolling in
// it; a scaled panel whose clip rect's edges cross pixels, its art reaching them; a text field
// that changes like a clock, under a badge drawn after it (a follower); a clip
// that moves across everything, hides, shows translucent; a square on top.
const char* kScene = R"({ "classes": {
  "Scene": { "layers": [
    { "name": "bg", "keys": [ { "frame": 1, "shapes": [
      { "rect": [0, 0, 960, 640],
        "fill": { "linear": [0, 0, 960, 640], "stops": [[0, "#203040"], [1, "#806040"]] } },
      { "ellipse": [300, 300, 120, 80], "fill": "#ffffff40" } ] } ] },
    { "name": "spin", "keys": [ { "frame": 1,
      "instance": { "name": "spin", "class": "Spin", "x": 300, "y": 300 } } ] },
    { "name": "pane", "keys": [ { "frame": 1, "shapes": [
      { "rect": [250, 250, 100, 100], "radius": 12, "fill": "#30a0ff60",
        "stroke": { "color": "#ffffff", "width": 3 } } ] } ] },
    { "name": "fire", "keys": [ { "frame": 1,
      "instance": { "name": "fire", "class": "Fire", "x": 700.3, "y": 420.6 } } ] },
    { "name": "win", "keys": [ { "frame": 1,
      "instance": { "name": "win", "class": "Win", "x": 80, "y": 480, "rot": 4 } } ] },
    { "name": "panel", "keys": [ { "frame": 1,
      "instance": { "name": "panel", "class": "Panel", "x": 232.3, "y": 348.2, "sx": 0.62,
                    "sy": 0.62 } } ] },
    { "name": "label", "keys": [ { "frame": 1,
      "instance": { "name": "txt", "class": "@text", "x": 600, "y": 40,
        "text": { "value": "0", "size": 28, "bold": true, "color": "#ffee88",
                  "align": "center", "box": [-100, 0, 200, 40] } } } ] },
    { "name": "badge", "keys": [ { "frame": 1, "shapes": [
      { "ellipse": [640, 60, 30, 30], "fill": "#ff000080" } ] } ] },
    { "name": "mover", "keys": [ { "frame": 1,
      "instance": { "name": "mover", "class": "Spin", "x": 100, "y": 100, "sx": 0.5,
                    "sy": 0.5 } } ] },
    { "name": "top", "keys": [ { "frame": 1, "shapes": [
      { "rect": [900, 10, 50, 50], "fill": "#00ff00" } ] } ] } ] },
  "Spin": { "layers": [ { "keys": [ { "frame": 1, "shapes": [
    { "rect": [-40, -20, 80, 40], "radius": 6,
      "fill": { "radial": [0, 0, 0, 0, 0, 50], "stops": [[0, "#ffcc00"], [1, "#aa3300"]] },
      "stroke": { "color": "#000000aa", "width": 2.5 } } ] } ] } ] },
  "Fire": { "frames": 24, "layers": [
    { "name": "glow", "keys": [ { "frame": 1, "shapes": [
      { "ellipse": [0, 0, 60, 40], "fill": { "radial": [0, 0, 0, 0, 0, 60],
        "stops": [[0, "#ff990080"], [1, "#ff990000"]] } } ] } ] },
    { "name": "tongue", "keys": [
      { "frame": 1, "tween": "sineInOut",
        "instance": { "name": "a", "class": "Tongue", "x": -10 } },
      { "frame": 12, "tween": "sineInOut",
        "instance": { "name": "a", "class": "Tongue", "x": -10, "sx": 0.9, "sy": 1.2 } },
      { "frame": 24, "instance": { "name": "a", "class": "Tongue", "x": -10 } } ] },
    { "name": "logs", "keys": [ { "frame": 1, "shapes": [
      { "rect": [-40, -5, 80, 12], "radius": 4, "fill": "#5a3a1a" } ] } ] } ] },
  "Tongue": { "layers": [ { "keys": [ { "frame": 1, "shapes": [
    { "path": "M -20 0 C -20 -30 0 -50 0 -60 C 0 -50 20 -30 20 0 Z",
      "fill": { "linear": [0, -60, 0, 0], "stops": [[0, "#ffff80"], [1, "#ff4000c0"]] } } ] } ] } ] },
  "Win": { "clip": [0, 0, 200, 100], "layers": [
    { "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 200, 100], "fill": "#101010" } ] } ] },
    { "keys": [ { "frame": 1, "instance": { "name": "strip", "class": "Strip" } } ] } ] },
  "Panel": { "clip": [0, 0, 620, 387], "layers": [ { "keys": [ { "frame": 1, "shapes": [
    { "rect": [20, 20, 500, 347], "fill": "#1a120c" },
    { "rect": [520, 0, 100, 387], "fill": { "linear": [520, 0, 620, 0],
      "stops": [[0, "#7a4e2c"], [1, "#5a3a22"]] } },
    { "rect": [1.5, 1.5, 617, 384], "radius": 4, "stroke": { "color": "#2a1a0c", "width": 3 } }
    ] } ] } ] },
  "Strip": { "layers": [ { "keys": [ { "frame": 1, "shapes": [
    { "rect": [0, 10, 60, 80], "fill": "#c04040" }, { "rect": [80, 10, 60, 80], "fill": "#40c040" },
    { "rect": [160, 10, 60, 80], "fill": "#4040c0" },
    { "rect": [240, 10, 60, 80], "fill": "#c0c040" } ] } ] } ] }
} })";

/// What code does to the scene on frame f: everything a clip can change.
void script(rt::Stage& stage, int f) {
    rt::Clip* root = stage.root();
    rt::Clip* spin = root->child("spin");
    rt::Clip* mover = root->child("mover");
    if (f < 60) spin->setRotation(spin->rotation() + 9);
    root->child("txt")->setText(std::to_string(f / 10));
    if (f >= 30 && f < 90) mover->setPosition(100 + 9 * (f - 30), 100 + 5 * (f - 30));
    if (f == 70) mover->setVisible(false);
    if (f == 100) mover->setVisible(true), mover->setAlpha(0.5);
    if (f == 110) root->setChildIndex(spin, root->numChildren() - 1);
    root->child("win")->child("strip")->setX(-double(f % 100));
    if (f == 120) stage.markDirty();
}

struct Case {
    int w, h;
    bool caches;
};

class StageSurfaceTest : public ::testing::TestWithParam<Case> {};

TEST_P(StageSurfaceTest, EveryFrameEqualsAFullRedraw) {
    const Case c = GetParam();
    rt::test::StageFixture fx{kScene};
    fx.start("Scene");
    StageSurface picture(c.w, c.h, c.caches);
    cairo_surface_t* full = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.w, c.h);
    std::vector<rt::PixelRect> drawn;
    std::string error;
    long steadyPixels = 0;
    std::size_t mostCaches = 0;
    for (int f = 0; f < 160; ++f) {
        script(*fx.stage, f);
        fx.stage->advance(fx.stage->msToNextFrame());
        ASSERT_TRUE(picture.update(*fx.stage, drawn, error)) << error;
        if (f >= 140)
            for (const rt::PixelRect& px : drawn)
                steadyPixels += long(px.w) * px.h;
        mostCaches = std::max(mostCaches, picture.caches().size());
        renderStageToSurface(*fx.stage, full, double(c.w) / 960, double(c.h) / 640);
        const tvtest::PictureDiff d =
            tvtest::diffPictures(picture.surface(), full, fx.stage->approximateRects(),
                                 double(c.w) / 960, double(c.h) / 640);
        ASSERT_TRUE(d.same()) << "frame " << f << ": " << d.describe();
    }
    cairo_surface_destroy(full);
    // Late on, only the fire, the text and the strip change: their own rects, not the rows
    // across the stage that they cover (a fifth of it and more).
    EXPECT_LT(steadyPixels / 20, c.w * c.h / 10);
    if (c.caches)
        EXPECT_GE(mostCaches, 3u) << "the backdrop and some memos of the fire";
    else
        EXPECT_EQ(mostCaches, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StageSurfaceTest,
                         ::testing::Values(Case{960, 640, true}, Case{960, 640, false},
                                           Case{1440, 480, true}, Case{701, 467, true}),
                         [](const ::testing::TestParamInfo<Case>& p) {
                             return std::to_string(p.param.w) + "x" + std::to_string(p.param.h) +
                                    (p.param.caches ? "_cached" : "_direct");
                         });

} // namespace
