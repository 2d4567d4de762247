// The small grammars inside SVG attributes that the clip library's editor round trip reads:
// numbers, lengths, transform lists and path data. Each takes any text and either returns what
// it read or throws SyntaxError with a short phrase (the caller names the element).
#pragma once

#include "runtime/art.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace svg {

/// What one attribute's text could not be read as; what() is a short phrase.
class SyntaxError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// An affine map x' = a x + c y + e, y' = b x + d y + f (SVG's matrix(a b c d e f)).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    rt::Point apply(rt::Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    /// This map after `inner`: (this * inner)(p) = this(inner(p)).
    Matrix operator*(const Matrix& inner) const;
    double det() const { return a * d - b * c; }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
    /// A rotation and a uniform scale (maybe mirrored): circles stay circles.
    bool isSimilarity(double tolerance = 1e-9) const;
    /// Throws SyntaxError when the map is singular.
    Matrix inverse() const;
    /// translate(x, y) rotate(deg) scale(sx, sy): a placed clip's transform.
    static Matrix placement(double x, double y, double sx, double sy, double rotationDeg);
};

/// One SVG number (sign, digits, fraction, exponent), the whole text but for spaces.
double parseNumber(std::string_view text);
/// A length in user units: a number, optionally followed by "px". Other units are refused.
double parseLength(std::string_view text);
/// Numbers separated by spaces and commas (a polygon's points, a text's x list).
std::vector<double> parseNumberList(std::string_view text);
/// A transform list: matrix, translate, scale, rotate (with its optional centre), skewX,
/// skewY, separated by spaces or commas. The empty text is the identity.
Matrix parseTransform(std::string_view text);
/// Path data in all of SVG's forms (absolute and relative M L H V C S Q T A Z, numbers and
/// arc flags run together as SVG allows) into moves, lines, cubics and closes in absolute
/// coordinates: quadratics become the equal cubics, arcs cubics of at most a quarter turn.
/// Anything else is refused.
rt::Path parsePathData(std::string_view d);
/// A computed coordinate as a person would have written it: 15 significant digits, so that
/// 12 + 1.338 reads 13.338 and not 13.338000000000001.
double tidy(double v);
/// A number as the shortest text that reads back as the same double ("12.5", "-3", "1e-07").
std::string formatNumber(double v);

} // namespace svg
