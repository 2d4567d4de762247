// rt::Painter onto a canvas 2D context, matching CairoPainter: non-zero fills, strokes with
// round joins and caps, linear and radial gradients padded at their ends, alpha as
// globalAlpha, DejaVu Sans (sans-serif where the device lacks it) with lines 1.25 * size apart.
#pragma once

#include "runtime/painter.h"

#include <string>
#include <vector>

/// Records one frame's drawing as a flat list of numbers and hands it to the page in one call
/// (flush), which replays it on the target canvas. Bad values are dropped here, before the
/// canvas sees them, with CairoPainter's rules: a non-invertible or non-finite transform hides
/// everything until the matching restore(), paths with non-finite points are skipped, an
/// unmatched restore() is ignored. The page replays a frame between a save and a restore of
/// its own, so no transform, alpha or clip of one frame reaches the next.
///
/// The painter keeps no pixels of its own (no caches): the runtime draws a partial frame
/// directly onto the pixels the canvas kept, under clipRegion. A canvas rasterises a path that
/// crosses its clip's edge differently from the same path without the clip (it cuts the path's
/// edges at the clip first: tens of levels apart, all along the path), so what is drawn under
/// a region goes to a scratch canvas of the target's size, without the region, and the
/// region's pixels are copied onto the target when the save around the region is restored.
class CanvasPainter : public rt::Painter {
  public:
    enum class Target {
        Screen = 0, ///< the page's canvas
        Shot = 1,   ///< the 960x640 shot canvas
        Whole = 2,  ///< an off-page canvas of the screen's backing size (the test hook's)
    };
    enum class Start {
        Clear, ///< the target is cleared to opaque black first
        Keep,  ///< the target keeps its pixels: only what is drawn changes
    };

    /// Starts a frame on a target of width x height device pixels: stage units are scaled by
    /// (sx, sy) to them.
    CanvasPainter(Target target, int width, int height, double sx, double sy,
                  Start start = Start::Clear);
    /// Draws what was recorded and closes every save() left open.
    void flush();

    void save() override;
    void restore() override;
    void transform(const rt::Matrix& m) override;
    void multiplyAlpha(double alpha) override;
    void fillPath(const rt::Path& path, const rt::Paint& paint) override;
    void strokePath(const rt::Path& path, const rt::Paint& paint, double width) override;
    void fillText(const std::string& utf8, rt::Point at, const rt::TextStyle& style) override;
    void clipRect(const rt::Rect& r) override;
    /// Under a transform that only scales and moves, the region goes to the page in whole
    /// device pixels (the rect's corners rounded to the nearest) and is drawn apart (above); a
    /// region over the whole target clips nothing, as the target's own edges do the same. A
    /// region under a clipRect or inside another region, or under any other transform, is a
    /// plain clip.
    void clipRegion(const rt::Rect& r) override;

  private:
    struct State {
        double alpha = 1;     ///< product of multiplyAlpha() factors, 0..1
        bool hidden = false;  ///< a degenerate transform: nothing draws at this level
        rt::Matrix matrix;    ///< current units -> the target's device pixels
        bool clipped = false; ///< a clipRect or a clipRegion is in force
    };
    bool canDraw() const { return !state_.hidden && state_.alpha > 0; }
    void op(double code) { cmds_.push_back(code); }
    bool pushPath(const rt::Path& path);
    bool pushPaint(const rt::Paint& paint);

    Target target_;
    int width_, height_; ///< the target's pixels
    std::vector<double> cmds_;
    std::string texts_;            ///< NUL-terminated UTF-8 strings, back to back
    std::vector<int> textOffsets_; ///< byte offset of each string in texts_
    State state_;
    std::vector<State> stack_;
};
