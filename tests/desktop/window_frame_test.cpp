// The window's two ways out, on SDL's dummy video driver: the window's framebuffer (only the
// damaged rects are copied and sent) and a renderer (SDL's software one, read back). Both must
// show what a full redraw draws, frame after frame and across a resize.
#include "platform/cairo/png_writer.h"
#include "platform/desktop/window_frame.h"
#include "tests/cairo/picture_diff.h"
#include "tests/runtime/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A gradient backdrop and a translucent square that moves over it.
const char* kScene = R"({ "classes": {
  "Scene": { "layers": [
    { "name": "bg", "keys": [ { "frame": 1, "shapes": [
      { "rect": [0, 0, 960, 640],
        "fill": { "linear": [0, 0, 960, 640], "stops": [[0, "#203040"], [1, "#c08040"]] } } ] } ] },
    { "name": "box", "keys": [ { "frame": 1,
      "instance": { "name": "box", "class": "Box", "x": 100, "y": 100 } } ] } ] },
  "Box": { "layers": [ { "keys": [ { "frame": 1, "shapes": [
    { "rect": [-30, -30, 60, 60], "radius": 8, "fill": "#ffffffa0",
      "stroke": { "color": "#000000", "width": 2 } } ] } ] } ] }
} })";

/// What the window shows now, as an ARGB32 image (alpha forced opaque, as the picture's is).
cairo_surface_t* windowPixels(SDL_Window* window, SDL_Renderer* renderer) {
    // The size is read in pixels from the output itself, so it follows a resize; the caller
    // destroys the image returned.
    int w = 0, h = 0;
    if (renderer)
        SDL_GetRendererOutputSize(renderer, &w, &h);
    else
        SDL_GetWindowSizeInPixels(window, &w, &h);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(out);
    unsigned char* data = cairo_image_surface_get_data(out);
    const int stride = cairo_image_surface_get_stride(out);
    if (renderer) {
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, data, stride),
                  0)
            << SDL_GetError();
    } else {
        // Fetched anew on each call, because SDL invalidates the window's surface when the window
        // is resized. It belongs to the window and is not freed here.
        SDL_Surface* screen = SDL_GetWindowSurface(window);
        EXPECT_NE(screen, nullptr) << SDL_GetError();
        if (screen) {
            EXPECT_EQ(SDL_ConvertPixels(w, h, screen->format->format, screen->pixels, screen->pitch,
                                        SDL_PIXELFORMAT_ARGB8888, data, stride),
                      0)
                << SDL_GetError();
        }
    }
    // Byte 3 is the alpha of an ARGB32 word stored lowest byte first. diffPictures compares whole
    // words, so an alpha left over from the window's own format would count as a difference.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            data[std::ptrdiff_t(y) * stride + x * 4 + 3] = 0xff;
    // The pixels were written directly into the image's memory, so cairo has to be told before it
    // uses the image again.
    cairo_surface_mark_dirty(out);
    return out;
}

