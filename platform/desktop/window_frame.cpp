/*
 * Brings the stage's picture into an SDL window. A draw reads the output size, rebuilds the
 * picture and its SDL counterpart if that size has changed, lets the picture redraw its damaged
 * rects and passes those to one of two outputs. With a renderer they are uploaded to a texture;
 * without one they are blitted to the window's framebuffer from source_, a surface over the
 * picture's own memory.
 */
#include "platform/desktop/window_frame.h"

WindowFrame::~WindowFrame() {
    // Has to run while the renderer still exists, because destroying a renderer frees its textures
    // as well; runWindow ends the loop's scope before it destroys the renderer.
    release();
}

void WindowFrame::release() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    // Goes before the picture, whose pixels it borrows; freeing this surface does not free them.
    if (source_) SDL_FreeSurface(source_);
    source_ = nullptr;
    picture_.reset();
    w_ = h_ = 0;
}

bool WindowFrame::outputSize(int& w, int& h, std::string& error) {
    if (renderer_) {
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) return true;
        error = std::string("cannot read the window size: ") + SDL_GetError();
        return false;
    }
    // SDL makes the framebuffer again after a resize; asking for it is cheap otherwise.
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen) {
        error = std::string("cannot reach the window's framebuffer: ") + SDL_GetError();
        return false;
    }
    w = screen->w;
    h = screen->h;
    return true;
}

bool WindowFrame::fit(rt::Stage& stage, int w, int h, std::string& error) {
    // At an unchanged size the earlier drawing is kept, so that damage alone needs redrawing; a
    // change of one pixel in either direction rebuilds everything.
    if (picture_ && w == w_ && h == h_) return true;
    release();
    picture_ = std::make_unique<StageSurface>(w, h);
    if (!picture_->ok()) {
        error = "cannot create the frame surface: " + picture_->error();
        release();
        return false;
    }
    // Cairo's ARGB32 is a native-endian 32-bit premultiplied ARGB word per pixel, which is
    // SDL's ARGB8888; every pixel is opaque (the stage is black below everything), so no
    // blending is needed on either way out.
    if (renderer_) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture_) {
            error = std::string("cannot create the window texture: ") + SDL_GetError();
            release();
            return false;
        }
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    } else {
        // Shares Cairo's memory and row stride, so what the picture draws later can be blitted
        // without a copy in between.
        source_ = SDL_CreateRGBSurfaceWithFormatFrom(
            cairo_image_surface_get_data(picture_->surface()), w, h, 32,
            cairo_image_surface_get_stride(picture_->surface()), SDL_PIXELFORMAT_ARGB8888);
        if (!source_) {
            error = std::string("cannot wrap the frame for the window: ") + SDL_GetError();
            release();
            return false;
        }
        SDL_SetSurfaceBlendMode(source_, SDL_BLENDMODE_NONE);
    }
    // Recorded once everything has been made. A failure above has gone through release, so the
    // next draw starts again from nothing.
    w_ = w;
    h_ = h;
    stage.markDirty(); // a new picture: nothing of it is drawn yet
    return true;
}

bool WindowFrame::draw(rt::Stage& stage, bool present, std::string& error) {
    int w = 0, h = 0;
    if (!outputSize(w, h, error)) return false;
    if (w <= 0 || h <= 0) return true; // nothing to show in a window without pixels
    if (!fit(stage, w, h, error)) return false;
    std::vector<rt::PixelRect> drawn;
    if (!picture_->update(stage, drawn, error)) return false;
    // With present set the window has lost its pixels, so the frame goes out even when nothing in
    // it changed.
    if (drawn.empty() && !present) return true;
    // Cairo may hold drawing back; the flush completes it in memory before SDL reads the pixels
    // directly.
    cairo_surface_flush(picture_->surface());
    return renderer_ ? showOnRenderer(drawn, error) : showOnSurface(drawn, present, error);
}

bool WindowFrame::showOnSurface(const std::vector<rt::PixelRect>& drawn, bool whole,
                                std::string& error) {
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen || screen->w != w_ || screen->h != h_) {
        // Resized between the size check and now: the next frame fits the new size.
        if (!screen)
            error = std::string("cannot reach the window's framebuffer: ") + SDL_GetError();
        return screen != nullptr;
    }
    std::vector<SDL_Rect> rects;
    if (whole) {
        // source_ covers the full picture, so a single rect restores the window however little was
        // drawn this time.
        rects.push_back({0, 0, w_, h_});
    } else {
        rects.reserve(drawn.size());
        for (const rt::PixelRect& px : drawn)
            rects.push_back({px.x, px.y, px.w, px.h});
    }
    // r is a copy and at a second one, so rects keeps its values for the update call below.
    for (SDL_Rect r : rects) {
        SDL_Rect at = r; // SDL_BlitSurface clips the destination rect in place
        if (SDL_BlitSurface(source_, &r, screen, &at) != 0) {
            error = std::string("cannot copy the frame to the window: ") + SDL_GetError();
            return false;
        }
        uploaded_ += static_cast<long long>(r.w) * r.h;
    }
    // The blits change the framebuffer in memory; this call puts the listed rects on the screen.
    if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0) {
        error = std::string("cannot show the frame: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool WindowFrame::showOnRenderer(const std::vector<rt::PixelRect>& drawn, std::string& error) {
    const unsigned char* data = cairo_image_surface_get_data(picture_->surface());
    const int stride = cairo_image_surface_get_stride(picture_->surface());
    for (const rt::PixelRect& px : drawn) {
        const SDL_Rect r{px.x, px.y, px.w, px.h};
        // Goes px.y rows down and four bytes per pixel across: x 10, y 2 at a stride of 3840 is
        // 7680 + 40 = 7720 bytes in. The cast widens the row product beyond int.
        if (SDL_UpdateTexture(texture_, &r, data + std::ptrdiff_t(px.y) * stride + px.x * 4,
                              stride) != 0) {
            error = std::string("cannot upload the frame: ") + SDL_GetError();
            return false;
        }
        uploaded_ += static_cast<long long>(px.w) * px.h;
    }
    // The back buffer's contents cannot be relied on after a present, so the whole texture is
    // copied each time although just the damage was uploaded. When drawn is empty, this alone
    // repaints the window.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return true;
}
