// Drawing elements and text into content shapes.
#include "svg/svg_reader.h"

#include "runtime/outline.h"
#include "svg/content_shapes.h"
#include "svg/svg_color.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace svg::reader {

/// The clip library's coordinates lie within +-1000000; anything past them (or not finite)
/// is refused here, before it is written as text.
void Reader::inRange(pugi::xml_node n, double v) {
    // Written as a negated <= because each comparison with NaN is false; a plain > would let NaN
    // through.
    if (!(std::abs(v) <= 1e6))
        refuse(n, "a coordinate beyond the clip library's range (+-1000000)");
}

// Goes down through arrays and objects and passes over strings. Path data is a string by the time
// it is stored, so shape() checks its points beforehand.
void Reader::inRange(pugi::xml_node n, const Json& v) {
    if (v.is_number())
        inRange(n, v.get<double>());
    else if (v.is_structured())
        for (const auto& e : v)
            inRange(n, e);
}

// Only a missing attribute takes the fallback; one that is present but cannot be read is refused.
double Reader::length(pugi::xml_node n, const char* name, double fallback) const {
    const char* v = n.attribute(name).as_string(nullptr);
    if (!v) return fallback;
    try {
        return parseLength(v);
    } catch (const SyntaxError& e) {
        refuse(n, std::string(name) + ": " + e.what());
    }
}

