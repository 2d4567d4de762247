/*
 * Turns a drawing read back from SVG into a new text for its content file by replacing only the
 * byte ranges that changed. The editor pairs each layer of the class with its drawn layer, finds
 * the keyframe covering the frame, and compares the drawing with the JSON, either as a list of
 * shapes or as one placed child. Differences become splices whose offsets come from JsonSpans and
 * refer to the original text. They are applied together at the end, so no offset shifts while the
 * work goes on. A drawing that does not fit throws before any text is returned.
 */
#include "svg/frame_edit.h"

#include "svg/content_shapes.h"
#include "svg/json_spans.h"

#include <algorithm>
#include <cmath>

namespace svg {

namespace {

// Replaces the bytes from begin up to, but not including, end of the original text; equal offsets
// insert without removing anything.
struct Splice {
    std::size_t begin, end;
    std::string text;
};

/// How a file lays out its shapes, read off a shape it holds: nlohmann's indented form (one
/// value a line, `unit` deeper per level), members a line with their values on one line, or
/// the whole shape on one line.
struct Layout {
    enum class Kind { Expanded, MembersOnLines, OneLine } kind = Kind::Expanded;
    std::string unit = " ";
};

Layout layoutOf(std::string_view shapeText, const std::string& indent) {
    Layout l;
    const auto nl = shapeText.find('\n');
    if (nl == std::string_view::npos) {
        if (!shapeText.empty()) l.kind = Layout::Kind::OneLine;
        return l;
    }
    // A bracket that ends its line means nested values are spread out too. The search for "{\n"
    // starts at 1 to pass over the shape's own opening brace, which also ends its line in the
    // members-a-line form.
    l.kind = shapeText.find("[\n") != std::string_view::npos ||
                     shapeText.find("{\n", 1) != std::string_view::npos
                 ? Layout::Kind::Expanded
                 : Layout::Kind::MembersOnLines;
    std::size_t k = nl + 1, spaces = 0;
    while (k < shapeText.size() && shapeText[k] == ' ')
        ++k, ++spaces;
    // The step is how much deeper the second line sits than the shape: a shape at 8 spaces with
    // members at 10 gives a unit of 2. If it is no deeper, the default of one space stays.
    if (spaces > indent.size()) l.unit = std::string(spaces - indent.size(), ' ');
    return l;
}

/// A value on one line, with a space after each ',' and ':' as people write them.
std::string oneLine(const nlohmann::ordered_json& v) {
    if (v.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < v.size(); ++i)
            out += (i ? ", " : "") + oneLine(v[i]);
        return out + "]";
    }
    if (v.is_object()) {
        std::string out = "{";
        bool first = true;
        for (const auto& [k, e] : v.items())
            out += (first ? "" : ", ") + nlohmann::ordered_json(k).dump() + ": " + oneLine(e),
                first = false;
        return out + "}";
    }
    return v.dump();
}

/// A shape's members in the order people write them: geometry first, paint last.
nlohmann::ordered_json ordered(const Json& value) {
    // Dumping and parsing again moves the value into the ordered type, which keeps members in the
    // order they are inserted.
    if (!value.is_object()) return nlohmann::ordered_json::parse(value.dump());
    static const char* kOrder[] = {"rect", "radius", "ellipse", "poly", "path",   "text",     "at",
                                   "size", "bold",   "align",   "fill", "stroke", "transform"};
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    for (const char* k : kOrder)
        if (value.contains(k)) o[k] = nlohmann::ordered_json::parse(value[k].dump());
    // Members that kOrder does not name follow at the end, so none is lost.
    for (const auto& [k, v] : value.items())
        if (!o.contains(k)) o[k] = nlohmann::ordered_json::parse(v.dump());
    return o;
}

/// `value` laid out as the file lays out its shapes, its lines after the first indented by
/// `indent` so that it sits in place.
std::string dumpAt(const Json& value, const std::string& indent, const Layout& layout = {}) {
    const nlohmann::ordered_json o = ordered(value);
    if (layout.kind == Layout::Kind::OneLine || !o.is_structured()) return oneLine(o);
    if (layout.kind == Layout::Kind::MembersOnLines && o.is_object()) {
        std::string out = "{";
        bool first = true;
        for (const auto& [k, e] : o.items())
            out += std::string(first ? "\n" : ",\n") + indent + layout.unit +
                   nlohmann::ordered_json(k).dump() + ": " + oneLine(e),
                first = false;
        return out + "\n" + indent + "}";
    }
    // The dump escapes line breaks inside strings, so each '\n' met below is layout and can take
    // the indent without changing a value.
    std::string d = o.dump(int(layout.unit.size())), out;
    for (char ch : d) {
        out += ch;
        if (ch == '\n') out += indent;
    }
    return out;
}

// The tolerance is absolute around zero and grows with the values: 1000 and 1000.000001 count as
// equal, since it is about 0.000002 there.
bool near(double a, double b) {
    return std::abs(a - b) <= 1e-9 * (1 + std::abs(a) + std::abs(b));
}

bool sameMatrix(const Matrix& p, const Matrix& q) {
    return near(p.a, q.a) && near(p.b, q.b) && near(p.c, q.c) && near(p.d, q.d) && near(p.e, q.e) &&
           near(p.f, q.f);
}

/// A value a person would have typed: noise of the matrix arithmetic rounded off (12
/// significant digits).
double tidy(double v) {
    // Zero has no logarithm, so it must leave before the scale is computed. For 12.3000000000004
    // the scale is 10^10, and rounding gives 12.3.
    if (v == 0) return 0;
    const double scale = std::pow(10.0, 11 - std::floor(std::log10(std::abs(v))));
    double r = std::round(v * scale) / scale;
    return r == 0 ? 0 : r;
}

std::string layerName(const Json& layer, std::size_t l) {
    std::string n = layer.value("name", std::string());
    return n.empty() ? "layer " + std::to_string(l) : "'" + n + "'";
}

// Serves one run for one file, class and frame. It refers to the file rather than copying it, so
// the ContentFile must outlive the editor and keep its text unchanged, or the spans would point at
// the wrong bytes.
class Editor {
  public:
    Editor(const ContentFile& file, const std::string& cls, int frame, bool rewrite)
        : file_(file), spans_(file.text), cls_(cls), frame_(frame), rewrite_(rewrite) {}