// Each test runs twice: false leaves renderer null and uses the window's framebuffer, true adds a
// software renderer. The window starts at 480x320, half the 960x640 stage.
struct WindowFrameTest : ::testing::TestWithParam<bool> {
    void SetUp() override {
        // SDL_Init picks the video driver, so the variable must be set before it.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 480, 320, SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        if (GetParam()) {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
            ASSERT_NE(renderer, nullptr) << SDL_GetError();
        }
    }
    // Runs even when an ASSERT in SetUp failed, hence the null checks. The renderer goes before
    // its window and both before SDL_Quit; a test's WindowFrame is a local and is already gone by
    // then.
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// The box moves on four frames out of five and rests on frames 4, 9, 14 and so on. Each frame is
// checked twice: the pixels shown against a full redraw, and the number of pixels sent against a
// limit.
TEST_P(WindowFrameTest, ShowsWhatAFullRedrawDrawsAndSendsOnlyTheDamage) {
    rt::test::StageFixture fx{kScene};
    fx.start("Scene");
    rt::Clip* box = fx.stage->root()->child("box");
    WindowFrame frame(window, renderer);
    std::string error;
    for (int f = 0; f < 30; ++f) {
        // The scales become 701/960 and 467/640, about 0.7302 and 0.7297, so they are no longer
        // equal and shapes' edges fall between pixels.
        if (f == 12) SDL_SetWindowSize(window, 701, 467);
        const bool still = f % 5 == 4;
        if (!still) box->setPosition(100 + 23 * f, 100 + 11 * f);
        fx.stage->advance(fx.stage->msToNextFrame());
        const long long before = frame.pixelsUploaded();
        // The flag is true on the first frame only; on frame 12 the full send expected below has
        // to follow from the new size alone.
        ASSERT_TRUE(frame.draw(*fx.stage, f == 0, error)) << error;
        const long long sent = frame.pixelsUploaded() - before;

        cairo_surface_t* shown = windowPixels(window, renderer);
        const int w = cairo_image_surface_get_width(shown),
                  h = cairo_image_surface_get_height(shown);
        EXPECT_EQ(w, f < 12 ? 480 : 701);
        cairo_surface_t* full = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        renderStageToSurface(*fx.stage, full, double(w) / 960, double(h) / 640);
        const tvtest::PictureDiff d = tvtest::diffPictures(
            shown, full, fx.stage->approximateRects(), double(w) / 960, double(h) / 640);
        EXPECT_TRUE(d.same()) << "frame " << f << ": " << d.describe();
        cairo_surface_destroy(full);
        cairo_surface_destroy(shown);

        // At 480x320 the limit is 51200 pixels. The box with its stroke is 62 stage units wide, 31
        // pixels, so its old and new places together stay far below that.
        if (f == 0 || f == 12) EXPECT_EQ(sent, (long long)w * h) << "frame " << f;
        // The box moved last frame from its layer: once still, it is drawn directly, exactly.
        else if (still) {
            EXPECT_LT(sent, (long long)w * h / 3) << "frame " << f;
            // With no approximate rects diffPictures compares pixel by pixel without tolerance, so
            // a resting frame has to match exactly.
            EXPECT_TRUE(fx.stage->approximateRects().empty()) << "frame " << f;
        } else
            EXPECT_LT(sent, (long long)w * h / 3) << "frame " << f;
    }
}

// The stage does not change between the two draws, so the second has no new damage to send. With a
// renderer only the final picture is checked: nothing is wiped and no count is compared.
TEST_P(WindowFrameTest, AskedToPresentAgainItShowsThePictureWithoutDrawing) {
    rt::test::StageFixture fx{kScene};
    fx.start("Scene");
    WindowFrame frame(window, renderer);
    std::string error;
    ASSERT_TRUE(frame.draw(*fx.stage, true, error)) << error;
    // The window lost its pixels (an expose): they come back whole from the kept picture.
    if (!renderer) {
        SDL_Surface* screen = SDL_GetWindowSurface(window);
        ASSERT_NE(screen, nullptr);
        SDL_FillRect(screen, nullptr, 0);
    }
    const long long before = frame.pixelsUploaded();
    ASSERT_TRUE(frame.draw(*fx.stage, true, error)) << error;
    if (!renderer) {
        // 153600 pixels, the whole window.
        EXPECT_EQ(frame.pixelsUploaded() - before, 480 * 320);
    }
    cairo_surface_t* shown = windowPixels(window, renderer);
    cairo_surface_t* full = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 480, 320);
    renderStageToSurface(*fx.stage, full, 0.5, 0.5);
    const tvtest::PictureDiff d =
        tvtest::diffPictures(shown, full, fx.stage->approximateRects(), 0.5, 0.5);
    EXPECT_TRUE(d.same()) << d.describe();
    cairo_surface_destroy(full);
    cairo_surface_destroy(shown);
}

INSTANTIATE_TEST_SUITE_P(Outputs, WindowFrameTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? std::string("Renderer") : std::string("Framebuffer");
                         });

} // namespace
