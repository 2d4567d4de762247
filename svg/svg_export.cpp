/*
 * Writes one frame of a clip class as the text of an SVG document. exportFrame looks the class up
 * and hands it to a Writer, whose classFrame goes through the layers, picks the keyframe for the
 * frame and writes its shapes or its placed child. A child is drawn by calling classFrame again
 * for its own class. Body text is appended to a string passed down the calls, while clip paths and
 * gradients collect in defs, so the body has to be written before the document is put together.
 */
#include "svg/svg_export.h"

#include "svg/content_shapes.h"
#include "svg/svg_syntax.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace svg {

namespace {

// Serves element text and attribute values alike. Line breaks and tabs become character
// references, because an XML reader turns the raw characters into spaces inside an attribute.
// Bytes from 0x80 up pass through, so UTF-8 survives; the cast to unsigned keeps them from
// counting as control characters where char is signed.
std::string escape(std::string_view s) {
    std::string out;
    for (char ch : s) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            // XML 1.0 has no other control characters.
            if (static_cast<unsigned char>(ch) < 0x20)
                out += "&#xFFFD;";
            else
                out += ch;
        }
    }
    return out;
}

std::string num(double v) {
    return formatNumber(v);
}

// Use one Writer for one document: the id counter and defs go on growing across calls. It keeps a
// reference to the content, which must outlive it.
class Writer {
  public:
    Writer(const ContentSource& content) : content_(content) {}

    std::string defs;

    // With top set, each layer gets a group even when nothing is drawn in it, so the layer still
    // shows in the file. Without it the drawings are appended bare and without ids, because a
    // class placed twice would repeat them. depth is the nesting so far, which child limits.
    void classFrame(const Json& cls, int frame, bool top, int depth, std::string& out) {
        if (!cls.contains("layers")) return;
        const Json& layers = cls["layers"];
        // The class's own clip: every layer clipped to its rect (Inkscape's layers stay at the
        // top).
        std::string layerClip;
        // Made once and shared by the layers. For a nested class, child applies the clip instead.
        if (top && cls.contains("clip"))
            layerClip = " clip-path=\"url(#" + clipRect(cls["clip"]) + ")\"";
        for (std::size_t l = 0; l < layers.size(); ++l) {
            const Json& layer = layers[l];
            std::size_t ki = 0;
            const Json* key = keyAt(layer, frame, &ki);
            if (top) {
                std::string name = layer.value("name", std::string());
                out += "  <g id=\"layer-" + std::to_string(l) +
                       "\" inkscape:groupmode=\"layer\" inkscape:label=\"" +
                       escape(name.empty() ? "layer " + std::to_string(l) : name) +
                       "\" tollivar:layer=\"" + std::to_string(l) + "\"" + layerClip + ">\n";
            }
            // Shapes win over an instance in the same keyframe; a keyframe with neither, or no
            // keyframe, draws nothing.
            if (key && key->contains("shapes")) {
                const Json& shapes = (*key)["shapes"];
                for (std::size_t i = 0; i < shapes.size(); ++i)
                    shape(shapes[i], top ? "s" + std::to_string(l) + "-" + std::to_string(i) : "",
                          out);
            } else if (key && key->contains("instance")) {
                child(layer, *key, ki, frame, top, l, depth, out);
            }
            if (top) out += "  </g>\n";
        }
    }

  private:
    const ContentSource& content_;
    // One counter for both kinds of definition, so a clip followed by a gradient gives clip1 and
    // gradient2.
    int nextId_ = 0;

    std::string newId(const char* kind) { return std::string(kind) + std::to_string(++nextId_); }

    /// A clip path of one rect in the units of the element that uses it; returns its id.
    std::string clipRect(const Json& c) {
        std::string id = newId("clip");
        defs += "    <clipPath id=\"" + id + "\" clipPathUnits=\"userSpaceOnUse\"><rect x=\"" +
                num(c[0].get<double>()) + "\" y=\"" + num(c[1].get<double>()) + "\" width=\"" +
                num(c[2].get<double>()) + "\" height=\"" + num(c[3].get<double>()) +
                "\"/></clipPath>\n";
        return id;
    }

