// The window's pixels: a persistent picture of the stage that takes only the damage each frame,
// copied rect by rect to a streaming SDL texture at the renderer's output size and presented.
#pragma once

#include "platform/cairo/stage_surface.h"
#include "runtime/stage.h"

#include <SDL.h>

#include <memory>
#include <string>

class WindowFrame {
  public:
    explicit WindowFrame(SDL_Renderer* renderer) : renderer_(renderer) {}
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;
    ~WindowFrame();

    /// Draws the stage's damage, fitted exactly to the output (each axis scaled on its own),
    /// and presents when anything was drawn or `present` asks for it (the window lost its
    /// pixels). A new output size draws everything afresh. False, with the cause in `error`,
    /// when SDL or Cairo failed.
    bool draw(rt::Stage& stage, bool present, std::string& error);
    /// Pixels copied to the texture since the frame was made (what the damage cost).
    long long pixelsUploaded() const { return uploaded_; }

  private:
    bool fit(rt::Stage& stage, int w, int h, std::string& error);
    void release();

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<StageSurface> picture_;
    int w_ = 0, h_ = 0; ///< output pixels the texture and picture were made for
    long long uploaded_ = 0;
};