    FrameEdit run(const ImportedFrame& drawing) {
        const Json& classJson = file_.doc["classes"][cls_];
        const Json layers = classJson.value("layers", Json::array());
        // Both lookups are dereferenced unchecked: the file must be the one that defines the
        // class.
        Span classSpan = *spans_.member(*spans_.member(spans_.root(), "classes"), cls_);
        std::vector<Span> layerSpans;
        if (auto ls = spans_.member(classSpan, "layers")) layerSpans = spans_.elements(*ls);

        // One slot for each layer of the class; a slot still null after the loop means the drawing
        // lost that layer.
        std::vector<const ImportedLayer*> byIndex(layers.size(), nullptr);
        for (const auto& l : drawing.layers) {
            // The index comes from the drawing, so it is checked before it is used to address
            // byIndex.
            if (l.index < 0 || std::size_t(l.index) >= layers.size()) {
                if (l.shapes.empty() && l.children.empty())
                    continue; // an empty layer of the editor's
                throw ImportError(
                    rt::printable((l.id.empty() ? "a layer" : l.id) + ": layer '" + l.label +
                                      "' is new: add layers in the content file, then draw on them",
                                  400));
            }
            if (byIndex[l.index])
                throw ImportError(rt::printable(l.id + ": layer " + std::to_string(l.index) +
                                                    " is in the drawing twice (a duplicated layer)",
                                                400));
            byIndex[l.index] = &l;
        }
        FrameEdit result;
        for (std::size_t li = 0; li < layers.size(); ++li) {
            const ImportedLayer* got = byIndex[li];
            if (!got)
                throw ImportError(
                    "layer-" + std::to_string(li) + ": layer " + layerName(layers[li], li) +
                    " is missing from the drawing: layers are removed in the content file");
            std::size_t ki = 0;
            const Json* key = keyAt(layers[li], frame_, &ki);
            // Before the layer's first keyframe there is nothing to edit, so an empty drawn layer
            // passes and anything drawn on it is refused.
            if (!key) {
                if (!got->shapes.empty() || !got->children.empty())
                    throw ImportError(firstId(*got) + ": drawn on layer " +
                                      layerName(layers[li], li) +
                                      ", which has no keyframe at frame " + std::to_string(frame_));
                continue;
            }
            // The parsed array and the spans keep the same order, so ki found in the JSON picks
            // the same keyframe in the text.
            Span keySpan = spans_.elements(*spans_.member(layerSpans[li], "keys"))[ki];
            // A keyframe with an instance places a child; any other is treated as shapes, even if
            // it has no "shapes" member yet.
            if (key->contains("instance")) {
                if (child(layers[li], li, ki, *got, keySpan)) ++result.children;
            } else if (shapes(layers[li], li, *key, *got, keySpan)) {
                ++result.shapeKeys;
            }
        }
        // The copy below walks the file once from front to back, so splices must be in order and
        // must not overlap. Several members added to one object share an offset and may land in
        // either order, as each brings its own leading comma.
        std::sort(splices_.begin(), splices_.end(),
                  [](auto& a, auto& b) { return a.begin < b.begin; });
        std::string out;
        // `at` is the end of the last range replaced. Text between splices is copied as it is, and
        // with no splices the whole file comes out unchanged.
        std::size_t at = 0;
        for (const auto& s : splices_) {
            out.append(file_.text, at, s.begin - at);
            out += s.text;
            at = s.end;
        }
        out.append(file_.text, at, std::string::npos);
        result.text = std::move(out);
        return result;
    }