    /// Fill or stroke attributes of a paint: a colour with its opacity, or a gradient's url.
    std::string paint(const Json& p, const char* prop) {
        if (p.is_string()) {
            Rgba c = contentRgba(p.get<std::string>());
            std::string a = std::string(" ") + prop + "=\"" + hexColor(c) + "\"";
            if (c.a < 1) a += std::string(" ") + prop + "-opacity=\"" + num(c.a) + "\"";
            return a;
        }
        std::string id = newId("gradient");
        bool linear = p.contains("linear");
        const Json& g = linear ? p["linear"] : p["radial"];
        std::string d;
        if (linear) {
            d = "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" +
                num(g[0].get<double>()) + "\" y1=\"" + num(g[1].get<double>()) + "\" x2=\"" +
                num(g[2].get<double>()) + "\" y2=\"" + num(g[3].get<double>()) + "\">";
        } else {
            // The content's two circles: the inner one is SVG's focal circle.
            d = "<radialGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" +
                num(g[3].get<double>()) + "\" cy=\"" + num(g[4].get<double>()) + "\" r=\"" +
                num(g[5].get<double>()) + "\" fx=\"" + num(g[0].get<double>()) + "\" fy=\"" +
                num(g[1].get<double>()) + "\"";
            if (g[2].get<double>() != 0) d += " fr=\"" + num(g[2].get<double>()) + "\"";
            d += ">";
        }
        std::vector<std::pair<double, Rgba>> stops;
        for (const auto& s : p["stops"])
            stops.emplace_back(s[0].get<double>(), contentRgba(s[1].get<std::string>()));
        // SVG raises an offset below its predecessor to that predecessor, so stops at 0.8 and 0.2
        // would both land at 0.8 unless sorted. The sort is stable because two stops at one offset
        // make a hard edge whose sides depend on their order.
        std::stable_sort(stops.begin(), stops.end(),
                         [](auto& x, auto& y) { return x.first < y.first; });
        for (auto& [o, c] : stops) {
            d += "<stop offset=\"" + num(o) + "\" stop-color=\"" + hexColor(c) + "\"";
            if (c.a < 1) d += " stop-opacity=\"" + num(c.a) + "\"";
            d += "/>";
        }
        d += linear ? "</linearGradient>\n" : "</radialGradient>\n";
        defs += "    " + d;
        return std::string(" ") + prop + "=\"url(#" + id + ")\"";
    }