/// A drawing element into a content shape.
ImportedShape Reader::shape(pugi::xml_node n, const std::string& kind, const Context& ctx,
                            const Props& ownProps) const {
    refuseEffects(n, ownProps, false);
    // From here the two sets have different uses: effects, display and opacity come from the
    // element's own properties, paints and strokes from the inherited ones.
    Props p = inheritedBelow(ctx, ownProps);
    if (ctx.hidden || get(ownProps, "display") == "none" || get(p, "visibility") == "hidden" ||
        get(p, "visibility") == "collapse")
        refuse(n, "a hidden " + kind +
                      ": the clip library has no hidden shapes (show it or delete it)");
    // Looked up among the inherited properties, so a dash pattern set on a group is caught at each
    // shape that would draw with it.
    if (auto d = get(p, "stroke-dasharray"); !d.empty() && d != "none")
        refuse(n, "a dashed stroke (" + d + ")");
    for (const char* mk : {"marker-start", "marker-mid", "marker-end", "marker"})
        if (auto v = get(p, mk); !v.empty() && v != "none")
            refuse(n, std::string("markers (") + mk + ")");
    Matrix m = ctx.m;
    if (const char* t = n.attribute("transform").as_string(nullptr)) {
        try {
            m = m * parseTransform(t);
        } catch (const SyntaxError& e) {
            refuse(n, std::string("a transform with ") + e.what());
        }
    }
    const double alpha = ctx.opacity * opacityValue(n, get(ownProps, "opacity"));
    ImportedShape out;
    out.id = n.attribute("id").value();
    Json& s = out.shape;
    s = Json::object();
    // Text leaves before the geometry below, as it cannot become an outline and has its own rule
    // for transforms.
    if (kind == "text") return text(n, m, p, alpha, std::move(out));

    rt::Path path;
    try {
        if (kind == "rect") {
            double w = length(n, "width", 0), h = length(n, "height", 0);
            double x = length(n, "x", 0), y = length(n, "y", 0);
            const char* rxa = n.attribute("rx").as_string(nullptr);
            const char* rya = n.attribute("ry").as_string(nullptr);
            double rx = length(n, "rx", 0), ry = length(n, "ry", 0);
            // A radius given alone counts for both axes, and each is then held to half its side.
            // With a width of 10, a height of 40 and rx 8, ry becomes 8 but rx is cut to 5; the
            // two differ, so the rect is written as a path.
            if (rxa && !rya) ry = rx;
            if (rya && !rxa) rx = ry;
            rx = std::min(std::max(rx, 0.0), w / 2), ry = std::min(std::max(ry, 0.0), h / 2);
            if (w < 0 || h < 0) refuse(n, "a rect of negative size");
            // The rect form holds a single radius and no transform, so anything else is turned
            // into an outline.
            if (m.isIdentity() && rx == ry) {
                s["rect"] = Json::array({number(x), number(y), number(w), number(h)});
                if (rx > 0) s["radius"] = number(rx);
            } else {
                path = rt::rectOutline(x, y, w, h, rx, ry);
            }
        } else if (kind == "circle" || kind == "ellipse") {
            double cx = length(n, "cx", 0), cy = length(n, "cy", 0);
            double rx = kind == "circle" ? length(n, "r", 0) : length(n, "rx", 0);
            double ry = kind == "circle" ? rx : length(n, "ry", 0);
            // As with a rect, an ellipse given one radius uses it for both axes.
            if (kind == "ellipse" && !n.attribute("ry")) ry = rx;
            if (kind == "ellipse" && !n.attribute("rx")) rx = ry;
            if (rx < 0 || ry < 0) refuse(n, "an ellipse of negative radius");
            if (m.isIdentity())
                s["ellipse"] = Json::array({number(cx), number(cy), number(rx), number(ry)});
            else
                path = rt::ellipseOutline(cx, cy, rx, ry);
        } else if (kind == "polygon" || kind == "polyline") {
            auto v = parseNumberList(n.attribute("points").value());
            if (v.size() % 2) refuse(n, "a " + kind + " with an odd count of coordinates");
            // Six numbers are three points; the limit holds for an open polyline as well.
            if (v.size() < 6) refuse(n, "a " + kind + " of fewer than 3 points");
            // Only a closed polygon has a content form of its own. A polyline goes through the
            // path even without a transform, because it has to stay open.
            if (kind == "polygon" && m.isIdentity()) {
                Json pts = Json::array();
                for (double x : v)
                    pts.push_back(number(x));
                s["poly"] = pts;
            } else {
                for (std::size_t i = 0; i + 1 < v.size(); i += 2)
                    i == 0 ? path.moveTo({v[i], v[i + 1]}) : path.lineTo({v[i], v[i + 1]});
                if (kind == "polygon") path.close();
            }
        } else if (kind == "line") {
            path.moveTo({length(n, "x1", 0), length(n, "y1", 0)});
            path.lineTo({length(n, "x2", 0), length(n, "y2", 0)});
        } else if (kind == "path") {
            path = parsePathData(n.attribute("d").value());
            if (path.empty()) refuse(n, "a path without path data");
        }
    } catch (const SyntaxError& e) {
        // Catches the number lists and path data read above; length() has already turned its own
        // errors into refusals that name the attribute.
        refuse(n, "a " + kind + " with " + e.what());
    }
    // The path key is also written when no other form was chosen and the outline came out empty,
    // so the shape does not end up without geometry.
    if (!path.empty() || s.empty()) {
        for (auto& op : path.ops)
            for (auto& q : op.p) {
                // Mapping the control points maps the curve, because the transform is affine.
                // Without a transform the points are left alone, so an unedited path keeps its
                // exact numbers.
                if (!m.isIdentity()) q = m.apply(q), q = {tidy(q.x), tidy(q.y)};
                inRange(n, q.x), inRange(n, q.y);
            }
        s["path"] = contentPathData(path);
    }
    // Geometry written in the class's units carries its gradients there too.
    const Matrix paintMap = s.contains("path") ? m : Matrix{};
    // The defaults are SVG's: black for a fill, none for a stroke. An absent paint leaves its key
    // out.
    if (auto f = paint(n, get(p, "fill", "black"), p,
                       alpha * opacityValue(n, get(p, "fill-opacity")), paintMap))
        s["fill"] = *f;
    if (auto st = paint(n, get(p, "stroke", "none"), p,
                        alpha * opacityValue(n, get(p, "stroke-opacity")), paintMap)) {
        // The width is scaled by the root of the determinant: a width of 2 under scale(2, 8) has
        // determinant 16, so it becomes 8.
        double w = 1;
        try {
            w = parseLength(get(p, "stroke-width", "1"));
        } catch (const SyntaxError& e) {
            refuse(n, std::string("a stroke width that is ") + e.what());
        }
        // SVG scales a stroke with the element's transform; the content's stroke widths
        // are in the class's units.
        if (m.det() != 1) w = tidy(w * std::sqrt(std::abs(m.det())));
        // A width of 0 draws nothing in SVG, so the stroke is left out as if it were none.
        if (w > 0) s["stroke"] = {{"color", *st}, {"width", number(w)}};
    }
    // One pass over the finished object covers the numbers of rects, ellipses and polygons, the
    // stroke width and the gradient coordinates.
    inRange(n, s);
    return out;
}