  private:
    const ContentFile& file_;
    JsonSpans spans_;
    std::string cls_;
    int frame_;
    bool rewrite_;
    std::vector<Splice> splices_;

    static std::string firstId(const ImportedLayer& l) {
        if (!l.shapes.empty()) return l.shapes[0].id.empty() ? "a shape" : l.shapes[0].id;
        if (!l.children.empty()) return l.children[0].id.empty() ? "a child" : l.children[0].id;
        return l.id;
    }

    /// Sets member `key` of the object at `obj` to `value`: its value replaced, or the member
    /// added after the last one.
    void setMember(Span obj, const std::string& key, const Json& value) {
        auto members = spans_.members(obj);
        for (const auto& m : members)
            if (m.key == key) {
                splices_.push_back(
                    {m.value.begin, m.value.end, dumpAt(value, spans_.indentAt(m.value.begin))});
                return;
            }
        // Adding after the last value needs only a comma in front, so an object ending in "x": 3
        // goes on as "x": 3, "sy": 2 and whatever follows stays valid.
        std::size_t after = members.empty() ? obj.begin + 1 : members.back().value.end;
        // An object written on one line gets its new member on that line.
        const bool oneLineObject = file_.text.find('\n', obj.begin) >= obj.end;
        // On several lines, the new member takes the indentation of the first one so that they
        // line up.
        std::string lead =
            oneLineObject ? ", " : ",\n" + (members.empty() ? "" : memberIndent(members.front()));
        splices_.push_back({after, after, lead + Json(key).dump() + ": " + dumpAt(value, "")});
    }

    /// The indentation of the line a member's key starts.
    std::string memberIndent(const MemberSpan& m) const {
        // Walks back from the value to the start of its line, then takes the blanks there. When
        // several members share a line, this is the indentation of that whole line.
        std::size_t i = m.value.begin;
        while (i > 0 && file_.text[i - 1] != '\n')
            --i;
        std::size_t j = i;
        while (j < file_.text.size() && (file_.text[j] == ' ' || file_.text[j] == '\t'))
            ++j;
        return file_.text.substr(i, j - i);
    }

