// Stage PNGs: size by scale, opaque black under the content, one-line errors.
#include "platform/cairo/png_writer.h"
#include "tests/runtime/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <unistd.h>

namespace {

// A red rect on the stage's left upper quarter; the rest is left undrawn.
const char* kContent = R"({ "classes": {
  "Root": { "layers": [ { "name": "a", "keys": [ { "frame": 1, "shapes": [
      { "rect": [0, 0, 480, 320], "fill": "#ff0000" } ] } ] } ] }
} })";

// Each process gets its own directory because the process id is part of the name, so test
// processes running side by side don't overwrite or delete each other's pictures.
struct PngTest : ::testing::Test {
    rt::test::StageFixture fx{kContent};
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tv_png_" + std::to_string(getpid()));
    void SetUp() override {
        fx.start("Root");
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

// The stride counts bytes, so the step to row y is made on the byte pointer before the cast to
// 32-bit words. A word reads 0xAARRGGBB. Nothing checks x and y; the caller keeps them inside the
// picture.
std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    const unsigned char* row =
        cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

TEST_F(PngTest, ScaleSetsTheSizeAndTheStageFillsIt) {
    // All three passes write to the same path, so the second and third also have to replace an
    // existing file.
    for (double scale : {0.5, 1.0, 2.0}) {
        const std::string path = (dir / "shot.png").string();
        std::string error;
        ASSERT_TRUE(writeStagePng(*fx.stage, path, scale, &error)) << error;
        EXPECT_FALSE(fx.stage->needsRedraw());
        cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
        ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        EXPECT_EQ(w, 960 * scale);
        EXPECT_EQ(h, 640 * scale);
        EXPECT_EQ(pixel(s, 2, 2), 0xFFFF0000u) << scale;
        // The rect covers 480x320 of the 960x640 stage, so its corner lands on (w/2, h/2) at every
        // scale. At 0.5 the samples are (238, 158) and (242, 162), two pixels clear of the edge on
        // either side.
        EXPECT_EQ(pixel(s, w / 2 - 2, h / 2 - 2), 0xFFFF0000u) << scale; // the rect's far corner
        EXPECT_EQ(pixel(s, w / 2 + 2, h / 2 + 2), 0xFF000000u) << scale; // opaque black beyond
        EXPECT_EQ(pixel(s, w - 1, h - 1), 0xFF000000u) << scale;
        cairo_surface_destroy(s);
    }
}

TEST_F(PngTest, FailuresNameThePathAndTheCause) {
    // NAN compares false with everything, so a plain "scale <= 0" test would not catch it; 1e9 is
    // finite and positive and needs an upper limit.
    struct Case {
        std::string path;
        double scale;
        std::string says;
    } cases[] = {
        {(dir / "missing" / "x.png").string(), 1.0, "missing/x.png: "},
        {(dir / "a.png").string(), 0.0, "scale"},
        {(dir / "a.png").string(), -1.0, "scale"},
        {(dir / "a.png").string(), NAN, "scale"},
        {(dir / "a.png").string(), 1e9, "scale"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(writeStagePng(*fx.stage, c.path, c.scale, &error)) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    EXPECT_FALSE(writeStagePng(*fx.stage, (dir / "none" / "y.png").string())); // no error out
    // A refused scale must leave no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
}

} // namespace
