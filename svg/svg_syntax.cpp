/*
 * Turns SVG attribute text into numbers, matrices and paths, and supplies the matrix arithmetic
 * and number formatting around them. Each parser runs a forward-moving scanner over a view of the
 * caller's text, and input it cannot read ends in a SyntaxError, so no partial result is returned.
 * Path parsing carries a current point and the previous command from segment to segment, because
 * relative coordinates and smooth curves depend on them. Arcs and quadratics are converted to
 * cubics along the way. Coordinates computed by addition or by the arc conversion are mostly
 * passed through tidy(), so rounding noise does not reach the output.
 */
#include "svg/svg_syntax.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace svg {

// Rounds by printing and reading back. Both calls follow the same C locale, so the decimal mark
// written is the one read. Infinities and NaN are returned untouched.
double tidy(double v) {
    if (!std::isfinite(v)) return v;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return std::strtod(buf, nullptr);
}

// The right operand acts first, so its offset passes through this map's linear part before this
// map's own offset is added. With scale(2) * translate(5, 0), e becomes 2 * 5 + 0 = 10.
Matrix Matrix::operator*(const Matrix& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b,     a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
}

bool Matrix::isSimilarity(double tolerance) const {
    // The tolerance is relative to the largest linear coefficient, so tiny and huge scales are
    // judged alike; e and f play no part. scale(2, 3) fails because |a - d| = 1 far exceeds 3e-9,
    // while scale(2, -2) passes as a mirror.
    const double scale = std::max({std::abs(a), std::abs(b), std::abs(c), std::abs(d), 1e-300});
    const double t = tolerance * scale;
    const bool turn = std::abs(a - d) <= t && std::abs(b + c) <= t;   // rotation and scale
    const bool mirror = std::abs(a + d) <= t && std::abs(b - c) <= t; // with a reflection
    return turn || mirror;
}

Matrix Matrix::inverse() const {
    const double k = det();
    // Written as a negated comparison so that a NaN determinant is refused too; `abs(k) <= 1e-300`
    // would let it through.
    if (!(std::abs(k) > 1e-300) || !std::isfinite(k))
        throw SyntaxError("a transform that flattens");
    // The last two terms are the original offset sent backwards through the inverted linear part.
    // For a = d = 2 and e = 10, k is 4 and the new e is -20 / 4 = -5, so x' = 2x + 10 is undone by
    // 0.5x - 5.
    return {d / k, -b / k, -c / k, a / k, (c * f - d * e) / k, (b * e - a * f) / k};
}

Matrix Matrix::placement(double x, double y, double sx, double sy, double rotationDeg) {
    const double r = rotationDeg * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
    // The scale multiplies the columns of the rotation, which makes it act before the turn; x and
    // y are added last and so are neither scaled nor turned.
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

namespace {

// Plain comparisons keep this independent of the locale and well defined for negative chars, such
// as UTF-8 bytes, where std::isspace would not be.
bool isSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f';
}
bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

/// Reads numbers and separators from one attribute's text.
struct Scanner {
    // Only a view: the text must outlive the scanner. Some parsers also read and advance `i`
    // directly, so it has to remain an index into the same text they were given.
    std::string_view s;
    std::size_t i = 0;

    void skipSpaces() {
        while (i < s.size() && isSpace(s[i]))
            ++i;
    }
    /// Spaces with at most one comma among them.
    void skipSeparator() {
        skipSpaces();
        if (i < s.size() && s[i] == ',') {
            ++i;
            skipSpaces();
        }
    }
    bool atEnd() {
        skipSpaces();
        return i >= s.size();
    }
    bool startsNumber() {
        skipSpaces();
        if (i >= s.size()) return false;
        char ch = s[i];
        return isDigit(ch) || ch == '-' || ch == '+' || ch == '.';
    }
    // Finds the extent of the number by hand first, then converts exactly that range. Scanning
    // stops at the first character that cannot continue the number, so "10-5" reads as 10 then -5,
    // and "1.5.5" as 1.5 then .5, which path data relies on.
    double number() {
        skipSpaces();
        const std::size_t start = i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        // Counts digits on both sides of the point together, so ".5" and "5." are accepted while
        // "-" or "." alone is refused.
        std::size_t digits = 0;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
        if (i < s.size() && s[i] == '.') {
            ++i;
            while (i < s.size() && isDigit(s[i]))
                ++i, ++digits;
        }
        if (digits == 0)
            throw SyntaxError(i < s.size() ? std::string("'") + s[i] + "' where a number belongs"
                                           : "a number missing at the end");
        if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
            std::size_t save = i++;
            if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
            if (i < s.size() && isDigit(s[i])) {
                while (i < s.size() && isDigit(s[i]))
                    ++i;
            } else {
                i = save; // an 'e' that starts no exponent (e.g. "em") is not part of it
            }
        }
        // from_chars does not accept a leading plus, so it is stepped over. Indexing s[start] is
        // valid here because at least one digit has been found.
        std::size_t from = start + (s[start] == '+' ? 1 : 0);
        double v = 0;
        auto [end, ec] = std::from_chars(s.data() + from, s.data() + i, v);
        if (ec != std::errc() || end != s.data() + i || !std::isfinite(v))
            throw SyntaxError("the number '" + std::string(s.substr(start, i - start)) +
                              "' is out of range");
        return v;
    }
};

} // namespace