    bool shapes(const Json& layer, std::size_t li, const Json& key, const ImportedLayer& got,
                Span keySpan) {
        if (!got.children.empty())
            throw ImportError(rt::printable(
                got.children[0].id + ": a child placed on layer " + layerName(layer, li) +
                    ", which draws shapes: children are placed in the content file",
                400));
        const Json old = key.value("shapes", Json::array());
        // The comparison goes by position, so a changed stacking order counts as an edit even when
        // each shape is the same. With different counts the loop does not run at all.
        bool same = old.size() == got.shapes.size();
        for (std::size_t i = 0; same && i < old.size(); ++i)
            same = canonicalShape(old[i]) == canonicalShape(got.shapes[i].shape);
        if (same && !rewrite_) return false;

        // Shapes that came back as they went keep their text; the rest are written anew.
        const std::string prefix = "s" + std::to_string(li) + "-";
        std::optional<Span> arr = spans_.member(keySpan, "shapes");
        std::vector<Span> oldSpans = arr ? spans_.elements(*arr) : std::vector<Span>{};
        // The keyframe has at least its "frame" member, which keyAt has already read, so front()
        // is valid.
        std::string keyIndent = memberIndent(spans_.members(keySpan).front());
        std::string elemIndent =
            oldSpans.empty() ? keyIndent + " " : spans_.indentAt(oldSpans[0].begin);
        // indentAt gives nothing when the first shape follows other text on its line, as in
        // "shapes": [{...}]; the new lines then go one space deeper than the keyframe's members.
        if (elemIndent.empty()) elemIndent = keyIndent + " ";
        // The first shape already in the keyframe sets the style for every shape written anew.
        const Layout layout =
            oldSpans.empty()
                ? Layout{}
                : layoutOf(std::string_view(file_.text)
                               .substr(oldSpans[0].begin, oldSpans[0].end - oldSpans[0].begin),
                           elemIndent);
        std::string text = got.shapes.empty() ? "[]" : "[\n";
        for (std::size_t i = 0; i < got.shapes.size(); ++i) {
            const ImportedShape& s = got.shapes[i];
            std::string piece;
            // An id such as "s2-5" on layer 2 points to shape 5 of the old list. Going by id
            // rather than position lets a shape that was only restacked take its old text along.
            if (s.id.rfind(prefix, 0) == 0 && !rewrite_) {
                std::size_t k = std::strtoul(s.id.c_str() + prefix.size(), nullptr, 10);
                // Turning the number back into text rejects ids such as "s2-05", "s2-5x" or a bare
                // "s2-", which strtoul would accept. The shapes are still compared, since an
                // edited shape can keep its id.
                if (k < old.size() && std::to_string(k) == s.id.substr(prefix.size()) &&
                    canonicalShape(old[k]) == canonicalShape(s.shape))
                    piece =
                        file_.text.substr(oldSpans[k].begin, oldSpans[k].end - oldSpans[k].begin);
            }
            // Still empty when the id did not match, the shape changed or a rewrite was asked for.
            if (piece.empty()) piece = dumpAt(s.shape, elemIndent, layout);
            text += elemIndent + piece + (i + 1 < got.shapes.size() ? ",\n" : "\n");
        }
        if (!got.shapes.empty()) text += keyIndent + "]";
        if (arr)
            splices_.push_back({arr->begin, arr->end, text});
        else {
            // Without a "shapes" array to replace, one is added after the keyframe's last member.
            auto members = spans_.members(keySpan);
            std::size_t after = members.back().value.end;
            splices_.push_back({after, after, ",\n" + keyIndent + "\"shapes\": " + text});
        }
        return true;
    }

