// Shapes of the content format: one geometry (rect, ellipse, poly, path, text), paints and an
// optional transform, all turned into a Path (or a text box) here at load.
#include "content_reader.h"
#include "runtime/outline.h"

#include <algorithm>
#include <cmath>

namespace rt::content {

namespace {

// A name added here also needs its own branch in shape(): the last else there takes whatever is
// left as text, and readText dereferences the "text" member without a check.
constexpr std::string_view kGeometries[] = {"rect", "ellipse", "poly", "path", "text"};

Path polyPath(const Json& v, const Where& w) {
    // Six numbers are three points, the fewest that enclose an area.
    const auto& a = array(v, w, 6, 2 * kMaxPolyPoints);
    // The loop reads a[i + 1], so an odd count would run past the end: with 7 numbers the last
    // pass would ask for a[7].
    if (a.size() % 2 != 0) w.fail("expected x, y pairs, got an odd count of numbers");
    Path p;
    for (std::size_t i = 0; i < a.size(); i += 2) {
        Point q{number(a[i], w[i], -kMaxCoord, kMaxCoord),
                number(a[i + 1], w[i + 1], -kMaxCoord, kMaxCoord)};
        // [0,0, 10,0, 0,10] becomes one moveTo and two lineTo; close() supplies the third side.
        if (i == 0)
            p.moveTo(q);
        else
            p.lineTo(q);
    }
    p.close();
    return p;
}

// Moves a gradient along with the geometry it fills; other kinds of paint hold no positions to
// move.
void transformPaint(Paint& p, const Matrix& m) {
    if (p.kind != Paint::Kind::Linear && p.kind != Paint::Kind::Radial) return;
    Point a = m.apply({p.x0, p.y0}), b = m.apply({p.x1, p.y1});
    // A radius is one number, so it grows by the square root of the area scale: a = 2, d = 8 with
    // b = c = 0 gives 4. The absolute value keeps the root real for a mirroring matrix, whose
    // determinant is negative.
    double s = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    p.x0 = a.x, p.y0 = a.y, p.x1 = b.x, p.y1 = b.y, p.r0 *= s, p.r1 *= s;
}

/// Which geometry member a shape has, refusing none or two.
std::string_view geometryOf(const Json& v, const Where& w) {
    // Views one of the literals in kGeometries, not the JSON, so the result does not depend on how
    // long the document lives.
    std::string_view found;
    for (auto g : kGeometries) {
        if (!member(v, g)) continue;
        if (!found.empty())
            (w / g).fail("a shape has one geometry, this one has " + std::string(found) + " and " +
                         std::string(g));
        found = g;
    }
    if (found.empty()) w.fail("no geometry: expected one of rect, ellipse, poly, path, text");
    return found;
}

/// Members beyond the geometry: fill, stroke, transform for all (text is not stroked);
/// radius for rect; at, size, bold, align for text.
void checkMembers(const Json& v, const Where& w, std::string_view geometry) {
    static constexpr std::string_view kTextOnly[] = {"at", "size", "bold", "align"};
    // A second geometry cannot turn up here, since geometryOf has refused it. A new shape member
    // must be allowed both in this loop and in the schema's kShape table.
    for (const auto& item : v.items()) {
        const std::string& key = item.key();
        auto is = [&key](std::string_view k) { return key == k; };
        if (is(geometry) || is("fill") || is("transform")) continue;
        if (is("stroke")) {
            if (geometry == "text") (w / key).fail("text is not stroked; colour it with fill");
            continue;
        }
        if (is("radius")) {
            if (geometry != "rect") (w / key).fail("only a rect takes a radius");
            continue;
        }
        if (std::any_of(std::begin(kTextOnly), std::end(kTextOnly), is)) {
            if (geometry != "text") (w / key).fail("only a text shape takes " + key);
            continue;
        }
        (w / key).fail("unknown member (expected fill, stroke, transform, radius for rect; at, "
                       "size, bold, align for text)");
    }
}

void readText(Shape& s, const Json& v, const Where& w) {
    s.isText = true;
    s.text = string(*member(v, "text"), w / "text", kMaxText);
    if (auto* a = member(v, "at")) {
        auto n = numbers(*a, w / "at", 2, -kMaxCoord, kMaxCoord);
        s.textAt = {n[0], n[1]};
    }
    if (auto* z = member(v, "size")) s.style.size = positive(*z, w / "size", kMaxFontSize);
    if (auto* b = member(v, "bold")) s.style.bold = boolean(*b, w / "bold");
    if (auto* a = member(v, "align")) s.style.align = textAlign(*a, w / "align");
    if (auto* f = member(v, "fill")) { // drawn text takes a plain colour only
        if (!f->is_string()) (w / "fill").fail("text is filled with a colour, not a gradient");
        // The one colour goes to both the text style and the fill, so the two agree.
        s.style.color = color(*f, w / "fill");
        s.fill = Paint::solid(s.style.color);
    }
}

} // namespace

// The order matters: the geometry is found first, the members are checked against it, and the
// reads below then rely on both.
Shape shape(const Json& v, const Where& w) {
    if (!v.is_object()) w.fail("expected a shape object, got " + describe(v));
    std::string_view geometry = geometryOf(v, w);
    checkMembers(v, w, geometry);
    Where gw = w / geometry;
    const Json& g = *member(v, geometry);

    Shape s;
    if (geometry == "rect") {
        auto n = numbers(g, gw, 4, -kMaxCoord, kMaxCoord);
        // numbers() applies one range to all four values, and x and y may be negative, so the
        // sizes need their own check. Zero is accepted.
        if (n[2] < 0 || n[3] < 0) gw.fail("width and height must be >= 0");
        // Stays 0, for square corners, when no radius is given. A rect of 100 by 20 with radius 30
        // ends up with 10.
        double radius = 0;
        if (auto* r = member(v, "radius")) radius = number(*r, w / "radius", 0, kMaxCoord);
        // One radius for all four corners, cut to half the shorter side.
        const double r = std::min({radius, n[2] / 2, n[3] / 2});
        s.path = rectOutline(n[0], n[1], n[2], n[3], r, r);
    } else if (geometry == "ellipse") {
        auto n = numbers(g, gw, 4, -kMaxCoord, kMaxCoord);
        if (n[2] < 0 || n[3] < 0) gw.fail("radii must be >= 0");
        s.path = ellipseOutline(n[0], n[1], n[2], n[3]);
    } else if (geometry == "poly") {
        s.path = polyPath(g, gw);
    } else if (geometry == "path") {
        s.path = parsePath(string(g, gw, kMaxPathChars), gw);
    } else {
        readText(s, v, w);
    }

    // Text is left out because readText has already taken its fill and checkMembers has refused a
    // stroke.
    if (!s.isText) {
        if (auto* f = member(v, "fill")) s.fill = paint(*f, w / "fill");
        if (auto* st = member(v, "stroke")) {
            Where sw = w / "stroke";
            expectObject(*st, sw, Place::Stroke);
            const Json* c = member(*st, "color");
            if (!c) (sw / "color").fail("missing: a stroke needs a color");
            s.stroke = paint(*c, sw / "color");
            // Set only once a stroke is present, as the width for a stroke that gives none.
            s.strokeWidth = 1;
            if (auto* wd = member(*st, "width"))
                s.strokeWidth = number(*wd, sw / "width", 0, kMaxStrokeWidth);
        }
    }

    // Runs after geometry and paints are read because it rewrites their coordinates in place; the
    // matrix itself is not stored in the shape. The stroke width stays as written.
    if (auto* t = member(v, "transform")) {
        Where tw = w / "transform";
        const auto& a = array(*t, tw, 6, 6);
        Matrix m;
        m.a = number(a[0], tw[0], -kMaxScale, kMaxScale);
        m.b = number(a[1], tw[1], -kMaxScale, kMaxScale);
        m.c = number(a[2], tw[2], -kMaxScale, kMaxScale);
        m.d = number(a[3], tw[3], -kMaxScale, kMaxScale);
        m.tx = number(a[4], tw[4], -kMaxCoord, kMaxCoord);
        m.ty = number(a[5], tw[5], -kMaxCoord, kMaxCoord);
        if (s.isText) {
            // Text keeps its font upright: a move and a uniform scale only.
            if (m.b != 0 || m.c != 0 || m.a != m.d || !(m.a > 0))
                tw.fail("text takes only a move and a uniform positive scale [s, 0, 0, s, x, y]");
            // The size was checked on its own before; here it is the product that counts, so size
            // 12 under scale 2 is tested as 24.
            if (s.style.size * m.a > kMaxFontSize) tw.fail("scales the text past the largest size");
            s.textAt = m.apply(s.textAt);
            s.style.size *= m.a;
        } else {
            for (auto& op : s.path.ops)
                for (auto& q : op.p)
                    q = m.apply(q);
            transformPaint(s.fill, m);
            transformPaint(s.stroke, m);
        }
    }
    // Measured last, since a transform may have changed both the position and the size.
    if (s.isText) s.box = textBox(s.text, s.textAt, s.style.size, s.style.align);
    return s;
}

} // namespace rt::content
