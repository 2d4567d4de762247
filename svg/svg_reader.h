// The SVG reader's parts, shared by its files: the tree and its styles (svg_read.cpp), paints
// and effects (svg_read_paint.cpp), shapes and text (svg_read_shape.cpp). Internal to svg/.
#pragma once

#include "svg/svg_read.h"

#include <pugixml.hpp>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace svg::reader {

inline constexpr const char* kSvgNs = "http://www.w3.org/2000/svg";
inline constexpr const char* kXlinkNs = "http://www.w3.org/1999/xlink";
inline constexpr const char* kInkscapeNs = "http://www.inkscape.org/namespaces/inkscape";
inline constexpr const char* kSodipodiNs = "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd";

using Props = std::map<std::string, std::string, std::less<>>;

/// Properties a child takes from its parent unless it sets its own.
extern const std::set<std::string, std::less<>> kInherited;
/// Properties that may also be written as attributes.
extern const std::set<std::string, std::less<>> kPresentation;

/// Whether the bytes are UTF-8 as the content files' JSON writer takes it (no overlong forms,
/// no surrogates).
bool isUtf8(const std::string& s);
std::string_view trim(std::string_view s);
/// "prefix:local" split; prefix empty when there is none.
std::pair<std::string_view, std::string_view> splitName(std::string_view qname);
/// The namespace a prefix stands for at `node` ("" for an undeclared prefix).
std::string namespaceOf(pugi::xml_node node, std::string_view prefix);

/// One document being read: its elements by id and the prefixes it binds the namespaces to.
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
            if (auto imp = value.find("!important"); imp != std::string_view::npos)
                value = trim(value.substr(0, imp));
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
            double x = parseNumber(percent ? std::string_view(v).substr(0, v.size() - 1)
                                           : std::string_view(v));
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
        if (!inside.empty() && (inside.front() == '"' || inside.front() == '\''))
            inside = inside.substr(1, inside.size() - 2);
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
    void refuseEffects(pugi::xml_node n, const Props& p, bool classClip) const;

    // ---- paints ----

    /// A gradient's attribute, looked up through its href chain.
    const char* gradientAttr(pugi::xml_node g, const char* name) const;
    pugi::xml_node stopsOf(pugi::xml_node g) const;

    double gradientNumber(pugi::xml_node g, pugi::xml_node user, const char* name,
                          std::optional<double> fallback) const;

    /// A paint property's value as the content format's paint, in the class's units (`m` maps
    /// the shape's units there); nullopt for none. `alpha` multiplies every colour's opacity.
    std::optional<Json> paint(pugi::xml_node shape, const std::string& value, const Props& p,
                              double alpha, const Matrix& m) const;

    Json gradient(pugi::xml_node shape, pugi::xml_node g, double alpha, const Matrix& m) const;

    // ---- shapes ----

    /// The clip library's coordinates lie within +-1000000; anything past them (or not finite)
    /// is refused here, before it is written as text.
    static void inRange(pugi::xml_node n, double v);
    static void inRange(pugi::xml_node n, const Json& v);

    double length(pugi::xml_node n, const char* name, double fallback) const;

    /// A drawing element into a content shape.
    ImportedShape shape(pugi::xml_node n, const std::string& kind, const Context& ctx,
                        const Props& ownProps) const;

    ImportedShape text(pugi::xml_node n, const Matrix& m, const Props& p, double alpha,
                       ImportedShape out) const;

    // ---- the tree ----

    void walk(pugi::xml_node parent, const Context& ctx, ImportedLayer& layer) const;

    [[noreturn]] static void refuseElement(pugi::xml_node n, const std::string& kind);
};

} // namespace svg::reader
