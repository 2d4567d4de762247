// Paints (colours, gradients through their href chains) and the effects refused.
#include "svg/svg_reader.h"

#include "svg/content_shapes.h"
#include "svg/svg_color.h"

#include <algorithm>
#include <cmath>

namespace svg::reader {

/// Refuses the effects the clip library has no place for; `classClip`: a placed child's group
/// or a layer, whose clip to a rect is its class's own clip.
void Reader::refuseEffects(pugi::xml_node n, const Props& p, bool classClip) const {
    // The callers pass the element's own properties, not the inherited ones, so an effect is
    // reported at the element that sets it. An empty value means the property is not set.
    if (auto f = get(p, "filter"); !f.empty() && f != "none")
        refuse(n, "a filter (" + f + "): the clip library draws no filters");
    if (auto m = get(p, "mask"); !m.empty() && m != "none")
        refuse(n, "a mask (" + m + "): the clip library draws no masks");
    if (auto b = get(p, "mix-blend-mode"); !b.empty() && b != "normal")
        refuse(n, "a blend mode (" + b +
                      "): the clip library draws every shape over what is below it");
    if (auto c = get(p, "clip-path"); !c.empty() && c != "none") {
        pugi::xml_node cp = lookup(n, urlId(c));
        // The clip must be exactly one plain rect. A rect with a transform counts among the
        // others, because it may no longer be upright; a title or desc is ignored. A rect and a
        // title give 1 and 0 and pass, a rect and a path give 1 and 1 and are refused.
        int rects = 0, others = 0;
        for (auto k : cp.children()) {
            std::string name = svgName(k);
            if (name == "rect" && !k.attribute("transform"))
                ++rects;
            else if (!name.empty() && name != "title" && name != "desc")
                ++others;
        }
        // The form of the clip is tested before its place, so a clip that is no rect gets that
        // message even on a shape. An accepted clip leaves nothing in the result: the class's clip
        // stays as its content file has it.
        if (svgName(cp) != "clipPath" || rects != 1 || others != 0)
            refuse(n, "a clip path (" + c +
                          ") that is not one rect: the clip library clips to rects only");
        if (!classClip)
            refuse(n, "a clip path (" + c +
                          ") on a shape or a group: the clip library clips whole classes, to the "
                          "rect of the class's `clip` in its content file");
    }
}

/// A gradient's attribute, looked up through its href chain.
const char* Reader::gradientAttr(pugi::xml_node g, const char* name) const {
    // The nearest gradient that sets the attribute wins. The limit of 16 hops ends a chain that
    // refers back to itself, which then reads as an attribute not set.
    for (int hops = 0; g && hops < 16; ++hops) {
        if (const char* v = g.attribute(name).as_string(nullptr)) return v;
        const char* h = href(g);
        // A link out of the document or to an unknown id also reads as not set here; stopsOf is
        // the one that refuses a missing target.
        if (!h || h[0] != '#') return nullptr;
        auto it = byId.find(std::string_view(h + 1));
        if (it == byId.end()) return nullptr;
        g = it->second;
    }
    return nullptr;
}

// Finds the first gradient in the chain with stops of its own and returns it whole; stops of
// several gradients are not merged. An empty node means none was found, which gradient() turns
// into a refusal.
pugi::xml_node Reader::stopsOf(pugi::xml_node g) const {
    for (int hops = 0; g && hops < 16; ++hops) {
        for (auto k : g.children())
            if (svgName(k) == "stop") return g;
        const char* h = href(g);
        if (!h || h[0] != '#') return {};
        auto it = byId.find(std::string_view(h + 1));
        // Reached only while no stops have been found, so here a broken link would leave the
        // gradient without colours and is worth its own message.
        if (it == byId.end())
            refuse(g, std::string("refers to ") + h + ", which the file does not hold");
        if (std::string kind = svgName(it->second);
            kind != "linearGradient" && kind != "radialGradient")
            refuse(g, std::string("refers to ") + h + ", which is not a gradient");
        g = it->second;
    }
    return {};
}

// A fallback of nullopt marks the attribute as required. Refusals name the element being painted
// and mention the gradient by id, because one gradient may serve several shapes.
double Reader::gradientNumber(pugi::xml_node g, pugi::xml_node user, const char* name,
                              std::optional<double> fallback) const {
    const char* v = gradientAttr(g, name);
    if (!v) {
        if (fallback) return *fallback;
        refuse(user, std::string("a gradient (") + idOf(g) + ") without its " + name);
    }
    try {
        return parseLength(v);
    } catch (const SyntaxError& e) {
        refuse(user, std::string("a gradient (") + idOf(g) + ") whose " + name + " is " + e.what());
    }
}

// An empty result means that nothing is painted, and the caller then decides what to write.
// Opacity has no separate place in the result, so it is multiplied into the colour's alpha, or
// into that of each stop.
std::optional<Json> Reader::paint(pugi::xml_node shape, const std::string& value, const Props& p,
                                  double alpha, const Matrix& m) const {
    std::string v(trim(value));
    if (v.empty() || v == "none") return std::nullopt;
    // The rfind from position 0 is a test for the start of the string.
    if (v.rfind("url(", 0) == 0) return gradient(shape, lookup(shape, urlId(v)), alpha, m);
    // Replaced before parsing, so the element's color property goes through the same checks as a
    // colour written directly.
    if (v == "currentColor") v = get(p, "color", "black");
    auto c = parseColor(v);
    if (!c) refuse(shape, "a colour the clip library does not know: '" + v + "'");
    c->a *= alpha;
    return Json(contentColor(*c));
}

// The matrix maps the shape's units to those its geometry was written in: the element's full
// transform for a path, the identity for shapes kept in their own form.
Json Reader::gradient(pugi::xml_node shape, pugi::xml_node g, double alpha, const Matrix& m) const {
    const std::string kind = svgName(g);
    if (kind == "pattern")
        refuse(shape, "a pattern fill (" + idOf(g) +
                          "): the clip library fills with colours and gradients");
    if (kind == "meshgradient" || kind == "mesh")
        refuse(shape, "a mesh gradient (" + idOf(g) + ")");
    if (kind != "linearGradient" && kind != "radialGradient")
        refuse(shape, "a paint that is a <" + std::string(g.name()) + "> (" + idOf(g) + ")");
    // A missing value is refused too, since SVG then takes bounding-box units.
    const char* units = gradientAttr(g, "gradientUnits");
    if (!units || std::string_view(units) != "userSpaceOnUse")
        refuse(shape, "a gradient (" + idOf(g) +
                          ") in bounding-box units: the clip library places gradients in "
                          "user units (gradientUnits=\"userSpaceOnUse\")");
    if (const char* spread = gradientAttr(g, "spreadMethod");
        spread && std::string_view(spread) != "pad")
        refuse(shape, "a gradient (" + idOf(g) + ") that " + spread +
                          "s: the clip library pads gradients");
    Matrix t;
    if (const char* gt = gradientAttr(g, "gradientTransform")) {
        try {
            t = parseTransform(gt);
        } catch (const SyntaxError& e) {
            refuse(shape, "a gradient (" + idOf(g) + ") with " + e.what());
        }
    }
    // The gradient's own transform applies first, then the shape's map.
    const Matrix full = m * t;
    // Computed numbers are tidied; numbers read as they are stay exact.
    auto put = [&full](double v) { return number(full.isIdentity() ? v : tidy(v)); };
    Json out = Json::object();
    if (kind == "linearGradient") {
        rt::Point p0{gradientNumber(g, shape, "x1", 0.0), gradientNumber(g, shape, "y1", 0.0)};
        // SVG's default for x2 is 100% of the viewport, which is no plain number in user units, so
        // it has to be written out. The same goes for cx, cy and r below, whose default is 50%.
        rt::Point p1{gradientNumber(g, shape, "x2", std::nullopt),
                     gradientNumber(g, shape, "y2", 0.0)};
        // Under a map that is not a similarity the stripes stay parallel, but turn: the
        // gradient in the class's units runs along the mapped normal of the stripes.
        const double vx = p1.x - p0.x, vy = p1.y - p0.y, len2 = vx * vx + vy * vy;
        rt::Point a = full.apply(p0), b = full.apply(p1);
        // Take scale(2, 1) and a gradient from (0,0) to (1,1). Mapping the end alone gives (2,1),
        // but the stripes now run along (2,-1). Here w is (0.25, 0.5) and w2 0.3125, so b becomes
        // (0.8, 1.6), square to the stripes and still at offset 1. The test on len2 keeps two
        // equal end points from dividing by zero.
        if (len2 > 0 && !full.isSimilarity()) {
            const Matrix inv = full.inverse();
            // t(q) = w . q + k, w = inv^T v / |v|^2
            const double wx = (inv.a * vx + inv.b * vy) / len2,
                         wy = (inv.c * vx + inv.d * vy) / len2;
            const double w2 = wx * wx + wy * wy;
            b = {a.x + wx / w2, a.y + wy / w2};
        }
        out["linear"] = Json::array({put(a.x), put(a.y), put(b.x), put(b.y)});
    } else {
        const double cx = gradientNumber(g, shape, "cx", std::nullopt),
                     cy = gradientNumber(g, shape, "cy", std::nullopt);
        const double r = gradientNumber(g, shape, "r", std::nullopt);
        // A missing focal point falls on the centre, so the centre has to be read first.
        const double fx = gradientNumber(g, shape, "fx", cx),
                     fy = gradientNumber(g, shape, "fy", cy);
        const double fr = gradientNumber(g, shape, "fr", 0.0);
        if (!full.isSimilarity(1e-6))
            refuse(shape, "a radial gradient (" + idOf(g) +
                              ") stretched by a transform: the clip library's radial "
                              "gradients are round");
        // For a similarity the root of the determinant is its scale: a scale of 3 has determinant
        // 9 and multiplies the radii by 3. The absolute value covers mirrored maps, whose
        // determinant is negative.
        const double s = std::sqrt(std::abs(full.det()));
        rt::Point f = full.apply({fx, fy}), c = full.apply({cx, cy});
        out["radial"] =
            Json::array({put(f.x), put(f.y), put(fr * s), put(c.x), put(c.y), put(r * s)});
    }
    Json stops = Json::array();
    double last = 0;
    // The holder may be another gradient further along the chain than the one that gave the
    // coordinates.
    if (pugi::xml_node holder = stopsOf(g)) {
        for (auto st : holder.children()) {
            if (svgName(st) != "stop") continue;
            Props sp = own(st);
            std::string off = st.attribute("offset").as_string("0");
            double o = 0;
            try {
                // Both forms of an offset are read: "50%" becomes 0.5 and "0.5" stays as it is.
                bool percent = !off.empty() && off.back() == '%';
                o = parseNumber(percent ? std::string_view(off).substr(0, off.size() - 1)
                                        : std::string_view(off));
                if (percent) o /= 100;
            } catch (const SyntaxError& e) {
                refuse(st, std::string("a stop offset that is ") + e.what());
            }
            // SVG holds each offset at least at the one before.
            o = std::max(std::clamp(o, 0.0, 1.0), last);
            // Remembered for the next stop: offsets 0.6 and then 0.4 come out as 0.6 and 0.6, so
            // the list does not run backwards.
            last = o;
            std::string colour = get(sp, "stop-color", "black");
            auto c = parseColor(colour);
            if (!c) refuse(st, "a stop colour the clip library does not know: '" + colour + "'");
            // Three factors meet here: the alpha of the stop colour, the stop's own opacity and
            // the opacity carried down to the shape.
            c->a *= opacityValue(st, get(sp, "stop-opacity")) * alpha;
            stops.push_back(Json::array({number(o), contentColor(*c)}));
        }
    }
    if (stops.empty()) refuse(shape, "a gradient (" + idOf(g) + ") without stops");
    out["stops"] = stops;
    return out;
}

} // namespace svg::reader