// Receives the shape with its id set and fills in the rest. The whole text gets one position,
// size, weight and fill, taken from the text element and its first marked line.
ImportedShape Reader::text(pugi::xml_node n, const Matrix& m, const Props& p, double alpha,
                           ImportedShape out) const {
    Json& s = out.shape;
    // Lines: the tspans marked as lines (Inkscape's), else the whole text as one line.
    std::vector<std::string> lines;
    // Serves both as the sign that marked lines exist and as the source of their position and
    // style.
    pugi::xml_node firstLine;
    std::string current;
    bool any = false;
    std::function<void(pugi::xml_node, int)> collect = [&](pugi::xml_node node, int depth) {
        if (depth > 8) refuse(n, "a text nested too deep");
        for (auto k : node.children()) {
            // With the parse flags used, a run of spaces alone arrives only when it is the sole
            // content of its element.
            if (k.type() == pugi::node_pcdata || k.type() == pugi::node_cdata) {
                current += k.value();
                any = true;
                continue;
            }
            std::string kind = svgName(k);
            if (kind == "textPath")
                refuse(k, "a text on a path: the clip library sets text on a baseline");
            if (kind != "tspan") continue;
            const char* role = sodipodiPrefix.empty() ? nullptr : attr(k, sodipodiPrefix, "role");
            if (role && std::string_view(role) == "line" && depth == 0) {
                // A line is stored when the next one starts, and the last after the walk. For
                // lines A and B: A only sets firstLine, B stores "A", and the end stores "B",
                // giving "A\nB". Text before the first marked line is cleared with the buffer.
                if (!firstLine)
                    firstLine = k;
                else
                    lines.push_back(current);
                current.clear();
                // Set even for a line without characters, so that an empty last line still counts.
                any = true;
            }
            collect(k, depth + 1);
        }
    };
    collect(n, 0);
    if (any) lines.push_back(current);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i)
        joined += (i ? "\n" : "") + lines[i];
    if (joined.empty()) refuse(n, "a text without characters");
    // Checked before the text enters the shape, because writing the JSON out later would throw on
    // such bytes.
    if (!isUtf8(joined)) refuse(n, "a text that is not UTF-8");
    if (joined.size() > 10000) refuse(n, "a text of more than 10000 bytes");
    // SVG allows a list with a position for each character; only the first one is used, as the
    // content holds one point.
    auto firstOf = [&](pugi::xml_node node, const char* name) -> std::optional<double> {
        const char* v = node.attribute(name).as_string(nullptr);
        if (!v) return std::nullopt;
        try {
            auto list = parseNumberList(v);
            if (list.empty()) return std::nullopt;
            return list[0];
        } catch (const SyntaxError& e) {
            refuse(node, std::string("a text whose ") + name + " is " + e.what());
        }
    };
    // The text element's own position goes first, then that of its first line, then 0.
    double x = firstOf(n, "x").value_or(firstLine ? firstOf(firstLine, "x").value_or(0) : 0);
    double y = firstOf(n, "y").value_or(firstLine ? firstOf(firstLine, "y").value_or(0) : 0);
    Props lp = p;
    // Lays the first line's own style over the text's. Only the properties in this Context matter;
    // its other values are fillers.
    if (firstLine) lp = inheritedBelow(Context{{}, 1, p, false, 0}, own(firstLine));
    double size = 16;
    try {
        size = parseLength(get(lp, "font-size", "16"));
    } catch (const SyntaxError& e) {
        refuse(n, std::string("a font size that is ") + e.what());
    }
    // Upright text allows only a move and an even scale, so b and c must vanish and a must equal
    // d, measured against k. A quarter turn has a = 0 and b = 1 and fails; a mirrored map fails on
    // k > 0. The negated tests refuse NaN too.
    const double k = m.a;
    if (!(std::abs(m.b) <= 1e-9 * std::abs(k) && std::abs(m.c) <= 1e-9 * std::abs(k) &&
          std::abs(m.a - m.d) <= 1e-9 * std::abs(k)) ||
        !(k > 0))
        refuse(n, "a turned, stretched or mirrored text: the clip library sets text upright");
    rt::Point at = m.apply({x, y});
    if (!m.isIdentity()) at = {tidy(at.x), tidy(at.y)};
    std::string weight = get(lp, "font-weight", "normal");
    // Numeric weights are cut at 600, so "700" is bold and "500" is not.
    bool bold =
        weight == "bold" || weight == "bolder" ||
        (std::isdigit(static_cast<unsigned char>(weight[0])) && std::atoi(weight.c_str()) >= 600);
    std::string anchor = get(lp, "text-anchor", "start");
    if (auto st = get(lp, "stroke", "none"); st != "none")
        refuse(n, "a stroked text: the clip library fills text only");
    inRange(n, at.x), inRange(n, at.y), inRange(n, size * k);
    auto fill = paint(n, get(lp, "fill", "black"), lp,
                      alpha * opacityValue(n, get(lp, "fill-opacity")), {});
    if (fill && !fill->is_string())
        refuse(n, "a text filled with a gradient: the clip library fills text with a colour");
    s["text"] = joined;
    s["at"] = Json::array({number(at.x), number(at.y)});
    // The size takes the scale with it, and 16 is left unwritten as the default: a font size of 8
    // under scale(2) writes no size at all.
    if (size * k != 16) s["size"] = number(size * k);
    if (bold) s["bold"] = true;
    if (anchor == "middle")
        s["align"] = "center";
    else if (anchor == "end")
        s["align"] = "right";
    // A missing fill key stands for black, which is why plain black is left out below. Text
    // without a fill therefore needs a fully transparent colour written.
    if (!fill)
        s["fill"] = "#00000000";
    else if (fill->get<std::string>() != "#000000")
        s["fill"] = *fill;
    return out;
}

} // namespace svg::reader
