/*
 * Draws a stage two ways and keeps both pictures: through a WindowFrame into an SDL window's
 * framebuffer, and by a fresh render into a cairo surface of the same size. A step calls draw()
 * first, since compare() reads whatever the framebuffer then holds; writeFailure() saves the
 * surfaces the last compare() filled. The first error text stored makes ok() false for good, after
 * which draw() refuses and compare() reports -1.
 */
#include "tests/drawdiff/window_diff.h"

#include "platform/cairo/png_writer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace drawdiff {

WindowDiff::WindowDiff(int w, int h) : w_(w), h_(h) {
    // Video already running is left on its own driver and is not shut down by the destructor;
    // startedVideo_ is set only once the start here succeeded.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error_ = std::string("SDL video: ") + SDL_GetError();
            return;
        }
        startedVideo_ = true;
    }
    window_ = SDL_CreateWindow("drawdiff", 0, 0, w, h, 0);
    if (!window_) {
        error_ = std::string("SDL window: ") + SDL_GetError();
        return;
    }
    frame_ = new WindowFrame(window_, nullptr);
    shown_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    full_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
}

// The order matters: the frame was built on the window, and the window needs SDL's video still
// running.
WindowDiff::~WindowDiff() {
    delete frame_;
    if (window_) SDL_DestroyWindow(window_);
    if (shown_) cairo_surface_destroy(shown_);
    if (full_) cairo_surface_destroy(full_);
    if (startedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowDiff::draw(rt::Stage& stage) {
    if (!ok()) return false;
    std::string error;
    const bool drew = frame_->draw(stage, first_, error);
    // Cleared even when the draw failed, so only the very first call passes true.
    first_ = false;
    if (!drew) error_ = "window: " + error;
    return drew;
}

// The window's framebuffer is read as the screen would show it: converted to ARGB8888 with
// alpha forced opaque (the picture is opaque; SDL's framebuffer may carry no alpha).
tvtest::PictureDiff WindowDiff::compare(rt::Stage& stage) {
    tvtest::PictureDiff d;
    SDL_Surface* screen = ok() ? SDL_GetWindowSurface(window_) : nullptr;
    // The conversion below reads w_ by h_ pixels, so a framebuffer of another size is not touched;
    // -1 cannot be mistaken for a count of pixels.
    if (!screen || screen->w != w_ || screen->h != h_) {
        d.pixels = -1;
        return d;
    }
    // Cairo requires a flush before its pixels are written directly, and the mark_dirty below
    // before it uses them again.
    cairo_surface_flush(shown_);
    unsigned char* data = cairo_image_surface_get_data(shown_);
    const int stride = cairo_image_surface_get_stride(shown_);
    SDL_ConvertPixels(w_, h_, screen->format->format, screen->pixels, screen->pitch,
                      SDL_PIXELFORMAT_ARGB8888, data, stride);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            data[std::ptrdiff_t(y) * stride + x * 4 + 3] = 0xff;
    cairo_surface_mark_dirty(shown_);
    renderStageToSurface(stage, full_, double(w_) / rt::Stage::kWidth,
                         double(h_) / rt::Stage::kHeight);
    return tvtest::diffPictures(shown_, full_, stage.approximateRects(),
                                double(w_) / rt::Stage::kWidth, double(h_) / rt::Stage::kHeight);
}

bool WindowDiff::writeFailure(const std::string& dir, const std::vector<std::string>& lines) const {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    cairo_surface_t* diff = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
    cairo_surface_flush(shown_);
    cairo_surface_flush(full_);
    const int stride = cairo_image_surface_get_stride(diff);
    const unsigned char* a = cairo_image_surface_get_data(shown_);
    const unsigned char* b = cairo_image_surface_get_data(full_);
    unsigned char* o = cairo_image_surface_get_data(diff);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const auto* pa =
                reinterpret_cast<const std::uint32_t*>(a + std::ptrdiff_t(y) * stride) + x;
            const auto* pb =
                reinterpret_cast<const std::uint32_t*>(b + std::ptrdiff_t(y) * stride) + x;
            auto* po = reinterpret_cast<std::uint32_t*>(o + std::ptrdiff_t(y) * stride) + x;
            // Whole pixels are compared exactly and the stage's approximate rects are not
            // consulted, so red can also appear inside those.
            if (*pa != *pb)
                *po = 0xffff0000u;
            else
                *po = 0xff000000u | ((*pb >> 2) & 0x003f3f3fu);
        }
    cairo_surface_mark_dirty(diff);
    // A directory that could not be created shows up here as a failed write; the first failure
    // skips the remaining pictures, but the script is still attempted.
    bool ok =
        cairo_surface_write_to_png(shown_, (dir + "/window.png").c_str()) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_write_to_png(full_, (dir + "/full.png").c_str()) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_write_to_png(diff, (dir + "/difference.png").c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(diff);
    std::ofstream play(dir + "/repro.play");
    for (const std::string& l : lines)
        play << l << "\n";
    return ok && bool(play);
}

} // namespace drawdiff
