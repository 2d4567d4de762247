#include "svg/content_shapes.h"

#include "runtime/outline.h"

#include <algorithm>
#include <cmath>

namespace svg {

namespace {

std::string canonicalColor(const std::string& text) {
    std::string c = contentColor(contentRgba(text));
    return c.size() == 7 ? c + "ff" : c;
}

std::vector<double> doubles(const Json& v) {
    std::vector<double> out;
    for (const auto& n : v)
        out.push_back(n.get<double>());
    return out;
}

Json canonicalPaint(const Json& v, const Matrix& m) {
    if (v.is_string()) return canonicalColor(v.get<std::string>());
    Json moved = movedPaint(v, m);
    Json out = Json::object();
    for (const char* kind : {"linear", "radial"})
        if (moved.contains(kind)) out[kind] = moved[kind];
    std::vector<std::pair<double, std::string>> stops;
    for (const auto& s : v["stops"])
        stops.emplace_back(s[0].get<double>(), canonicalColor(s[1].get<std::string>()));
    std::stable_sort(stops.begin(), stops.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    Json list = Json::array();
    for (auto& [o, c] : stops)
        list.push_back(Json::array({o, c}));
    out["stops"] = list;
    return out;
}

} // namespace

Json number(double v) {
    if (v == std::floor(v) && std::abs(v) < 9e15) return Json(static_cast<std::int64_t>(v));
    return Json(v);
}

Rgba contentRgba(const std::string& text) {
    if (auto c = parseColor(text)) return *c;
    return {};
}

Matrix shapeTransform(const Json& s) {
    if (!s.contains("transform")) return {};
    auto t = doubles(s["transform"]);
    return {t[0], t[1], t[2], t[3], t[4], t[5]};
}

rt::Path shapeOutline(const Json& s) {
    rt::Path p;
    if (s.contains("rect")) {
        auto r = doubles(s["rect"]);
        double radius = std::max(0.0, s.value("radius", 0.0));
        // One radius for both axes, at most half the shorter side, as the loader rounds it.
        radius = std::min({radius, r[2] / 2, r[3] / 2});
        p = rt::rectOutline(r[0], r[1], r[2], r[3], radius, radius);
    } else if (s.contains("ellipse")) {
        auto e = doubles(s["ellipse"]);
        p = rt::ellipseOutline(e[0], e[1], e[2], e[3]);
    } else if (s.contains("poly")) {
        auto v = doubles(s["poly"]);
        for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
            if (i == 0)
                p.moveTo({v[i], v[i + 1]});
            else
                p.lineTo({v[i], v[i + 1]});
        }
        p.close();
    } else if (s.contains("path")) {
        p = parsePathData(s["path"].get<std::string>());
    }
    if (s.contains("transform")) {
        Matrix m = shapeTransform(s);
        for (auto& op : p.ops)
            for (auto& q : op.p)
                q = m.apply(q);
    }
    return p;
}

Json movedPaint(const Json& v, const Matrix& m) {
    if (v.is_string() || m.isIdentity()) return v;
    Json out = v;
    const double s = std::sqrt(std::abs(m.det()));
    if (v.contains("linear")) {
        auto g = doubles(v["linear"]);
        rt::Point a = m.apply({g[0], g[1]}), b = m.apply({g[2], g[3]});
        out["linear"] = Json::array({a.x, a.y, b.x, b.y});
    } else if (v.contains("radial")) {
        auto g = doubles(v["radial"]);
        rt::Point a = m.apply({g[0], g[1]}), b = m.apply({g[3], g[4]});
        out["radial"] = Json::array({a.x, a.y, g[2] * s, b.x, b.y, g[5] * s});
    }
    return out;
}

std::string contentPathData(const rt::Path& path) {
    std::string d;
    auto pt = [&](rt::Point p) { d += formatNumber(p.x) + " " + formatNumber(p.y); };
    for (const auto& op : path.ops) {
        if (!d.empty()) d += ' ';
        switch (op.kind) {
        case rt::PathOp::Kind::Move:
            d += "M ";
            pt(op.p[0]);
            break;
        case rt::PathOp::Kind::Line:
            d += "L ";
            pt(op.p[0]);
            break;
        case rt::PathOp::Kind::Curve:
            d += "C ";
            pt(op.p[0]);
            d += ' ';
            pt(op.p[1]);
            d += ' ';
            pt(op.p[2]);
            break;
        case rt::PathOp::Kind::Close:
            d += "Z";
            break;
        }
    }
    return d;
}

Json canonicalShape(const Json& s) {
    Json out = Json::object();
    const Matrix m = shapeTransform(s);
    if (s.contains("text")) {
        // A text's transform is a uniform scale and a move: it moves the baseline and scales
        // the size.
        rt::Point at{0, 0};
        if (s.contains("at")) at = {s["at"][0].get<double>(), s["at"][1].get<double>()};
        at = m.apply(at);
        out["text"] = s["text"];
        out["at"] = Json::array({at.x, at.y});
        out["size"] = s.value("size", 16.0) * m.a;
        out["bold"] = s.value("bold", false);
        out["align"] = s.value("align", std::string("left"));
        out["fill"] = canonicalPaint(s.value("fill", Json("#000000")), m);
        return out;
    }
    out["d"] = contentPathData(shapeOutline(s));
    if (s.contains("fill")) out["fill"] = canonicalPaint(s["fill"], m);
    if (s.contains("stroke")) {
        const Json& st = s["stroke"];
        out["stroke"] = {{"color", canonicalPaint(st["color"], m)},
                         {"width", st.value("width", 1.0)}};
    }
    return out;
}

} // namespace svg
