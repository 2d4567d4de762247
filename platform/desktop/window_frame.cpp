#include "platform/desktop/window_frame.h"

#include <vector>

WindowFrame::~WindowFrame() {
    release();
}

void WindowFrame::release() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    picture_.reset();
    w_ = h_ = 0;
}

bool WindowFrame::fit(rt::Stage& stage, int w, int h, std::string& error) {
    if (texture_ && w == w_ && h == h_) return true;
    release();
    // Cairo's ARGB32 is a native-endian 32-bit premultiplied ARGB word per pixel, which is
    // SDL's ARGB8888; every pixel is opaque (the stage is black below everything), so no
    // blending is needed.
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) {
        error = std::string("cannot create the window texture: ") + SDL_GetError();
        return false;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    picture_ = std::make_unique<StageSurface>(w, h);
    if (!picture_->ok()) {
        error = "cannot create the frame surface: " + picture_->error();
        release();
        return false;
    }
    w_ = w;
    h_ = h;
    stage.markDirty(); // a new picture: nothing of it is drawn yet
    return true;
}

bool WindowFrame::draw(rt::Stage& stage, bool present, std::string& error) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        error = std::string("cannot read the window size: ") + SDL_GetError();
        return false;
    }
    if (w <= 0 || h <= 0) return true; // nothing to show in a window without pixels
    if (!fit(stage, w, h, error)) return false;
    std::vector<rt::PixelRect> drawn;
    if (!picture_->update(stage, drawn, error)) return false;
    if (drawn.empty() && !present) return true;
    const unsigned char* data = cairo_image_surface_get_data(picture_->surface());
    const int stride = cairo_image_surface_get_stride(picture_->surface());
    for (const rt::PixelRect& px : drawn) {
        const SDL_Rect r{px.x, px.y, px.w, px.h};
        SDL_UpdateTexture(texture_, &r, data + std::ptrdiff_t(px.y) * stride + px.x * 4, stride);
        uploaded_ += static_cast<long long>(px.w) * px.h;
    }
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return true;
}
