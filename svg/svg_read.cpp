// The SVG document's tree: namespaces, styles and their inheritance, layers, groups and
// children; what each element draws is read in svg_read_shape.cpp and svg_read_paint.cpp.
#include "svg/svg_read.h"

#include "svg/svg_export.h"
#include "svg/svg_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace svg {

namespace reader {

/// Properties a child takes from its parent unless it sets its own.
const std::set<std::string, std::less<>> kInherited = {
    "fill",           "fill-opacity",     "fill-rule",       "stroke",         "stroke-width",
    "stroke-opacity", "stroke-dasharray", "stroke-linejoin", "stroke-linecap", "font-size",
    "font-weight",    "font-family",      "font-style",      "text-anchor",    "color",
    "visibility",     "marker",           "marker-start",    "marker-mid",     "marker-end"};
/// Properties that may also be written as attributes.
const std::set<std::string, std::less<>> kPresentation = {
    "fill",           "fill-opacity",     "fill-rule",       "stroke",         "stroke-width",
    "stroke-opacity", "stroke-dasharray", "stroke-linejoin", "stroke-linecap", "font-size",
    "font-weight",    "font-family",      "font-style",      "text-anchor",    "color",
    "visibility",     "display",          "opacity",         "filter",         "mask",
    "clip-path",      "marker-start",     "marker-mid",      "marker-end",     "stop-color",
    "stop-opacity",   "mix-blend-mode"};

/// Whether the bytes are UTF-8 as the content files' JSON writer takes it (no overlong forms,
/// no surrogates).
bool isUtf8(const std::string& s) {
    // The dump is made only for its exception: the JSON library raises type_error on bytes that
    // are not UTF-8, and the text it builds is thrown away.
    try {
        (void)Json(s).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

// The result is a view into the caller's bytes, so it must not outlive them; an input of nothing
// but spaces gives an empty view.
std::string_view trim(std::string_view s) {
    // The cast matters: isspace takes a value in the range of unsigned char, and a UTF-8 byte
    // above 127 may be negative as a plain char.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

/// "prefix:local" split; prefix empty when there is none.
std::pair<std::string_view, std::string_view> splitName(std::string_view qname) {
    auto colon = qname.find(':');
    // Without a colon the whole name is the local part, so a plain "xmlns" comes back as {"",
    // "xmlns"} while "xmlns:ink" gives {"xmlns", "ink"}.
    if (colon == std::string_view::npos) return {{}, qname};
    return {qname.substr(0, colon), qname.substr(colon + 1)};
}

/// The namespace a prefix stands for at `node` ("" for an undeclared prefix).
std::string namespaceOf(pugi::xml_node node, std::string_view prefix) {
    // An empty prefix asks for the default namespace, which is declared by the bare attribute.
    const std::string attr = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
    // The search runs outward from the node itself, so the nearest declaration wins over one on an
    // ancestor.
    for (pugi::xml_node n = node; n; n = n.parent())
        if (auto a = n.attribute(attr.c_str())) return a.value();
    return "";
}

// Recurses through plain groups, folding each group's transform, opacity and inherited properties
// into the Context passed down, so that a shape can be converted without looking back at its
// parents. Shapes and placed children go to separate lists of the layer, each in document order.
void Reader::walk(pugi::xml_node parent, const Context& ctx, ImportedLayer& layer) const {
    for (auto n : parent.children()) {
        if (n.type() != pugi::node_element) continue;
        std::string kind = svgName(n);
        if (kind.empty() || kind == "defs" || kind == "title" || kind == "desc" ||
            kind == "metadata")
            continue;
        // The depth in the Context is that of the parent. The root counts as 1 and a layer as 2,
        // so a layer's direct children are checked as 3; this bounds the recursion.
        if (ctx.depth + 1 > kMaxSvgDepth)
            refuse(n, "nested more than " + std::to_string(kMaxSvgDepth) + " deep");
        Props ownProps = own(n);
        if (kind == "g") {
            // The parent's map stays on the left, so a point passes through the group's own
            // transform first and the outer ones after it.
            Matrix m = ctx.m;
            if (const char* t = n.attribute("transform").as_string(nullptr)) {
                try {
                    m = m * parseTransform(t);
                } catch (const SyntaxError& e) {
                    refuse(n, std::string("a transform with ") + e.what());
                }
            }
            // Opacity is no inherited property here but a product carried down: a group at 0.5
            // inside a layer at 0.5 hands 0.25 to what it holds.
            const double alpha = ctx.opacity * opacityValue(n, get(ownProps, "opacity"));
            // A display of none holds for everything below and cannot be undone there, hence the
            // flag in the Context. Visibility travels with the inherited properties instead, so an
            // inner element may set it back to visible.
            const bool hidden = ctx.hidden || get(ownProps, "display") == "none";
            // A group that carries a class is a placed instance: its transform, opacity and
            // visibility are read, its contents are not.
            if (const char* cls = ours(n, "class")) {
                refuseEffects(n, ownProps, true);
                // These six numbers go into the result as they are, so they are checked here; a
                // shape's numbers are checked when it is converted.
                for (double v : {m.a, m.b, m.c, m.d, m.e, m.f})
                    inRange(n, v);
                ImportedChild c;
                c.id = n.attribute("id").value();
                c.className = cls;
                c.transform = m;
                c.alpha = alpha;
                Props p = inheritedBelow(ctx, ownProps);
                // A hidden instance is kept with visible off, whereas a hidden shape is refused,
                // since only the instance has somewhere to hold the state.
                c.visible = !hidden && get(p, "visibility", "visible") == "visible";
                layer.children.push_back(c);
                continue; // what a child draws is its own class's
            }
            refuseEffects(n, ownProps, false);
            // The inner Context takes the products worked out above, not the group's own values,
            // so nothing is to be multiplied in again further down.
            Context inner{m, alpha, inheritedBelow(ctx, ownProps), hidden, ctx.depth + 1};
            walk(n, inner, layer);
            continue;
        }
        static const std::set<std::string> kShapes = {"rect",     "circle",  "ellipse", "line",
                                                      "polyline", "polygon", "path",    "text"};
        if (kShapes.count(kind)) {
            layer.shapes.push_back(shape(n, kind, ctx, ownProps));
            continue;
        }
        refuseElement(n, kind);
    }
}

// Each branch ends in a refusal that throws, and callers rely on this not returning. The named
// kinds come first because their messages can say what to do; the last line catches every other
// element.
void Reader::refuseElement(pugi::xml_node n, const std::string& kind) {
    if (kind == "image") refuse(n, "an image: the clip library draws vector shapes only");
    if (kind == "use") refuse(n, "a clone (use): unlink it (Edit > Clone > Unlink Clone)");
    if (kind == "flowRoot") refuse(n, "flowed text: convert it to text (Text > Convert to Text)");
    if (kind == "style")
        refuse(n, "a style sheet: the clip library reads styles on the elements only");
    if (kind == "a") refuse(n, "a link: the clip library has no links");
    refuse(n, "a <" + kind + "> element, which the clip library cannot hold");
}

} // namespace reader

using reader::kInkscapeNs;
using reader::kSodipodiNs;
using reader::kXlinkNs;
using reader::Props;
using reader::Reader;
using reader::splitName;

// The steps depend on each other: the prefixes are learned from the root and the ids indexed
// first, because reading the layers looks up attributes by prefix and gradients and clips by id.
ImportedFrame readSvg(std::string_view text) {
    if (text.size() > kMaxSvgBytes) throw ImportError("the file holds more than 16 MiB");
    // The document owns the nodes, and the Reader's id index holds only handles into it, so it has
    // to stay alive until the layers have been read.
    pugi::xml_document doc;
    // No DTD is read: entities beyond XML's own are not expanded.
    pugi::xml_parse_result ok =
        doc.load_buffer(text.data(), text.size(),
                        (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_doctype,
                        pugi::encoding_utf8);
    if (!ok)
        throw ImportError("byte " + std::to_string(ok.offset) +
                          ": not well-formed XML: " + ok.description());
    Reader r;
    pugi::xml_node root = doc.document_element();
    if (r.svgName(root) != "svg")
        throw ImportError("not an SVG document (its top element is not an SVG <svg>)");
    // Prefixes are matched by the namespace they are bound to, not by their usual spelling: a root
    // with xmlns:ink bound to Inkscape's namespace sets inkscapePrefix to "ink". A default xmlns
    // splits to an empty prefix and is passed over, as it does not apply to attributes.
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
    // This pass also visits defs and other elements that the layer walk skips, since gradients and
    // clip paths usually live there. The explicit stack keeps a deeply nested file from using up
    // the call stack before the depth check refuses it.
    while (!todo.empty()) {
        auto [n, depth] = todo.back();
        todo.pop_back();
        if (depth > kMaxSvgDepth)
            Reader::refuse(n, "nested more than " + std::to_string(kMaxSvgDepth) + " deep");
        if (auto id = n.attribute("id")) r.byId.emplace(id.value(), n);
        for (auto k : n.children())
            if (k.type() == pugi::node_element) todo.push_back({k, depth + 1});
    }
    ImportedFrame out;
    if (const char* c = r.ours(root, "class")) out.className = c;
    // Text that is no number reads as 0 and a negative number is clamped to 0, which both mean
    // that the document names no frame.
    if (const char* f = r.ours(root, "frame")) out.frame = std::clamp(std::atoi(f), 0, 10000);
    Reader::Context top;
    top.depth = 1;
    for (auto n : root.children()) {
        if (n.type() != pugi::node_element) continue;
        std::string kind = r.svgName(n);
        if (kind.empty() || kind == "defs" || kind == "title" || kind == "desc" ||
            kind == "metadata")
            continue;
        // Without a declared Inkscape prefix there is no qualified name to look for, so the
        // attribute counts as absent.
        const char* mode =
            r.inkscapePrefix.empty() ? nullptr : Reader::attr(n, r.inkscapePrefix, "groupmode");
        const char* index = r.ours(n, "layer");
        // Either mark makes a group a layer: the exported layer attribute, or Inkscape's
        // groupmode, which is all a layer added in the editor has. The latter keeps the index -1.
        if (kind != "g" || (!index && !(mode && std::string_view(mode) == "layer"))) {
            if (kind == "g" || kind == "rect" || kind == "circle" || kind == "ellipse" ||
                kind == "line" || kind == "polyline" || kind == "polygon" || kind == "path" ||
                kind == "text")
                Reader::refuse(n, "a " + kind +
                                      " outside every layer: the clip library draws on layers "
                                      "(move it into one)");
            // This throws, so below this point the element is known to be a layer group.
            Reader::refuseElement(n, kind);
        }
        ImportedLayer layer;
        layer.id = n.attribute("id").value();
        if (const char* label =
                r.inkscapePrefix.empty() ? nullptr : Reader::attr(n, r.inkscapePrefix, "label"))
            layer.label = label;
        if (index) {
            try {
                // A value such as 2.5, -1 or 2000000 throws into the same catch as text that is no
                // number, so all get one message. The range test comes before the conversion to
                // int, which therefore cannot overflow.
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
        // Stays the identity when the layer has no transform; it is the start of the chain of maps
        // that the walk multiplies onto.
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
        // Fills the layer in place. A refusal anywhere below throws out of the whole read, so a
        // partly read frame is not returned.
        r.walk(n, ctx, layer);
        out.layers.push_back(std::move(layer));
    }
    return out;
}

} // namespace svg
