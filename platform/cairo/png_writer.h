// Drawing the stage into Cairo image surfaces: the desktop window's frame and PNG files.
#pragma once

#include "runtime/stage.h"

#include <cairo.h>

#include <string>

/// Clears `surface` to opaque black and renders the stage on it, stage units scaled by
/// (sx, sy) to surface pixels. Clears the stage's redraw flag. Returns the drawing context's
/// final status (CAIRO_STATUS_SUCCESS unless Cairo failed).
cairo_status_t renderStageToSurface(rt::Stage& stage, cairo_surface_t* surface, double sx,
                                    double sy);

/// Renders the stage into a (960*scale) x (640*scale) PNG at `path`. On failure returns false
/// and, when `error` is given, sets it to one line naming the path and the cause.
bool writeStagePng(rt::Stage& stage, const std::string& path, double scale = 1.0,
                   std::string* error = nullptr);
