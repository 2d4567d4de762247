// The window's pixels: a Cairo image surface the stage draws into, copied to a streaming
// SDL texture at the renderer's output size and presented.
#pragma once

#include "runtime/stage.h"

#include <SDL.h>
#include <cairo.h>

#include <string>

class WindowFrame {
  public:
    explicit WindowFrame(SDL_Renderer* renderer) : renderer_(renderer) {}
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;
    ~WindowFrame();

    /// Draw the stage fitted exactly to the output (each axis scaled on its own) and present
    /// it. Rebuilds the texture and surface when the output size changed. False, with the
    /// cause in `error`, when SDL or Cairo failed.
    bool draw(rt::Stage& stage, std::string& error);

  private:
    bool fit(int w, int h, std::string& error);
    void release();

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    cairo_surface_t* surface_ = nullptr;
    int w_ = 0, h_ = 0; ///< output pixels the texture and surface were made for
};