    /// A shape with a transform is written as the loader draws it: its outline and gradients
    /// moved (a text's baseline moved and size scaled), so that the stroke keeps its width and a
    /// radial gradient stays round, as in the game.
    void shape(const Json& s, const std::string& id, std::string& out) {
        std::string a = id.empty() ? "" : " id=\"" + id + "\"";
        const Matrix m = shapeTransform(s);
        if (s.contains("text")) {
            // Position, size, weight and alignment are read without defaults, so canonicalShape
            // has to supply them; the fill comes from the shape itself, black when absent.
            Json c = canonicalShape(s);
            text(c["text"].get<std::string>(), c["at"][0].get<double>(), c["at"][1].get<double>(),
                 c["size"].get<double>(), c["bold"].get<bool>(), c["align"].get<std::string>(),
                 s.value("fill", std::string("#000000")), a, out);
            return;
        }
        // An absent fill must be spelled out, since SVG fills with black by default.
        a += s.contains("fill") ? paint(movedPaint(s["fill"], m), "fill")
                                : std::string(" fill=\"none\"");
        if (s.contains("stroke")) {
            const Json& st = s["stroke"];
            a += paint(movedPaint(st["color"], m), "stroke") + " stroke-width=\"" +
                 num(st.value("width", 1.0)) +
                 "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
        }
        auto n = [&](const char* key, int k) { return num(s[key][k].get<double>()); };
        // Tested before the kinds of shape, because a moved shape of any kind but text becomes a
        // path. The paints above were moved by the same matrix, so no transform attribute is
        // written; adding one would move them twice.
        if (!m.isIdentity()) {
            out += "    <path" + a + " d=\"" + contentPathData(shapeOutline(s)) + "\"/>\n";
        } else if (s.contains("rect")) {
            std::string e = "<rect" + a + " x=\"" + n("rect", 0) + "\" y=\"" + n("rect", 1) +
                            "\" width=\"" + n("rect", 2) + "\" height=\"" + n("rect", 3) + "\"";
            if (s.contains("radius")) {
                // A radius of 30 on a rect 100 by 20 gives min(30, 50, 10) = 10.
                double r = s["radius"].get<double>();
                // The game rounds both axes by the same radius, at most half the shorter side.
                r = std::min({r, s["rect"][2].get<double>() / 2, s["rect"][3].get<double>() / 2});
                e += " rx=\"" + num(r) + "\" ry=\"" + num(r) + "\"";
            }
            out += "    " + e + "/>\n";
        } else if (s.contains("ellipse")) {
            out += "    <ellipse" + a + " cx=\"" + n("ellipse", 0) + "\" cy=\"" + n("ellipse", 1) +
                   "\" rx=\"" + n("ellipse", 2) + "\" ry=\"" + n("ellipse", 3) + "\"/>\n";
        } else if (s.contains("poly")) {
            std::string pts;
            const Json& p = s["poly"];
            for (std::size_t k = 0; k + 1 < p.size(); k += 2)
                pts += (k ? " " : "") + num(p[k].get<double>()) + "," + num(p[k + 1].get<double>());
            out += "    <polygon" + a + " points=\"" + pts + "\"/>\n";
        } else if (s.contains("path")) {
            out += "    <path" + a + " d=\"" + escape(s["path"].get<std::string>()) + "\"/>\n";
        }
    }

    static const char* anchor(const std::string& align) {
        return align == "center" ? "middle" : align == "right" ? "end" : "start";
    }

