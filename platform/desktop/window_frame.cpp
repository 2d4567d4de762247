#include "platform/desktop/window_frame.h"

#include "platform/cairo/png_writer.h"

WindowFrame::~WindowFrame() {
    release();
}

void WindowFrame::release() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (surface_) cairo_surface_destroy(surface_);
    texture_ = nullptr;
    surface_ = nullptr;
    w_ = h_ = 0;
}

bool WindowFrame::fit(int w, int h, std::string& error) {
    if (texture_ && w == w_ && h == h_) return true;
    release();
    // Cairo's ARGB32 is a native-endian 32-bit premultiplied ARGB word per pixel, which is
    // SDL's ARGB8888; every pixel is opaque (the frame starts black), so no blending is needed.
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) {
        error = std::string("cannot create the window texture: ") + SDL_GetError();
        return false;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot create the frame surface: ") +
                cairo_status_to_string(cairo_surface_status(surface_));
        release();
        return false;
    }
    w_ = w;
    h_ = h;
    return true;
}

bool WindowFrame::draw(rt::Stage& stage, std::string& error) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        error = std::string("cannot read the window size: ") + SDL_GetError();
        return false;
    }
    if (w <= 0 || h <= 0) return true; // nothing to show in a window without pixels
    if (!fit(w, h, error)) return false;
    cairo_status_t st = renderStageToSurface(stage, surface_, double(w) / rt::Stage::kWidth,
                                             double(h) / rt::Stage::kHeight);
    if (st != CAIRO_STATUS_SUCCESS) {
        error = std::string("drawing failed: ") + cairo_status_to_string(st);
        return false;
    }
    cairo_surface_flush(surface_);
    SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(surface_),
                      cairo_image_surface_get_stride(surface_));
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return true;
}
