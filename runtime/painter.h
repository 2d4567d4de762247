// The drawing backend interface. Cairo implements it on desktop and headless, Canvas2D on the
// web. The runtime draws the display tree through it and never sees a pixel.
#pragma once

#include "art.h"

#include <string>

namespace rt {

class Painter {
public:
    virtual ~Painter() = default;

    /// Push/pop the transform, the alpha and the clip together.
    virtual void save() = 0;
    virtual void restore() = 0;
    /// Concatenate `m` onto the current transform (m applies first).
    virtual void transform(const Matrix& m) = 0;
    /// Multiply the current alpha by `alpha` (0..1); applies to each later fill, stroke and text.
    virtual void multiplyAlpha(double alpha) = 0;
    virtual void fillPath(const Path& path, const Paint& paint) = 0;
    virtual void strokePath(const Path& path, const Paint& paint, double width) = 0;
    /// One or more lines ('\n'), first baseline at `at`, anchored there by the alignment;
    /// lines are 1.25 * size apart. The font is DejaVu Sans (Bold when style.bold).
    virtual void fillText(const std::string& utf8, Point at, const TextStyle& style) = 0;
    /// Intersect the clip with a rect in current units.
    virtual void clipRect(const Rect& r) = 0;
};

} // namespace rt
