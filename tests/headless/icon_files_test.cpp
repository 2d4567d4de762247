// The page's icons: drawn from the title art's square, at the declared size, opaque, and
// without the lettering layer; a library without the art or the layer writes nothing.
#include "platform/headless/icon_files.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Sky blue everywhere, a red "lettering" square at the top left, a green child at the bottom
// right (children placed on frame 1 are drawn).
const char* kArt = R"({ "classes": {
  "TitleArt": { "layers": [
    { "name": "sky", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 960, 640], "fill": "#2040c0" } ] } ] },
    { "name": "title", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 100, 100], "fill": "#ff0000" } ] } ] },
    { "name": "house", "keys": [ { "frame": 1, "instance": { "class": "House", "x": 100, "y": 100 } } ] } ] },
  "House": { "layers": [
    { "name": "art", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 100, 100], "fill": "#00ff00" } ] } ] } ] }
} })";

// Colour channels and alpha, each from 0 to 255.
struct Pixel {
    int r, g, b, a;
};

// Loads a PNG file into a cairo surface and owns it until destruction. Cairo returns a surface
// object even when loading fails, so the destructor always has one to release, but ok() must be
// checked before the size or pixels are used.
struct Png {
    explicit Png(const std::string& path) : s(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Png() { cairo_surface_destroy(s); }
    bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(s); }
    int height() const { return cairo_image_surface_get_height(s); }
    Pixel at(int x, int y) const {
        // The stride is the row length in bytes and may exceed four times the width, so the row is
        // found in bytes before the pointer is read as 32-bit pixels.
        const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
        // Cairo packs a pixel into one 32-bit number with alpha in the top byte, then red, green
        // and blue.
        return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255), int(p >> 24)};
    }
    cairo_surface_t* s;
};

struct Icons : ::testing::Test {
    void SetUp() override {
        dir = (fs::temp_directory_path() /
               ("tollivar-icons-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
        // The folder is removed and not made again, so writeIcons must create it.
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

TEST_F(Icons, TheSquareOfTheArtAtEachSizeOpaqueWithoutTheLettering) {
    rt::Library lib;
    rt::loadContentText(lib, kArt, "art.json");
    // The square (0, 0)-(200, 200): the left-out lettering at the top left quarter, the child
    // at the bottom right quarter.
    const std::vector<IconSpec> icons = {{"a.png", 32, 0, 0, 200}, {"b.png", 100, 0, 0, 200}};
    ASSERT_EQ(writeIcons(lib, dir, icons), 0);
    for (const IconSpec& icon : icons) {
        SCOPED_TRACE(icon.file);
        Png png((fs::path(dir) / icon.file).string());
        // Stops the test here on a file that didn't load, before any pixel is read from it.
        ASSERT_TRUE(png.ok());
        EXPECT_EQ(png.width(), icon.size);
        EXPECT_EQ(png.height(), icon.size);
        // Checks the alpha of every pixel, edges included, where scaling could leave partly
        // transparent ones.
        for (int y = 0; y < icon.size; ++y)
            for (int x = 0; x < icon.size; ++x)
                ASSERT_EQ(png.at(x, y).a, 255) << x << "," << y;
        // A quarter and three quarters of the width. For size 32 these are pixels 8 and 24; at 200
        // / 32 = 6.25 art units a pixel they fall on 50 and 150. Size 100 gives 25 and 75, again
        // 50 and 150. Those are the middles of the square's quarters.
        const int q = icon.size / 4, h = icon.size * 3 / 4;
        // The sky sample is taken at the top right, art position (150, 50), which neither the
        // lettering nor the child covers.
        const Pixel lettering = png.at(q, q), child = png.at(h, h), sky = png.at(h, q);
        // The lettering is pure red, so a drawn layer would give 0xff here instead of the sky's
        // 0x20.
        EXPECT_EQ(lettering.r, 0x20) << "the lettering is left out: the sky shows there";
        EXPECT_EQ(lettering.b, 0xc0);
        EXPECT_EQ(child.g, 0xff) << "the children placed on the frame are drawn";
        EXPECT_EQ(sky.b, 0xc0);
    }
}

TEST_F(Icons, TheGamesOwnIconsAreDeclaredSquareAndInsideTheStage) {
    // Without this check an empty list would pass, as the loop below would test nothing.
    ASSERT_FALSE(pageIcons().empty());
    for (const IconSpec& icon : pageIcons()) {
        SCOPED_TRACE(icon.file);
        EXPECT_GT(icon.size, 0);
        EXPECT_GE(icon.x, 0);
        EXPECT_GE(icon.y, 0);
        // x, y and side are measured on the 960 by 640 art, whereas size is in pixels of the icon;
        // only the first three are bound by the stage.
        EXPECT_LE(icon.x + icon.side, 960);
        EXPECT_LE(icon.y + icon.side, 640);
    }
}

TEST_F(Icons, ALibraryWithoutTheArtOrItsLetteringLayerWritesNothing) {
    // The first library lacks TitleArt altogether; the second has it with a sky layer but no
    // "title" layer.
    const struct {
        const char* what;
        const char* content;
    } cases[] = {
        {"no class", R"({ "classes": { "Other": { "layers": [] } } })"},
        {"no layer", R"({ "classes": { "TitleArt": { "layers": [
            { "name": "sky", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 9, 9], "fill": "#000" } ] } ] } ] } } })"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::Library lib;
        rt::loadContentText(lib, c.content, "art.json");
        // The failure shows in the result, 2, and the next line checks that no file was started
        // before it was noticed.
        EXPECT_EQ(writeIcons(lib, dir, {{"a.png", 16, 0, 0, 9}}), 2);
        EXPECT_FALSE(fs::exists(fs::path(dir) / "a.png"));
    }
}

} // namespace
