// The desktop window's picture against a full redraw: a window on SDL's dummy video driver
// draws the stage as the real one does (WindowFrame: the kept picture and its caches, the
// damaged rects copied into the window's framebuffer), and what the framebuffer holds is
// compared, pixel for pixel, with the whole tree drawn afresh over black.
#pragma once

#include "platform/desktop/window_frame.h"
#include "runtime/stage.h"
#include "tests/cairo/picture_diff.h"

#include <SDL.h>
#include <cairo.h>

#include <string>
#include <vector>

namespace drawdiff {

class WindowDiff {
  public:
    /// A w x h window (SDL's video is started on the dummy driver if it is not running).
    WindowDiff(int w, int h);
    WindowDiff(const WindowDiff&) = delete;
    WindowDiff& operator=(const WindowDiff&) = delete;
    ~WindowDiff();

    /// False (the cause in error()) when SDL could not make the window.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    /// One frame of the window: the damage drawn and shown. False when drawing failed.
    bool draw(rt::Stage& stage);
    /// What the window shows now against a full redraw of the stage, made now; the pictures
    /// are kept for writeFailure().
    tvtest::PictureDiff compare(rt::Stage& stage);
    /// Writes DIR/window.png, DIR/full.png, DIR/difference.png (each differing pixel red, the
    /// rest the full redraw darkened) and DIR/repro.play (the lines); false when one cannot
    /// be written.
    bool writeFailure(const std::string& dir, const std::vector<std::string>& lines) const;

    long long pixelsSent() const { return frame_ ? frame_->pixelsUploaded() : 0; }

  private:
    int w_, h_;
    bool startedVideo_ = false;
    SDL_Window* window_ = nullptr;
    WindowFrame* frame_ = nullptr;
    bool first_ = true;
    cairo_surface_t* shown_ = nullptr; ///< the window's pixels at the last compare
    cairo_surface_t* full_ = nullptr;  ///< the full redraw at the last compare
    std::string error_;
};

} // namespace drawdiff