double parseNumber(std::string_view text) {
    Scanner sc{text};
    double v = sc.number();
    if (!sc.atEnd()) throw SyntaxError("'" + std::string(text) + "' is not a number");
    return v;
}

// The unit is compared exactly, in lower case, after optional spaces: "12 px" gives 12, while
// "12em" and "50%" are refused.
double parseLength(std::string_view text) {
    Scanner sc{text};
    double v = sc.number();
    sc.skipSpaces();
    std::string_view rest = text.substr(sc.i);
    while (!rest.empty() && isSpace(rest.back()))
        rest.remove_suffix(1);
    if (!rest.empty() && rest != "px")
        throw SyntaxError("the length '" + std::string(text) + "' is not in user units");
    return v;
}

std::vector<double> parseNumberList(std::string_view text) {
    std::vector<double> out;
    Scanner sc{text};
    // Each round consumes a number or throws, so the loop ends. A trailing comma is accepted, but
    // in "1,,2" the second comma meets number() and is refused. Blank text gives an empty list.
    while (!sc.atEnd()) {
        out.push_back(sc.number());
        sc.skipSeparator();
    }
    return out;
}

Matrix parseTransform(std::string_view text) {
    Matrix m;
    Scanner sc{text};
    while (!sc.atEnd()) {
        std::size_t start = sc.i;
        while (sc.i < text.size() && ((text[sc.i] >= 'a' && text[sc.i] <= 'z') ||
                                      (text[sc.i] >= 'A' && text[sc.i] <= 'Z')))
            ++sc.i;
        std::string_view name = text.substr(start, sc.i - start);
        sc.skipSpaces();
        if (name.empty() || sc.i >= text.size() || text[sc.i] != '(')
            throw SyntaxError("a transform that is not a list of name(numbers)");
        ++sc.i;
        std::array<double, 6> v{};
        std::size_t n = 0;
        while (true) {
            sc.skipSpaces();
            if (sc.i < text.size() && text[sc.i] == ')') break;
            // Tested before the store, so a seventh number throws and never writes past the array.
            if (n == v.size()) throw SyntaxError("too many numbers in " + std::string(name) + "()");
            v[n++] = sc.number();
            sc.skipSeparator();
        }
        ++sc.i;
        Matrix t;
        // Checks the count of numbers actually given, since unused slots of `v` are zero and would
        // otherwise pass for real arguments.
        auto want = [&](std::initializer_list<std::size_t> counts) {
            for (std::size_t c : counts)
                if (n == c) return;
            throw SyntaxError(std::string(name) + "() with " + std::to_string(n) + " numbers");
        };
        const double rad = M_PI / 180.0;
        if (name == "matrix") {
            want({6});
            t = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "translate") {
            want({1, 2});
            t.e = v[0];
            t.f = n == 2 ? v[1] : 0;
        } else if (name == "scale") {
            want({1, 2});
            t.a = v[0];
            // A single factor applies to both axes, unlike translate, whose missing second number
            // means 0.
            t.d = n == 2 ? v[1] : v[0];
        } else if (name == "rotate") {
            want({1, 3});
            // The same sine and cosine as a placed clip's rotation, so that rotate(r) reads
            // back as exactly the transform the runtime gives a child turned by r.
            t = Matrix::placement(0, 0, 1, 1, v[0]);
            // Moves the centre to the origin, turns, and moves it back. For rotate(90, 10, 0) the
            // point (20, 0) goes to (10, 0), then (0, 10), then (10, 10).
            if (n == 3) t = Matrix{1, 0, 0, 1, v[1], v[2]} * t * Matrix{1, 0, 0, 1, -v[1], -v[2]};
        } else if (name == "skewX") {
            want({1});
            t.c = std::tan(v[0] * rad);
        } else if (name == "skewY") {
            want({1});
            t.b = std::tan(v[0] * rad);
        } else {
            throw SyntaxError("the transform " + std::string(name) + "()");
        }
        // Appending on the right makes the last transform in the list act first: "translate(10)
        // scale(2)" sends x = 3 to 6 and then to 16.
        m = m * t;
        sc.skipSeparator();
    }
    return m;
}