    /// A text: its first baseline at (x, y), one tspan a line 1.25 sizes apart, DejaVu Sans.
    void text(const std::string& value, double x, double y, double size, bool bold,
              const std::string& align, const std::string& fill, const std::string& attrs,
              std::string& out) {
        // attrs is put in as it is, so it must be escaped already and either be empty or start
        // with a space.
        Rgba c = contentRgba(fill);
        std::string e = "    <text" + attrs + " xml:space=\"preserve\" x=\"" + num(x) + "\" y=\"" +
                        num(y) + "\" font-family=\"DejaVu Sans\" font-size=\"" + num(size) + "\"" +
                        (bold ? " font-weight=\"bold\"" : "") + " text-anchor=\"" + anchor(align) +
                        "\" fill=\"" + hexColor(c) + "\"" +
                        (c.a < 1 ? " fill-opacity=\"" + num(c.a) + "\"" : "") + ">";
        std::vector<std::string> lines;
        // The bound is <= so that an empty value still gives one line and a final line break gives
        // an empty last one. For "a\nb", of size 3, start runs 0, 2, 4: the lines are a and b, and
        // 4 ends the loop.
        for (std::size_t start = 0; start <= value.size();) {
            std::size_t end = std::min(value.find('\n', start), value.size());
            std::string line = value.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
        if (lines.size() == 1) {
            e += escape(lines[0]);
        } else {
            // Each line gets an absolute position: at size 16 the baselines lie at y, y + 20, y +
            // 40 and so on. The role marks the tspans as lines of one text for Inkscape.
            for (std::size_t k = 0; k < lines.size(); ++k)
                e += "<tspan sodipodi:role=\"line\" x=\"" + num(x) + "\" y=\"" +
                     num(y + 1.25 * size * double(k)) + "\">" + escape(lines[k]) + "</tspan>";
        }
        out += e + "</text>\n";
    }

    /// A placed child: its transform at `frame` (inside a tween, the eased mix of its keyframe
    /// and the next, as the runtime places it).
    void child(const Json& layer, const Json& key, std::size_t ki, int frame, bool top,
               std::size_t l, int depth, std::string& out) {
        const Json& inst = key["instance"];
        const Placed p = placementAt(layer, ki, frame);
        const std::string cls = inst["class"].get<std::string>();
        const std::string name = inst.value("name", std::string());
        std::string a;
        if (top) {
            std::string id = name.empty() ? "child-" + std::to_string(l) : name;
            a = " id=\"" + escape(id) + "\" inkscape:label=\"" + escape(id) +
                "\" tollivar:class=\"" + escape(cls) + "\"";
        } else {
            a = " inkscape:label=\"" + escape(name.empty() ? cls : name) + "\"";
        }
        // SVG applies the list from right to left: scale, then turn, then move. With a scale of 2,
        // a turn of 90 and a move of (10, 0), the point (1, 0) goes to (2, 0), then (0, 2), then
        // (10, 2).
        std::string t = "translate(" + num(p.x) + "," + num(p.y) + ")";
        if (p.rot != 0) t += " rotate(" + num(p.rot) + ")";
        if (p.sx != 1 || p.sy != 1) t += " scale(" + num(p.sx) + "," + num(p.sy) + ")";
        a += " transform=\"" + t + "\"";
        if (p.alpha != 1) a += " opacity=\"" + num(p.alpha) + "\"";
        if (!p.visible) a += " style=\"display:none\"";
        out += "    <g" + a + ">\n";
        const Json* childCls = content_.classJson(cls);
        std::string inner;
        // A child class is drawn at its frame 1 whatever the frame outside. The limit of 64 ends
        // the recursion when a class contains itself, directly or through others.
        if (childCls && depth < 64) classFrame(*childCls, 1, false, depth + 1, inner);
        if (inst.contains("text")) {
            const Json& f = inst["text"];
            const Json& box = f["box"];
            std::string align = f.value("align", std::string("left"));
            double bx = box[0].get<double>(), bw = box[2].get<double>(),
                   size = f.value("size", 16.0);
            // x is the anchor point within the box, and the baseline lies one size below its top:
            // box [10, 20, 100, 30] at size 16 gives y = 36, and x = 10, 60 or 110 for left,
            // center and right.
            double x = align == "center" ? bx + bw / 2 : align == "right" ? bx + bw : bx;
            text(f.value("value", std::string()), x, box[1].get<double>() + size, size,
                 f.value("bold", false), align, f.value("color", std::string("#000000")),
                 " tollivar:field=\"text\"", inner);
        }
        // The clip is in the child's own units, because this group sits inside the transformed
        // one. It covers the text field as well as the class's drawing, which is why both were
        // gathered in inner first.
        if (childCls && childCls->contains("clip")) {
            out += "    <g clip-path=\"url(#" + clipRect((*childCls)["clip"]) + ")\">\n" + inner +
                   "    </g>\n";
        } else {
            out += inner;
        }
        out += "    </g>\n";
    }
};

} // namespace

std::string exportFrame(const ContentSource& content, const std::string& className, int frame,
                        const ViewBox& page) {
    const Json* cls = content.classJson(className);
    if (!cls) throw std::runtime_error("the content has no clip class '" + className + "'");
    Writer w(content);
    std::string body;
    // Must run before w.defs is read below: the definitions stand first in the document but are
    // known only after the walk.
    w.classFrame(*cls, frame, true, 0, body);
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"\n"
      << "     xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\"\n"
      << "     xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\"\n"
      << "     xmlns:tollivar=\"" << kNamespace << "\"\n"
      << "     width=\"" << num(page.w) << "\" height=\"" << num(page.h) << "\" viewBox=\""
      << num(page.x) << " " << num(page.y) << " " << num(page.w) << " " << num(page.h) << "\"\n"
      << "     tollivar:class=\"" << escape(className) << "\" tollivar:frame=\"" << frame << "\">\n"
      << "  <sodipodi:namedview id=\"namedview\" pagecolor=\"#000000\" bordercolor=\"#808080\" "
         "inkscape:pageopacity=\"1\" inkscape:document-units=\"px\"/>\n"
      << "  <defs id=\"defs\">\n"
      << w.defs << "  </defs>\n"
      << body << "</svg>\n";
    return o.str();
}

} // namespace svg
