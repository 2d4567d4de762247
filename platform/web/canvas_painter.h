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
/// unmatched restore() is ignored.
class CanvasPainter : public rt::Painter {
  public:
    enum class Target { Screen = 0, Shot = 1 }; ///< the page's canvas, or the 960x640 shot canvas

    /// Starts a frame: the target is cleared to opaque black and stage units are scaled by
    /// (sx, sy) to its pixels.
    CanvasPainter(Target target, double sx, double sy);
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

  private:
    struct State {
        double alpha = 1;    ///< product of multiplyAlpha() factors, 0..1
        bool hidden = false; ///< a degenerate transform: nothing draws at this level
    };
    bool canDraw() const { return !state_.hidden && state_.alpha > 0; }
    void op(double code) { cmds_.push_back(code); }
    bool pushPath(const rt::Path& path);
    bool pushPaint(const rt::Paint& paint);

    Target target_;
    std::vector<double> cmds_;
    std::string texts_;            ///< NUL-terminated UTF-8 strings, back to back
    std::vector<int> textOffsets_; ///< byte offset of each string in texts_
    State state_;
    std::vector<State> stack_;
};
