// The window's pixels: a persistent picture of the stage that takes only the damage each frame,
// then shows what was drawn in one of two ways:
// - through the window's own framebuffer (SDL's window surface): the damaged rects are copied
//   into it and only those rects are sent to the screen. This is the usual way where the video
//   driver has a framebuffer of its own (X11, Windows): nothing is composited on a still frame,
//   and a small change costs a small copy.
// - through a renderer: the rects are uploaded to a streaming texture at the renderer's output
//   size and the whole texture is presented. Used where there is no window framebuffer, or
//   when a renderer was asked for (SDL_RENDER_DRIVER).
#pragma once

#include "platform/cairo/stage_surface.h"
#include "runtime/stage.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

class WindowFrame {
  public:
    /// Shows through the window's framebuffer when `renderer` is null, else through it.
    WindowFrame(SDL_Window* window, SDL_Renderer* renderer)
        : window_(window), renderer_(renderer) {}
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;
    ~WindowFrame();

    /// Draws the stage's damage, fitted exactly to the output (each axis scaled on its own),
    /// and shows it when anything was drawn or `present` asks for it (the window lost its
    /// pixels: then all of the picture is shown). A new output size draws everything afresh.
    /// False, with the cause in `error`, when SDL or Cairo failed.
    bool draw(rt::Stage& stage, bool present, std::string& error);
    /// Pixels sent on to the window (texture or framebuffer) since the frame was made.
    long long pixelsUploaded() const { return uploaded_; }

  private:
    bool outputSize(int& w, int& h, std::string& error);
    bool fit(rt::Stage& stage, int w, int h, std::string& error);
    bool showOnSurface(const std::vector<rt::PixelRect>& drawn, bool whole, std::string& error);
    bool showOnRenderer(const std::vector<rt::PixelRect>& drawn, std::string& error);
    void release();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr; ///< renderer output only
    SDL_Surface* source_ =
        nullptr; ///< framebuffer output only: the picture's pixels as SDL sees them
    std::unique_ptr<StageSurface> picture_;
    int w_ = 0, h_ = 0; ///< output pixels the picture was made for
    long long uploaded_ = 0;
};
