// Damage: the parts of the stage whose pixels changed since they were last drawn, and the
// arithmetic that takes them to whole device pixels.
#pragma once

#include "geometry.h"

#include <vector>

namespace rt {

/// What a platform must draw again. Rects are in stage units, inside the stage, and do not
/// overlap; `all` means the whole stage (and then `rects` is empty). Empty on a still frame.
struct Damage {
    bool all = false;
    std::vector<Rect> rects;

    bool empty() const { return !all && rects.empty(); }
    /// Area in square stage units (the whole stage when `all`).
    double area() const;
};

/// Collects changed rects and keeps them few: overlapping rects merge into their union, more
/// than `maxRects` merge pairwise (the pair whose union grows least first), and once they
/// cover more than `allShare` of the stage the damage becomes `all`.
class DamageAccumulator {
  public:
    DamageAccumulator(int maxRects, double allShare) : maxRects_(maxRects), allShare_(allShare) {}

    /// Adds a rect in stage units, widened by one unit for antialiasing and clipped to the
    /// stage; empty, non-finite or off-stage parts add nothing.
    void add(const Rect& r);
    void addAll() { all_ = true, rects_.clear(); }
    bool empty() const { return !all_ && rects_.empty(); }
    /// Hands out what was collected and starts empty again.
    Damage take();
    /// Forgets what was collected.
    void clear() { all_ = false, rects_.clear(); }

  private:
    void merge();
    int maxRects_;
    double allShare_;
    bool all_ = false;
    std::vector<Rect> rects_;
};

/// A rect of whole device pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

/// The device pixels a stage rect touches when stage units are scaled by (sx, sy), clipped to
/// a target of maxW x maxH pixels.
PixelRect toPixels(const Rect& stageRect, double sx, double sy, int maxW, int maxH);
/// The stage rect that covers exactly those pixels: clipping a painter to it at the scale
/// (sx, sy) is a clip on whole pixels, so nothing is blended at its edges.
Rect toStage(const PixelRect& px, double sx, double sy);

} // namespace rt
