// The content format's shapes as the editor round trip compares them: what each draws, in one
// canonical JSON form, so that a shape that came back from an SVG file unchanged compares
// equal to the shape it was exported from, whatever spelling the content file used for it.
#pragma once

#include "runtime/art.h"
#include "runtime/json_text.h"
#include "svg/svg_color.h"
#include "svg/svg_syntax.h"

#include <string>

namespace svg {

using rt::Json;

/// The shape's `transform` (identity when it has none).
Matrix shapeTransform(const Json& shape);
/// The outline a non-text shape draws, in its class's units (its transform applied), built as
/// the loader builds it.
rt::Path shapeOutline(const Json& shape);
/// A paint (a colour or a gradient object) with its gradient moved by `m` as the loader moves
/// it: points mapped, radii scaled by sqrt|det|.
Json movedPaint(const Json& paint, const Matrix& m);
/// What the shape draws: {"d": outline} or the text's {"text", "at", "size", "bold", "align"},
/// with "fill" and "stroke" ({"color", "width"}) when it has them: colours as "#rrggbbaa",
/// gradients moved by the transform with their stops sorted (stable), every default filled in.
Json canonicalShape(const Json& shape);
/// A colour of the content format ("#rgb", "#rrggbb", "#rrggbbaa").
Rgba contentRgba(const std::string& text);
/// Path ops as the content format writes them: "M x y L x y C x1 y1 x2 y2 x y Z".
std::string contentPathData(const rt::Path& path);
/// The value as the content format would hold it: whole numbers as JSON integers.
Json number(double v);

} // namespace svg
