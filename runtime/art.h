// Drawn content: colours, paints, paths and the shapes a keyframe places.
// Every primitive of the content format (rect, rounded rect, ellipse, polygon, path) is
// turned into a Path at load time, so drawing and hit tests only ever see paths.
#pragma once

#include "geometry.h"

#include <string>
#include <vector>

namespace rt {

/// Components in 0..1, straight (not premultiplied) alpha.
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

struct GradientStop {
    double offset = 0; ///< 0..1 along the gradient
    Color color;
};

/// What fills or strokes a path. Gradient coordinates are in the shape's own units.
struct Paint {
    enum class Kind { None, Solid, Linear, Radial };
    Kind kind = Kind::None;
    Color color;                     ///< Solid
    double x0 = 0, y0 = 0, r0 = 0;   ///< Linear: start point; Radial: inner circle
    double x1 = 0, y1 = 0, r1 = 0;   ///< Linear: end point;   Radial: outer circle
    std::vector<GradientStop> stops; ///< Linear, Radial; sorted by offset

    bool none() const { return kind == Kind::None; }
    static Paint solid(Color c) {
        Paint p;
        p.kind = Kind::Solid;
        p.color = c;
        return p;
    }
};

struct PathOp {
    enum class Kind { Move, Line, Curve, Close };
    Kind kind = Kind::Move;
    Point p[3]; ///< Move/Line: p[0]; Curve (cubic): control p[0], p[1], end p[2]
};

struct Path {
    std::vector<PathOp> ops;

    void moveTo(Point p) { ops.push_back({PathOp::Kind::Move, {p}}); }
    void lineTo(Point p) { ops.push_back({PathOp::Kind::Line, {p}}); }
    void curveTo(Point c1, Point c2, Point e) { ops.push_back({PathOp::Kind::Curve, {c1, c2, e}}); }
    void close() { ops.push_back({PathOp::Kind::Close, {}}); }
    bool empty() const { return ops.empty(); }

    /// Control-point bounds (a safe superset of the curve's bounds).
    Rect bounds() const;
    /// Closed polygons approximating each subpath; curves split until within `tolerance` units.
    std::vector<std::vector<Point>> flatten(double tolerance = 0.5) const;
    /// Non-zero winding point-in-path test on the flattened outline.
    bool contains(Point p) const;
};

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    double size = 16; ///< font size in stage units
    bool bold = false;
    Color color;
    TextAlign align = TextAlign::Left;
};

/// One drawn element. A text shape draws `text` with its first baseline at `textAt`
/// (anchored by the alignment); `box` is its hit/bounds area.
struct Shape {
    Path path;
    Paint fill;
    Paint stroke;
    double strokeWidth = 0;

    bool isText = false;
    std::string text;
    Point textAt;
    TextStyle style;
    Rect box;

    /// Drawn bounds: the path (widened by half the stroke) or the text box.
    Rect bounds() const;
    /// Whether a point in the shape's own units lies on its filled area (or text box).
    bool contains(Point p) const;
};

} // namespace rt