namespace {

/// An elliptical arc from `from` to `to` as cubics of at most a quarter turn each (the
/// endpoint-to-centre conversion of SVG's implementation notes).
void arcTo(rt::Path& path, rt::Point from, double rx, double ry, double phiDeg, bool large,
           bool sweep, rt::Point to) {
    // Coinciding ends draw nothing. Returning here also keeps `den` below from being zero.
    if (from.x == to.x && from.y == to.y) return;
    rx = std::abs(rx), ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    const double phi = phiDeg * M_PI / 180, cs = std::cos(phi), sn = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes, where the centre can be solved for
    // without the tilt.
    const double hx = (from.x - to.x) / 2, hy = (from.y - to.y) / 2;
    const double x1 = cs * hx + sn * hy, y1 = -sn * hx + cs * hy;
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    // Above 1, the radii are too short to span the chord, so both grow by the same factor until
    // they just reach. Ends 10 apart with radii 3 give lambda 25/9, a factor of 5/3 and radii of
    // 5.
    if (lambda > 1) rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Two ellipses pass through both ends; the sign picks the centre that suits the flags. The
    // clamp at zero absorbs a slightly negative numerator left by rounding after the radii were
    // enlarged.
    const double coef = (large != sweep ? 1 : -1) * std::sqrt(std::max(0.0, num / den));
    const double cx1 = coef * rx * y1 / ry, cy1 = -coef * ry * x1 / rx;
    const double cx = cs * cx1 - sn * cy1 + (from.x + to.x) / 2,
                 cy = sn * cx1 + cs * cy1 + (from.y + to.y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double a0 = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double delta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    // atan2 gives the shorter way round, within half a turn. Adding or taking off a full turn
    // makes the sign agree with the sweep flag: positive when set, negative when not.
    if (!sweep && delta > 0) delta -= 2 * M_PI;
    if (sweep && delta < 0) delta += 2 * M_PI;
    // The small slack stops rounding noise from splitting an exact quarter turn in two; a half
    // turn gives two pieces.
    const int n = std::max(1, int(std::ceil(std::abs(delta) / (M_PI / 2) - 1e-9)));
    // `t` is the control handle's length on the unit circle that makes a cubic follow an arc of
    // `step`, about 0.5523 for a quarter turn. It takes the sign of `step`, so the handles point
    // the right way in either direction.
    const double step = delta / n, t = 4.0 / 3.0 * std::tan(step / 4);
    auto map = [&](double ux, double uy) -> rt::Point {
        return {tidy(cx + rx * cs * ux - ry * sn * uy), tidy(cy + rx * sn * ux + ry * cs * uy)};
    };
    for (int k = 0; k < n; ++k) {
        const double a = a0 + step * k, b = a + step;
        rt::Point c1 = map(std::cos(a) - t * std::sin(a), std::sin(a) + t * std::cos(a));
        rt::Point c2 = map(std::cos(b) + t * std::sin(b), std::sin(b) - t * std::cos(b));
        // The last piece ends on `to` itself, not on a computed point, so rounding cannot open a
        // gap before the next segment.
        path.curveTo(c1, c2, k + 1 == n ? to : map(std::cos(b), std::sin(b)));
    }
}

} // namespace

rt::Path parsePathData(std::string_view d) {
    rt::Path path;
    Scanner sc{d};
    // `lastCubic` and `lastQuad` mean something only while `prev` names a command of their own
    // family; the S and T cases check that before using them.
    rt::Point cur{0, 0}, start{0, 0}, lastCubic{0, 0}, lastQuad{0, 0};
    char prev = 0, cmd = 0;
    bool open = false; // a subpath was started by a move
    auto needOpen = [&] {
        if (!open) throw SyntaxError("path data that draws before its first move (M)");
    };
    while (!sc.atEnd()) {
        char ch = d[sc.i];
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
            cmd = ch;
            // When no letter follows, the previous command stays in force, so "L 1 1 2 2" draws
            // two lines. A close takes no numbers and cannot be repeated this way.
            ++sc.i;
        } else if (!cmd || cmd == 'Z' || cmd == 'z') {
            throw SyntaxError(cmd ? "numbers after a close (Z)"
                                  : "path data that does not start with a move (M)");
        }
        const bool rel = cmd >= 'a' && cmd <= 'z';
        const char up = rel ? char(cmd - 32) : cmd;
        // `cur` must not change until a command has read all its points: every relative point of
        // one curve is measured from the segment's start, not from the point before it.
        auto pt = [&] {
            double x = sc.number();
            sc.skipSeparator();
            double y = sc.number();
            sc.skipSeparator();
            return rel ? rt::Point{tidy(cur.x + x), tidy(cur.y + y)} : rt::Point{x, y};
        };
        switch (up) {
        case 'M': {
            cur = pt();
            start = cur;
            path.moveTo(cur);
            open = true;
            // Further pairs after a move are lines, as in SVG.
            cmd = rel ? 'l' : 'L';
            break;
        }
        case 'L':
            needOpen();
            cur = pt();
            path.lineTo(cur);
            break;
        case 'H': {
            needOpen();
            double x = sc.number();
            sc.skipSeparator();
            cur.x = rel ? tidy(cur.x + x) : x;
            path.lineTo(cur);
            break;
        }
        case 'V': {
            needOpen();
            double y = sc.number();
            sc.skipSeparator();
            cur.y = rel ? tidy(cur.y + y) : y;
            path.lineTo(cur);
            break;
        }
        case 'C': {
            needOpen();
            rt::Point c1 = pt(), c2 = pt(), e = pt();
            path.curveTo(c1, c2, e);
            lastCubic = c2;
            cur = e;
            break;
        }
        case 'S': {
            needOpen();
            // Mirrors the previous curve's second control about the current point, so the join
            // stays smooth: from (10, 0) with the last control at (8, 3), the new one is (12, -3).
            // After any other command the control is the current point.
            rt::Point c1 = (prev == 'C' || prev == 'S')
                               ? rt::Point{2 * cur.x - lastCubic.x, 2 * cur.y - lastCubic.y}
                               : cur;
            rt::Point c2 = pt(), e = pt();
            path.curveTo(c1, c2, e);
            lastCubic = c2;
            cur = e;
            break;
        }
        case 'Q':
        case 'T': {
            needOpen();
            rt::Point q = up == 'Q' ? pt()
                          : (prev == 'Q' || prev == 'T')
                              ? rt::Point{2 * cur.x - lastQuad.x, 2 * cur.y - lastQuad.y}
                              : cur;
            rt::Point e = pt();
            // The equal cubic: controls two thirds of the way from each end to the quadratic's.
            path.curveTo({cur.x + 2.0 / 3 * (q.x - cur.x), cur.y + 2.0 / 3 * (q.y - cur.y)},
                         {e.x + 2.0 / 3 * (q.x - e.x), e.y + 2.0 / 3 * (q.y - e.y)}, e);
            // Stored for T as well, so a run of T commands keeps reflecting the control derived
            // for the one before.
            lastQuad = q;
            cur = e;
            break;
        }
        case 'Z':
            needOpen();
            path.close();
            // Drawing resumes from the subpath's start: after "M 10 10 h 5 z", a relative "m 1 0"
            // lands on (11, 10).
            cur = start;
            sc.skipSeparator();
            break;
        case 'A': {
            needOpen();
            double rx = sc.number();
            sc.skipSeparator();
            double ry = sc.number();
            sc.skipSeparator();
            double phi = sc.number();
            sc.skipSeparator();
            // Reads exactly one character, since flags may be run together with what follows:
            // "0110 5" is flags 0 and 1, then the point (10, 5). Reading them through number()
            // would swallow all four digits.
            auto flag = [&] {
                sc.skipSpaces();
                if (sc.i >= d.size() || (d[sc.i] != '0' && d[sc.i] != '1'))
                    throw SyntaxError("an arc whose flags are not 0 or 1");
                bool f = d[sc.i++] == '1';
                sc.skipSeparator();
                return f;
            };
            bool large = flag(), sweep = flag();
            rt::Point e = pt();
            arcTo(path, cur, rx, ry, phi, large, sweep, e);
            cur = e;
            break;
        }
        default:
            throw SyntaxError(std::string("the path command '") + cmd + "'");
        }
        // Holds the upper-case form, so the smooth commands treat "c" and "C" alike.
        prev = up;
    }
    return path;
}

std::string formatNumber(double v) {
    if (v == 0) return "0"; // also -0
    char buf[32];
    // to_chars without a precision gives the shortest text that reads back exactly, and its
    // decimal point does not depend on the locale. Infinities and NaN would come out as words, so
    // callers need to pass finite values.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

} // namespace svg
