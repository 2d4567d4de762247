// A picture of the stage that persists between frames: each frame draws only the damage.
#pragma once

#include "platform/cairo/cairo_caches.h"
#include "runtime/damage.h"
#include "runtime/stage.h"

#include <cairo.h>

#include <string>
#include <vector>

/// An ARGB32 image of w x h pixels showing the stage fitted exactly (stage units scaled by
/// w / 960 and h / 640), with the caches drawn for it. Every pixel is opaque once drawn.
/// Without `keepCaches` the painter keeps no pixels: the damage is painted directly.
class StageSurface {
  public:
    StageSurface(int w, int h, bool keepCaches = true);
    StageSurface(const StageSurface&) = delete;
    StageSurface& operator=(const StageSurface&) = delete;
    ~StageSurface();

    /// False when Cairo could not make the image (see error()).
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return w_; }
    int height() const { return h_; }
    CairoCaches& caches() { return caches_; }

    /// Takes the stage's damage and draws it, through the caches (the first time: everything).
    /// Returns the pixel rects drawn (none when nothing changed); false, with the cause in
    /// `error`, when Cairo failed.
    bool update(rt::Stage& stage, std::vector<rt::PixelRect>& drawn, std::string& error);

  private:
    int w_, h_;
    cairo_surface_t* surface_ = nullptr;
    CairoCaches caches_;
    bool fresh_ = true; ///< the first update draws everything
    std::string error_;
};
