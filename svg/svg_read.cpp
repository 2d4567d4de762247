#include "svg/svg_read.h"

#include "svg/content_shapes.h"
#include "svg/svg_color.h"
#include "svg/svg_export.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace svg {

namespace {

constexpr const char* kSvgNs = "http://www.w3.org/2000/svg";
constexpr const char* kXlinkNs = "http://www.w3.org/1999/xlink";
constexpr const char* kInkscapeNs = "http://www.inkscape.org/namespaces/inkscape";
constexpr const char* kSodipodiNs = "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd";

using Props = std::map<std::string, std::string, std::less<>>;

/// Properties a child takes from its parent unless it sets its own.
const std::set<std::string, std::less<>> kInherited = {
    "fill", "fill-opacity", "fill-rule", "stroke", "stroke-width", "stroke-opacity",
    "stroke-dasharray", "stroke-linejoin", "stroke-linecap", "font-size", "font-weight",
    "font-family", "font-style", "text-anchor", "color", "visibility", "marker", "marker-start",
    "marker-mid", "marker-end"};
/// Properties that may also be written as attributes.
const std::set<std::string, std::less<>> kPresentation = {
    "fill", "fill-opacity", "fill-rule", "stroke", "stroke-width", "stroke-opacity",
    "stroke-dasharray", "stroke-linejoin", "stroke-linecap", "font-size", "font-weight",
    "font-family", "font-style", "text-anchor", "color", "visibility", "display", "opacity",
    "filter", "mask", "clip-path", "marker-start", "marker-mid", "marker-end", "stop-color",
    "stop-opacity", "mix-blend-mode"};

/// Whether the bytes are UTF-8 as the content files' JSON writer takes it (no overlong forms,
/// no surrogates).
bool isUtf8(const std::string& s) {
    try {
        (void)Json(s).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

/// "prefix:local" split; prefix empty when there is none.
std::pair<std::string_view, std::string_view> splitName(std::string_view qname) {
    auto colon = qname.find(':');
    if (colon == std::string_view::npos) return {{}, qname};
    return {qname.substr(0, colon), qname.substr(colon + 1)};
}

/// The namespace a prefix stands for at `node` ("" for an undeclared prefix).
std::string namespaceOf(pugi::xml_node node, std::string_view prefix) {
    const std::string attr = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
    for (pugi::xml_node n = node; n; n = n.parent())
        if (auto a = n.attribute(attr.c_str())) return a.value();
    return "";
}

struct Reader {
    std::map<std::string, pugi::xml_node, std::less<>> byId;
    std::string ourPrefix, inkscapePrefix, sodipodiPrefix, xlinkPrefix;

    /// The element's id for messages.
    static std::string idOf(pugi::xml_node n) {
        if (auto a = n.attribute("id")) return a.value();
        return std::string("<") + n.name() + "> without an id";
    }
    [[noreturn]] static void refuse(pugi::xml_node n, const std::string& what) {
        throw ImportError(rt::printable(idOf(n) + ": " + what, 400));
    }

    /// The SVG local name of an element, or "" when it belongs to another namespace (an
    /// editor's own elements, ignored).
    std::string svgName(pugi::xml_node n) const {
        if (n.type() != pugi::node_element) return "";
        auto [prefix, local] = splitName(n.name());
        return namespaceOf(n, prefix) == kSvgNs ? std::string(local) : "";
    }
    /// An attribute of a prefixed namespace ("" prefix: unprefixed, SVG's own).
    static const char* attr(pugi::xml_node n, const std::string& prefix, const char* local) {
        if (prefix.empty()) return n.attribute(local).as_string(nullptr);
        return n.attribute((prefix + ":" + local).c_str()).as_string(nullptr);
    }
    const char* ours(pugi::xml_node n, const char* local) const {
        return ourPrefix.empty() ? nullptr : attr(n, ourPrefix, local);
    }
    const char* href(pugi::xml_node n) const {
        if (const char* h = n.attribute("href").as_string(nullptr)) return h;
        return xlinkPrefix.empty() ? nullptr : attr(n, xlinkPrefix, "href");
    }

    /// The element's own properties: presentation attributes, then its style attribute over them.
    static Props own(pugi::xml_node n) {
        Props p;
        for (auto a : n.attributes())
            if (kPresentation.count(a.name())) p[a.name()] = std::string(trim(a.value()));
        std::string_view style = n.attribute("style").value();
        while (!style.empty()) {
            auto semi = style.find(';');
            std::string_view decl = style.substr(0, semi);
            style = semi == std::string_view::npos ? std::string_view{} : style.substr(semi + 1);
            auto colon = decl.find(':');
            if (colon == std::string_view::npos) continue;
            std::string key(trim(decl.substr(0, colon)));
            std::string_view value = trim(decl.substr(colon + 1));
            if (auto imp = value.find("!important"); imp != std::string_view::npos) value = trim(value.substr(0, imp));
            p[key] = std::string(value);
        }
        return p;
    }

    struct Context {
        Matrix m;           ///< from the element's parent's units to the class's
        double opacity = 1; ///< groups' opacities multiplied
        Props inherited;
        bool hidden = false;
        int depth = 0;
    };

    static std::string get(const Props& p, std::string_view key, std::string_view fallback = "") {
        auto it = p.find(key);
        return it == p.end() ? std::string(fallback) : it->second;
    }

    /// The inherited properties of a child of an element with properties `own` under `ctx`.
    static Props inheritedBelow(const Context& ctx, const Props& own) {
        Props p = ctx.inherited;
        for (auto& [k, v] : own)
            if (kInherited.count(k) && v != "inherit") p[k] = v;
        return p;
    }

    static double opacityValue(pugi::xml_node n, const std::string& v) {
        if (v.empty()) return 1;
        try {
            bool percent = v.back() == '%';
            double x = parseNumber(percent ? std::string_view(v).substr(0, v.size() - 1) : std::string_view(v));
            return std::clamp(percent ? x / 100 : x, 0.0, 1.0);
        } catch (const SyntaxError& e) {
            refuse(n, std::string("an opacity that is not a number: ") + e.what());
        }
    }

    static std::string urlId(std::string_view v) {
        v = trim(v);
        if (v.rfind("url(", 0) != 0) return "";
        auto close = v.find(')');
        std::string_view inside = trim(v.substr(4, close - 4));
        if (!inside.empty() && (inside.front() == '"' || inside.front() == '\'')) inside = inside.substr(1, inside.size() - 2);
        if (!inside.empty() && inside.front() == '#') inside.remove_prefix(1);
        return std::string(inside);
    }

    pugi::xml_node lookup(pugi::xml_node from, const std::string& id) const {
        auto it = byId.find(id);
        if (it == byId.end()) refuse(from, "refers to #" + id + ", which the file does not hold");
        return it->second;
    }

    /// Refuses the effects the clip library has no place for; `classClip`: a placed child's group
    /// or a layer, whose clip to a rect is its class's own clip.
    void refuseEffects(pugi::xml_node n, const Props& p, bool classClip) const {
        if (auto f = get(p, "filter"); !f.empty() && f != "none") refuse(n, "a filter (" + f + "): the clip library draws no filters");
        if (auto m = get(p, "mask"); !m.empty() && m != "none") refuse(n, "a mask (" + m + "): the clip library draws no masks");
        if (auto b = get(p, "mix-blend-mode"); !b.empty() && b != "normal")
            refuse(n, "a blend mode (" + b + "): the clip library draws every shape over what is below it");
        if (auto c = get(p, "clip-path"); !c.empty() && c != "none") {
            pugi::xml_node cp = lookup(n, urlId(c));
            int rects = 0, others = 0;
            for (auto k : cp.children()) {
                std::string name = svgName(k);
                if (name == "rect" && !k.attribute("transform")) ++rects;
                else if (!name.empty() && name != "title" && name != "desc") ++others;
            }
            if (svgName(cp) != "clipPath" || rects != 1 || others != 0)
                refuse(n, "a clip path (" + c + ") that is not one rect: the clip library clips to rects only");
            if (!classClip)
                refuse(n, "a clip path (" + c + ") on a shape or a group: the clip library clips whole classes, to the "
                          "rect of the class's `clip` in its content file");
        }
    }

    // ---- paints ----

    /// A gradient's attribute, looked up through its href chain.
    const char* gradientAttr(pugi::xml_node g, const char* name) const {
        for (int hops = 0; g && hops < 16; ++hops) {
            if (const char* v = g.attribute(name).as_string(nullptr)) return v;
            const char* h = href(g);
            if (!h || h[0] != '#') return nullptr;
            auto it = byId.find(std::string_view(h + 1));
            if (it == byId.end()) return nullptr;
            g = it->second;
        }
        return nullptr;
    }
    pugi::xml_node stopsOf(pugi::xml_node g) const {
        for (int hops = 0; g && hops < 16; ++hops) {
            for (auto k : g.children())
                if (svgName(k) == "stop") return g;
            const char* h = href(g);
            if (!h || h[0] != '#') return {};
            auto it = byId.find(std::string_view(h + 1));
            if (it == byId.end()) refuse(g, std::string("refers to ") + h + ", which the file does not hold");
            if (std::string kind = svgName(it->second); kind != "linearGradient" && kind != "radialGradient")
                refuse(g, std::string("refers to ") + h + ", which is not a gradient");
            g = it->second;
        }
        return {};
    }

    double gradientNumber(pugi::xml_node g, pugi::xml_node user, const char* name, std::optional<double> fallback) const {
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

    /// A paint property's value as the content format's paint, in the class's units (`m` maps
    /// the shape's units there); nullopt for none. `alpha` multiplies every colour's opacity.
    std::optional<Json> paint(pugi::xml_node shape, const std::string& value, const Props& p, double alpha,
                              const Matrix& m) const {
        std::string v(trim(value));
        if (v.empty() || v == "none") return std::nullopt;
        if (v.rfind("url(", 0) == 0) return gradient(shape, lookup(shape, urlId(v)), alpha, m);
        if (v == "currentColor") v = get(p, "color", "black");
        auto c = parseColor(v);
        if (!c) refuse(shape, "a colour the clip library does not know: '" + v + "'");
        c->a *= alpha;
        return Json(contentColor(*c));
    }

    Json gradient(pugi::xml_node shape, pugi::xml_node g, double alpha, const Matrix& m) const {
        const std::string kind = svgName(g);
        if (kind == "pattern") refuse(shape, "a pattern fill (" + idOf(g) + "): the clip library fills with colours and gradients");
        if (kind == "meshgradient" || kind == "mesh") refuse(shape, "a mesh gradient (" + idOf(g) + ")");
        if (kind != "linearGradient" && kind != "radialGradient")
            refuse(shape, "a paint that is a <" + std::string(g.name()) + "> (" + idOf(g) + ")");
        const char* units = gradientAttr(g, "gradientUnits");
        if (!units || std::string_view(units) != "userSpaceOnUse")
            refuse(shape, "a gradient (" + idOf(g) + ") in bounding-box units: the clip library places gradients in "
                          "user units (gradientUnits=\"userSpaceOnUse\")");
        if (const char* spread = gradientAttr(g, "spreadMethod"); spread && std::string_view(spread) != "pad")
            refuse(shape, "a gradient (" + idOf(g) + ") that " + spread + "s: the clip library pads gradients");
        Matrix t;
        if (const char* gt = gradientAttr(g, "gradientTransform")) {
            try {
                t = parseTransform(gt);
            } catch (const SyntaxError& e) {
                refuse(shape, "a gradient (" + idOf(g) + ") with " + e.what());
            }
        }
        const Matrix full = m * t;
        // Computed numbers are tidied; numbers read as they are stay exact.
        auto put = [&full](double v) { return number(full.isIdentity() ? v : tidy(v)); };
        Json out = Json::object();
        if (kind == "linearGradient") {
            rt::Point p0{gradientNumber(g, shape, "x1", 0.0), gradientNumber(g, shape, "y1", 0.0)};
            rt::Point p1{gradientNumber(g, shape, "x2", std::nullopt), gradientNumber(g, shape, "y2", 0.0)};
            // Under a map that is not a similarity the stripes stay parallel, but turn: the
            // gradient in the class's units runs along the mapped normal of the stripes.
            const double vx = p1.x - p0.x, vy = p1.y - p0.y, len2 = vx * vx + vy * vy;
            rt::Point a = full.apply(p0), b = full.apply(p1);
            if (len2 > 0 && !full.isSimilarity()) {
                const Matrix inv = full.inverse();
                // t(q) = w . q + k, w = inv^T v / |v|^2
                const double wx = (inv.a * vx + inv.b * vy) / len2, wy = (inv.c * vx + inv.d * vy) / len2;
                const double w2 = wx * wx + wy * wy;
                b = {a.x + wx / w2, a.y + wy / w2};
            }
            out["linear"] = Json::array({put(a.x), put(a.y), put(b.x), put(b.y)});
        } else {
            const double cx = gradientNumber(g, shape, "cx", std::nullopt), cy = gradientNumber(g, shape, "cy", std::nullopt);
            const double r = gradientNumber(g, shape, "r", std::nullopt);
            const double fx = gradientNumber(g, shape, "fx", cx), fy = gradientNumber(g, shape, "fy", cy);
            const double fr = gradientNumber(g, shape, "fr", 0.0);
            if (!full.isSimilarity(1e-6))
                refuse(shape, "a radial gradient (" + idOf(g) + ") stretched by a transform: the clip library's radial "
                              "gradients are round");
            const double s = std::sqrt(std::abs(full.det()));
            rt::Point f = full.apply({fx, fy}), c = full.apply({cx, cy});
            out["radial"] = Json::array({put(f.x), put(f.y), put(fr * s), put(c.x), put(c.y), put(r * s)});
        }
        Json stops = Json::array();
        double last = 0;
        if (pugi::xml_node holder = stopsOf(g)) {
            for (auto st : holder.children()) {
                if (svgName(st) != "stop") continue;
                Props sp = own(st);
                std::string off = st.attribute("offset").as_string("0");
                double o = 0;
                try {
                    bool percent = !off.empty() && off.back() == '%';
                    o = parseNumber(percent ? std::string_view(off).substr(0, off.size() - 1) : std::string_view(off));
                    if (percent) o /= 100;
                } catch (const SyntaxError& e) {
                    refuse(st, std::string("a stop offset that is ") + e.what());
                }
                // SVG holds each offset at least at the one before.
                o = std::max(std::clamp(o, 0.0, 1.0), last);
                last = o;
                std::string colour = get(sp, "stop-color", "black");
                auto c = parseColor(colour);
                if (!c) refuse(st, "a stop colour the clip library does not know: '" + colour + "'");
                c->a *= opacityValue(st, get(sp, "stop-opacity")) * alpha;
                stops.push_back(Json::array({number(o), contentColor(*c)}));
            }
        }
        if (stops.empty()) refuse(shape, "a gradient (" + idOf(g) + ") without stops");
        out["stops"] = stops;
        return out;
    }

    // ---- shapes ----

    /// The clip library's coordinates lie within +-1000000; anything past them (or not finite)
    /// is refused here, before it is written as text.
    static void inRange(pugi::xml_node n, double v) {
        if (!(std::abs(v) <= 1e6)) refuse(n, "a coordinate beyond the clip library's range (+-1000000)");
    }
    static void inRange(pugi::xml_node n, const Json& v) {
        if (v.is_number()) inRange(n, v.get<double>());
        else if (v.is_structured())
            for (const auto& e : v) inRange(n, e);
    }

    double length(pugi::xml_node n, const char* name, double fallback) const {
        const char* v = n.attribute(name).as_string(nullptr);
        if (!v) return fallback;
        try {
            return parseLength(v);
        } catch (const SyntaxError& e) {
            refuse(n, std::string(name) + ": " + e.what());
        }
    }

    /// A drawing element into a content shape.
    ImportedShape shape(pugi::xml_node n, const std::string& kind, const Context& ctx, const Props& ownProps) const {
        refuseEffects(n, ownProps, false);
        Props p = inheritedBelow(ctx, ownProps);
        if (ctx.hidden || get(ownProps, "display") == "none" || get(p, "visibility") == "hidden" ||
            get(p, "visibility") == "collapse")
            refuse(n, "a hidden " + kind + ": the clip library has no hidden shapes (show it or delete it)");
        if (auto d = get(p, "stroke-dasharray"); !d.empty() && d != "none") refuse(n, "a dashed stroke (" + d + ")");
        for (const char* mk : {"marker-start", "marker-mid", "marker-end", "marker"})
            if (auto v = get(p, mk); !v.empty() && v != "none") refuse(n, std::string("markers (") + mk + ")");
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
        if (kind == "text") return text(n, m, p, alpha, std::move(out));

        rt::Path path;
        try {
            if (kind == "rect") {
                double w = length(n, "width", 0), h = length(n, "height", 0);
                double x = length(n, "x", 0), y = length(n, "y", 0);
                const char* rxa = n.attribute("rx").as_string(nullptr);
                const char* rya = n.attribute("ry").as_string(nullptr);
                double rx = length(n, "rx", 0), ry = length(n, "ry", 0);
                if (rxa && !rya) ry = rx;
                if (rya && !rxa) rx = ry;
                rx = std::min(std::max(rx, 0.0), w / 2), ry = std::min(std::max(ry, 0.0), h / 2);
                if (w < 0 || h < 0) refuse(n, "a rect of negative size");
                if (m.isIdentity() && rx == ry) {
                    s["rect"] = Json::array({number(x), number(y), number(w), number(h)});
                    if (rx > 0) s["radius"] = number(rx);
                } else {
                    path = rectOutline(x, y, w, h, rx, ry);
                }
            } else if (kind == "circle" || kind == "ellipse") {
                double cx = length(n, "cx", 0), cy = length(n, "cy", 0);
                double rx = kind == "circle" ? length(n, "r", 0) : length(n, "rx", 0);
                double ry = kind == "circle" ? rx : length(n, "ry", 0);
                if (kind == "ellipse" && !n.attribute("ry")) ry = rx;
                if (kind == "ellipse" && !n.attribute("rx")) rx = ry;
                if (rx < 0 || ry < 0) refuse(n, "an ellipse of negative radius");
                if (m.isIdentity()) s["ellipse"] = Json::array({number(cx), number(cy), number(rx), number(ry)});
                else path = ellipseOutline(cx, cy, rx, ry);
            } else if (kind == "polygon" || kind == "polyline") {
                auto v = parseNumberList(n.attribute("points").value());
                if (v.size() % 2) refuse(n, "a " + kind + " with an odd count of coordinates");
                if (v.size() < 6) refuse(n, "a " + kind + " of fewer than 3 points");
                if (kind == "polygon" && m.isIdentity()) {
                    Json pts = Json::array();
                    for (double x : v) pts.push_back(number(x));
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
            refuse(n, "a " + kind + " with " + e.what());
        }
        if (!path.empty() || s.empty()) {
            for (auto& op : path.ops)
                for (auto& q : op.p) {
                    if (!m.isIdentity()) q = m.apply(q), q = {tidy(q.x), tidy(q.y)};
                    inRange(n, q.x), inRange(n, q.y);
                }
            s["path"] = contentPathData(path);
        }
        // Geometry written in the class's units carries its gradients there too.
        const Matrix paintMap = s.contains("path") ? m : Matrix{};
        if (auto f = paint(n, get(p, "fill", "black"), p, alpha * opacityValue(n, get(p, "fill-opacity")), paintMap))
            s["fill"] = *f;
        if (auto st = paint(n, get(p, "stroke", "none"), p, alpha * opacityValue(n, get(p, "stroke-opacity")), paintMap)) {
            double w = 1;
            try {
                w = parseLength(get(p, "stroke-width", "1"));
            } catch (const SyntaxError& e) {
                refuse(n, std::string("a stroke width that is ") + e.what());
            }
            // SVG scales a stroke with the element's transform; the content's stroke widths
            // are in the class's units.
            if (m.det() != 1) w = tidy(w * std::sqrt(std::abs(m.det())));
            if (w > 0) s["stroke"] = {{"color", *st}, {"width", number(w)}};
        }
        inRange(n, s);
        return out;
    }

    ImportedShape text(pugi::xml_node n, const Matrix& m, const Props& p, double alpha, ImportedShape out) const {
        Json& s = out.shape;
        // Lines: the tspans marked as lines (Inkscape's), else the whole text as one line.
        std::vector<std::string> lines;
        pugi::xml_node firstLine;
        std::string current;
        bool any = false;
        std::function<void(pugi::xml_node, int)> collect = [&](pugi::xml_node node, int depth) {
            if (depth > 8) refuse(n, "a text nested too deep");
            for (auto k : node.children()) {
                if (k.type() == pugi::node_pcdata || k.type() == pugi::node_cdata) {
                    current += k.value();
                    any = true;
                    continue;
                }
                std::string kind = svgName(k);
                if (kind == "textPath") refuse(k, "a text on a path: the clip library sets text on a baseline");
                if (kind != "tspan") continue;
                const char* role = sodipodiPrefix.empty() ? nullptr : attr(k, sodipodiPrefix, "role");
                if (role && std::string_view(role) == "line" && depth == 0) {
                    if (!firstLine) firstLine = k;
                    else lines.push_back(current);
                    current.clear();
                    any = true;
                }
                collect(k, depth + 1);
            }
        };
        collect(n, 0);
        if (any) lines.push_back(current);
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
        if (joined.empty()) refuse(n, "a text without characters");
        if (!isUtf8(joined)) refuse(n, "a text that is not UTF-8");
        if (joined.size() > 10000) refuse(n, "a text of more than 10000 bytes");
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
        double x = firstOf(n, "x").value_or(firstLine ? firstOf(firstLine, "x").value_or(0) : 0);
        double y = firstOf(n, "y").value_or(firstLine ? firstOf(firstLine, "y").value_or(0) : 0);
        Props lp = p;
        if (firstLine) lp = inheritedBelow(Context{{}, 1, p, false, 0}, own(firstLine));
        double size = 16;
        try {
            size = parseLength(get(lp, "font-size", "16"));
        } catch (const SyntaxError& e) {
            refuse(n, std::string("a font size that is ") + e.what());
        }
        const double k = m.a;
        if (!(std::abs(m.b) <= 1e-9 * std::abs(k) && std::abs(m.c) <= 1e-9 * std::abs(k) && std::abs(m.a - m.d) <= 1e-9 * std::abs(k)) ||
            !(k > 0))
            refuse(n, "a turned, stretched or mirrored text: the clip library sets text upright");
        rt::Point at = m.apply({x, y});
        if (!m.isIdentity()) at = {tidy(at.x), tidy(at.y)};
        std::string weight = get(lp, "font-weight", "normal");
        bool bold = weight == "bold" || weight == "bolder" || (std::isdigit(static_cast<unsigned char>(weight[0])) && std::atoi(weight.c_str()) >= 600);
        std::string anchor = get(lp, "text-anchor", "start");
        if (auto st = get(lp, "stroke", "none"); st != "none") refuse(n, "a stroked text: the clip library fills text only");
        inRange(n, at.x), inRange(n, at.y), inRange(n, size * k);
        auto fill = paint(n, get(lp, "fill", "black"), lp, alpha * opacityValue(n, get(lp, "fill-opacity")), {});
        if (fill && !fill->is_string()) refuse(n, "a text filled with a gradient: the clip library fills text with a colour");
        s["text"] = joined;
        s["at"] = Json::array({number(at.x), number(at.y)});
        if (size * k != 16) s["size"] = number(size * k);
        if (bold) s["bold"] = true;
        if (anchor == "middle") s["align"] = "center";
        else if (anchor == "end") s["align"] = "right";
        if (!fill) s["fill"] = "#00000000";
        else if (fill->get<std::string>() != "#000000") s["fill"] = *fill;
        return out;
    }

    // ---- the tree ----

    void walk(pugi::xml_node parent, const Context& ctx, ImportedLayer& layer) const {
        for (auto n : parent.children()) {
            if (n.type() != pugi::node_element) continue;
            std::string kind = svgName(n);
            if (kind.empty() || kind == "defs" || kind == "title" || kind == "desc" || kind == "metadata") continue;
            if (ctx.depth + 1 > kMaxSvgDepth) refuse(n, "nested more than " + std::to_string(kMaxSvgDepth) + " deep");
            Props ownProps = own(n);
            if (kind == "g") {
                Matrix m = ctx.m;
                if (const char* t = n.attribute("transform").as_string(nullptr)) {
                    try {
                        m = m * parseTransform(t);
                    } catch (const SyntaxError& e) {
                        refuse(n, std::string("a transform with ") + e.what());
                    }
                }
                const double alpha = ctx.opacity * opacityValue(n, get(ownProps, "opacity"));
                const bool hidden = ctx.hidden || get(ownProps, "display") == "none";
                if (const char* cls = ours(n, "class")) {
                    refuseEffects(n, ownProps, true);
                    for (double v : {m.a, m.b, m.c, m.d, m.e, m.f}) inRange(n, v);
                    ImportedChild c;
                    c.id = n.attribute("id").value();
                    c.className = cls;
                    c.transform = m;
                    c.alpha = alpha;
                    Props p = inheritedBelow(ctx, ownProps);
                    c.visible = !hidden && get(p, "visibility", "visible") == "visible";
                    layer.children.push_back(c);
                    continue; // what a child draws is its own class's
                }
                refuseEffects(n, ownProps, false);
                Context inner{m, alpha, inheritedBelow(ctx, ownProps), hidden, ctx.depth + 1};
                walk(n, inner, layer);
                continue;
            }
            static const std::set<std::string> kShapes = {"rect", "circle", "ellipse", "line", "polyline", "polygon", "path", "text"};
            if (kShapes.count(kind)) {
                layer.shapes.push_back(shape(n, kind, ctx, ownProps));
                continue;
            }
            refuseElement(n, kind);
        }
    }

    [[noreturn]] static void refuseElement(pugi::xml_node n, const std::string& kind) {
        if (kind == "image") refuse(n, "an image: the clip library draws vector shapes only");
        if (kind == "use") refuse(n, "a clone (use): unlink it (Edit > Clone > Unlink Clone)");
        if (kind == "flowRoot") refuse(n, "flowed text: convert it to text (Text > Convert to Text)");
        if (kind == "style") refuse(n, "a style sheet: the clip library reads styles on the elements only");
        if (kind == "a") refuse(n, "a link: the clip library has no links");
        refuse(n, "a <" + kind + "> element, which the clip library cannot hold");
    }
};

} // namespace

ImportedFrame readSvg(std::string_view text) {
    if (text.size() > kMaxSvgBytes) throw ImportError("the file holds more than 16 MiB");
    pugi::xml_document doc;
    // No DTD is read: entities beyond XML's own are not expanded.
    pugi::xml_parse_result ok = doc.load_buffer(text.data(), text.size(),
                                                (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_doctype, pugi::encoding_utf8);
    if (!ok) throw ImportError("byte " + std::to_string(ok.offset) + ": not well-formed XML: " + ok.description());
    Reader r;
    pugi::xml_node root = doc.document_element();
    if (r.svgName(root) != "svg") throw ImportError("not an SVG document (its top element is not an SVG <svg>)");
    for (auto a : root.attributes()) {
        auto [prefix, local] = splitName(a.name());
        if (prefix != "xmlns") continue;
        std::string_view ns = a.value();
        if (ns == kNamespace) r.ourPrefix = local;
        if (ns == kInkscapeNs) r.inkscapePrefix = local;
        if (ns == kSodipodiNs) r.sodipodiPrefix = local;
        if (ns == kXlinkNs) r.xlinkPrefix = local;
    }
    // Every element with an id, for url(#id) and href (a depth-first walk without recursion).
    std::vector<std::pair<pugi::xml_node, int>> todo{{root, 0}};
    while (!todo.empty()) {
        auto [n, depth] = todo.back();
        todo.pop_back();
        if (depth > kMaxSvgDepth) Reader::refuse(n, "nested more than " + std::to_string(kMaxSvgDepth) + " deep");
        if (auto id = n.attribute("id")) r.byId.emplace(id.value(), n);
        for (auto k : n.children())
            if (k.type() == pugi::node_element) todo.push_back({k, depth + 1});
    }
    ImportedFrame out;
    if (const char* c = r.ours(root, "class")) out.className = c;
    if (const char* f = r.ours(root, "frame")) out.frame = std::clamp(std::atoi(f), 0, 10000);
    Reader::Context top;
    top.depth = 1;
    for (auto n : root.children()) {
        if (n.type() != pugi::node_element) continue;
        std::string kind = r.svgName(n);
        if (kind.empty() || kind == "defs" || kind == "title" || kind == "desc" || kind == "metadata") continue;
        const char* mode = r.inkscapePrefix.empty() ? nullptr : Reader::attr(n, r.inkscapePrefix, "groupmode");
        const char* index = r.ours(n, "layer");
        if (kind != "g" || (!index && !(mode && std::string_view(mode) == "layer"))) {
            if (kind == "g" || kind == "rect" || kind == "circle" || kind == "ellipse" || kind == "line" ||
                kind == "polyline" || kind == "polygon" || kind == "path" || kind == "text")
                Reader::refuse(n, "a " + kind + " outside every layer: the clip library draws on layers (move it into one)");
            Reader::refuseElement(n, kind);
        }
        ImportedLayer layer;
        layer.id = n.attribute("id").value();
        if (const char* label = r.inkscapePrefix.empty() ? nullptr : Reader::attr(n, r.inkscapePrefix, "label")) layer.label = label;
        if (index) {
            try {
                double v = parseNumber(index);
                if (v != std::floor(v) || v < 0 || v > 1e6) throw SyntaxError("not a layer index");
                layer.index = int(v);
            } catch (const SyntaxError&) {
                Reader::refuse(n, std::string("a layer whose tollivar:layer is '") + index + "'");
            }
        }
        Props ownProps = Reader::own(n);
        // A layer clipped to a rect shows the class's own clip (its content file's `clip`).
        r.refuseEffects(n, ownProps, true);
        Matrix m;
        if (const char* t = n.attribute("transform").as_string(nullptr)) {
            try {
                m = parseTransform(t);
            } catch (const SyntaxError& e) {
                Reader::refuse(n, std::string("a transform with ") + e.what());
            }
        }
        // A layer hidden in the editor is only hidden there: its drawing still counts.
        Reader::Context ctx{m, Reader::opacityValue(n, Reader::get(ownProps, "opacity")),
                            Reader::inheritedBelow(top, ownProps), false, 2};
        r.walk(n, ctx, layer);
        out.layers.push_back(std::move(layer));
    }
    return out;
}

} // namespace svg