    bool child(const Json& layer, std::size_t li, std::size_t ki, const ImportedLayer& got,
               Span keySpan) {
        const Json& inst = layer["keys"][ki]["instance"];
        const std::string name = inst.value("name", std::string());
        // A child without a name goes by its layer, so on layer 3 it is "child-3". The drawing
        // must carry the same id.
        const std::string id = name.empty() ? "child-" + std::to_string(li) : name;
        const std::string cls = inst["class"].get<std::string>();
        if (!got.shapes.empty())
            throw ImportError(rt::printable(
                (got.shapes[0].id.empty() ? "a shape" : got.shapes[0].id) + ": drawn on layer " +
                    layerName(layer, li) + ", which places the child " + id +
                    " at this frame: draw on a layer of shapes",
                400));
        const ImportedChild* c = nullptr;
        // Exactly one drawn child may match. A second copy of it takes the else branch like a
        // stranger, because c is already set.
        for (const auto& k : got.children) {
            if (k.id == id && k.className == cls && !c)
                c = &k;
            else
                throw ImportError(rt::printable(
                    k.id + ": a child (" + k.className + ") that layer " + layerName(layer, li) +
                        " does not place: children are added in the content file",
                    400));
        }
        if (!c)
            throw ImportError(rt::printable(id + ": the child " + id + " (" + cls +
                                                ") is missing from layer " + layerName(layer, li) +
                                                ": children are removed in the content file",
                                            400));
        // Compares with the placement on this very frame, so a child drawn in the middle of a
        // tween is measured against its eased position and not its keyframe's.
        const Placed was = placementAt(layer, ki, frame_);
        const Matrix before = Matrix::placement(was.x, was.y, was.sx, was.sy, was.rot);
        const bool moved = !sameMatrix(before, c->transform);
        const bool faded = !near(was.alpha, c->alpha);
        const bool shown = was.visible != c->visible;
        // Comes before the tween check, so a frame inside a tween can come back unchanged without
        // an error.
        if (!moved && !faded && !shown) return false;
        // Inside a tween the placement is a mix of two keyframes, so no single instance holds the
        // values that were drawn.
        if (insideTween(layer, ki, frame_)) {
            const int f0 = layer["keys"][ki]["frame"].get<int>(),
                      f1 = layer["keys"][ki + 1]["frame"].get<int>();
            throw ImportError(
                rt::printable(id + ": the child " + id + " is inside a tween at frame " +
                                  std::to_string(frame_) + ": move it on a keyframe's frame (" +
                                  std::to_string(f0) + " or " + std::to_string(f1) + ")",
                              400));
        }
        Span instSpan = *spans_.member(keySpan, "instance");
        if (moved) {
            const Matrix& m = c->transform;
            const double ab = std::hypot(m.a, m.b), cd = std::hypot(m.c, m.d);
            // Moving, turning and scaling keep the axes (a, b) and (c, d) at right angles, so
            // their dot product must be about zero relative to their lengths. With a = 1, b = 0, c
            // = 0.1, d = 1 it is 0.1, far over the limit. The floor keeps the limit above zero
            // when an axis has no length.
            if (std::abs(m.a * m.c + m.b * m.d) > 1e-6 * std::max(ab * cd, 1e-12))
                throw ImportError(rt::printable(id + ": the child " + id +
                                                    " is skewed: a placed child is moved, turned "
                                                    "and scaled, never skewed",
                                                400));
            // Keep the content's way of mirroring: a negative sx stays on sx.
            double sx = was.sx < 0 ? -ab : ab;
            // With a negative sx the axis is turned round before its angle is taken: for a = -1, b
            // = 0 and an old sx of -1, the result is sx -1 with no rotation, not sx 1 with 180
            // degrees.
            double rot = std::atan2(sx < 0 ? -m.b : m.b, sx < 0 ? -m.a : m.a) * 180 / M_PI;
            // atan2 gives only -180 to 180, so whole turns are added to get nearest the old angle:
            // an old 350 with a computed -10 becomes 350 again and is not written as a change.
            rot += 360 * std::round((was.rot - rot) / 360);
            // The determinant of a turned and scaled matrix is sx * sy, so the division also gives
            // sy its sign.
            double sy = m.det() / sx;
            // An x axis of zero length has no angle to read, so the old rotation is kept; it also
            // replaces the sy that came from dividing by zero.
            if (ab == 0) sx = 0, rot = was.rot, sy = m.d;
            const double vals[5] = {m.e, m.f, sx, sy, rot};
            const double olds[5] = {was.x, was.y, was.sx, was.sy, was.rot};
            const char* keys[5] = {"x", "y", "sx", "sy", "rot"};
            // Only values that really differ are written, so a child that was just moved keeps its
            // scale and rotation as typed.
            for (int k = 0; k < 5; ++k)
                if (!near(vals[k], olds[k])) setMember(instSpan, keys[k], number(tidy(vals[k])));
        }
        if (faded) setMember(instSpan, "alpha", number(tidy(c->alpha)));
        if (shown) setMember(instSpan, "visible", c->visible);
        return true;
    }
};

} // namespace

// The file itself is not changed; the caller gets the new text in the result.
FrameEdit applyFrame(const ContentFile& file, const std::string& className, int frame,
                     const ImportedFrame& drawing, bool rewrite) {
    return Editor(file, className, frame, rewrite).run(drawing);
}

} // namespace svg
