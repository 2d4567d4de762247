// What an editor does to an exported file, and what comes back into the content: the forms
// Inkscape writes are read as the shapes and placements they draw; what the clip library
// cannot hold is refused with one line naming the element, and nothing is written.
#include "svg/frame_edit.h"
#include "svg/svg_files.h"
#include "svg/svg_read.h"

#include <gtest/gtest.h>

namespace {

using svg::Json;

// The tests export a frame of the fixture content as SVG text, alter that text by string
// replacement as an editor would, import it and compare the result with the JSON or file text
// wanted. The import takes the content and hands back the new text of the whole content file, so
// the cases of a table can share one fixture and each starts from the same original. A refusal
// arrives as an exception whose message is compared. The content and the library are loaded from
// the same directory and have to describe the same scene.
struct SceneFixture {
    svg::ContentSource content = svg::ContentSource::load(TV_SVG_DATA "/content");
    rt::Library lib = rt::loadContentDir(TV_SVG_DATA "/content");

    std::string exported(int frame) const {
        return svg::exportFrame(content, "Scene", frame, svg::pageOf(lib, "Scene", frame));
    }
    /// The class Scene after the drawing came back into frame `frame`.
    Json imported(const std::string& svgText, int frame = 1,
                  const svg::LibraryCheck& check = {}) const {
        svg::Imported got = svg::importText(content, svgText, "Scene", frame, check);
        return rt::parseJson(got.text, "fixture.json")["classes"]["Scene"];
    }
};

/// `text` with its one `from` replaced by `to`.
std::string edit(std::string text, const std::string& from, const std::string& to) {
    // A missing or repeated anchor fails the test, because a case that changed nothing, or the
    // wrong place, would prove nothing. These are EXPECTs because gtest's ASSERT macros need a
    // function returning void. The early return keeps replace from throwing on npos.
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "the export has no " << from;
    if (at == std::string::npos) return text;
    // The second search starts one character on, so an overlapping repeat would be found too.
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from << " is in the export twice";
    return text.replace(at, from.size(), to);
}

// These anchors must match the exporter's output letter for letter, attribute order and spacing
// included. When the exporter changes its form, they have to follow.
const char* kBack = R"~(<rect id="s0-0" fill="#203040" x="0" y="0" width="960" height="640"/>)~";
// This is only the opening tag. The lamp's art and the closing tag stay in the text after it, so a
// replacement has to leave exactly one group open or close the extra one itself.
const char* kLamp =
    R"~(<g id="lamp" inkscape:label="lamp" tollivar:class="Lamp" transform="translate(200,300)">)~";
// Cases that add a gradient, pattern or clip path replace this closing tag and must write it again
// after their own definition.
const char* kDefsEnd = "  </defs>";

struct Accepted {
    const char* what;
    std::string from, to;
    const char* field; ///< a JSON pointer into the class Scene
    Json want;
};

} // namespace

// Whatever form the editor chose, the import writes one form: colours as hex, with two alpha
// digits when not opaque, and paths in absolute M, L, C and Z. An opacity of 0.5 is 127.5 of 255,
// rounded to 128, which gives the 80 at the end of #0080ff80.
TEST(SvgImport, ReadsWhatInkscapeWrites) {
    const SceneFixture f;
    // The id s0-0 in the export stands for layer 0, shape 0 of the keyframe shown, and this
    // pointer leads to the same shape in the JSON.
    const std::string back0 = "/layers/0/keys/0/shapes/0";
    // In the curve case, S mirrors the last control point (10, 10) about (10, 0) into (10, -10). Q
    // from (20, 0) with control (30, 10) becomes a cubic whose controls lie two thirds of the way
    // to it: 20 + 10 * 2 / 3 = 26.67 and 40 - 10 * 2 / 3 = 33.33. T mirrors that control into (50,
    // -10), hence 46.67 and 53.33. The path turned from a rect is 900 wide, not 960, because an
    // outline equal to the old one would leave the rect as it was.
    const std::vector<Accepted> cases = {
        {"a style attribute over the presentation attribute", kBack,
         R"~(<rect id="s0-0" fill="#203040" style="fill:#ff0000;stroke:none" x="0" y="0" width="960" height="640"/>)~",
         "/fill", "#ff0000"},
        {"a colour by name", kBack,
         R"~(<rect id="s0-0" style="fill:teal" x="0" y="0" width="960" height="640"/>)~", "/fill",
         "#008080"},
        {"#rgb", kBack, R"~(<rect id="s0-0" fill="#abc" x="0" y="0" width="960" height="640"/>)~",
         "/fill", "#aabbcc"},
        {"rgb() with its opacity apart", kBack,
         R"~(<rect id="s0-0" style="fill:rgb(0, 128, 255);fill-opacity:0.5" x="0" y="0" width="960" height="640"/>)~",
         "/fill", "#0080ff80"},
        {"a fill inherited from the layer's group", kBack,
         R"~(<g style="fill:#102030"><rect id="s0-0" x="0" y="0" width="960" height="640"/></g>)~",
         "/fill", "#102030"},
        {"a rect turned into a path with relative commands", kBack,
         R"~(<path id="s0-0" fill="#203040" d="m 0,0 h 900 v 640 H 0 z"/>)~", "/path",
         "M 0 0 L 900 0 L 900 640 L 0 640 Z"},
        {"a group's transform flattened onto its shape", kBack,
         R"~(<g transform="translate(10,20)"><rect id="s0-0" fill="#203040" x="0" y="0" width="10" height="10"/></g>)~",
         "/path", "M 10 20 L 20 20 L 20 30 L 10 30 Z"},
        {"curves in their short forms (S, Q, T)", kBack,
         R"~(<path id="s0-0" fill="#203040" d="M0 0C0 10 10 10 10 0S20-10 20 0Q30 10 40 0T60 0Z"/>)~",
         "/path",
         "M 0 0 C 0 10 10 10 10 0 C 10 -10 20 -10 20 0 C 26.666666666666664 6.666666666666666 "
         "33.333333333333336 "
         "6.666666666666666 40 0 C 46.666666666666664 -6.666666666666666 53.333333333333336 "
         "-6.666666666666666 60 0 Z"},
        {"a gradient's stops behind xlink:href, moved by its gradientTransform, with stop-opacity",
         kDefsEnd,
         R"~(<linearGradient id="stops"><stop offset="0" style="stop-color:#ff0000;stop-opacity:0.5"/><stop offset="100%" stop-color="blue"/></linearGradient>
    <linearGradient id="geo" xlink:href="#stops" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="10" y2="0" gradientTransform="translate(5,0)"/>
  </defs>)~",
         "/layers/0/keys/0/shapes/0/fill",
         Json::parse(R"~({"linear":[5,0,15,0],"stops":[[0,"#ff000080"],[1,"#0000ff"]]})~")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = edit(f.exported(1), c.from, c.to);
        // The case above only adds definitions, so the first shape still has to be pointed at the
        // gradient. Its ends 0 and 10, shifted by translate(5,0), come back as 5 and 15.
        if (c.from == kDefsEnd)
            text = edit(text, R"~(fill="#203040" x="0")~", R"~(style="fill:url(#geo)" x="0")~");
        const Json scene = f.imported(text);
        // A short field is relative to the first shape: "/fill" becomes
        // "/layers/0/keys/0/shapes/0/fill". One that begins with "/layers" is used as it is.
        const std::string ptr =
            std::string(c.field).rfind("/layers", 0) == 0 ? c.field : back0 + c.field;
        const Json::json_pointer at(ptr);
        // Reading a pointer that leads nowhere would throw, so its presence is asserted first,
        // with the shape printed to show what came back instead.
        ASSERT_TRUE(scene.contains(at)) << scene["layers"][0]["keys"][0]["shapes"][0].dump();
        EXPECT_EQ(scene.at(at), c.want) << scene["layers"][0]["keys"][0]["shapes"][0].dump();
        // The other shapes came back as they went.
        EXPECT_EQ(scene["layers"][0]["keys"][0]["shapes"][2],
                  f.content.classJson("Scene")->at("layers")[0]["keys"][0]["shapes"][2]);
    }
}

// A child's matrix is split into scale, rotation and position. For matrix(0,2,-2,0,200,300) the
// first column (0, 2) has length 2 and points at 90 degrees, and the positive determinant 4 keeps
// sy positive. With scale(1,-1) the determinant is -1, so sy takes the sign. A wrapper's translate
// adds to the child's: 200 - 50 = 150.
TEST(SvgImport, PlacesMovedChildrenAndKeepsTheRestOfTheFile) {
    const SceneFixture f;
    const std::string original = f.content.fileOf("Scene")->text;
    // The wanted instance is compared as a whole object, so a member written at its default, such
    // as "rot": 0, would fail the case as surely as a wrong value.
    struct Move {
        const char* what;
        std::string to;
        Json want; ///< the instance's members after the import
    } cases[] = {
        {"moved: the group's translate",
         R"~(<g id="lamp" inkscape:label="lamp" tollivar:class="Lamp" transform="translate(250,310)">)~",
         Json::parse(R"~({"name":"lamp","class":"Lamp","x":250,"y":310})~")},
        {"turned and scaled: one matrix",
         R"~(<g id="lamp" inkscape:label="lamp" tollivar:class="Lamp" transform="matrix(0,2,-2,0,200,300)">)~",
         Json::parse(R"~({"name":"lamp","class":"Lamp","x":200,"y":300,"sx":2,"sy":2,"rot":90})~")},
        {"mirrored: the sign on sy",
         R"~(<g id="lamp" inkscape:label="lamp" tollivar:class="Lamp" transform="translate(200,300) scale(1,-1)">)~",
         Json::parse(R"~({"name":"lamp","class":"Lamp","x":200,"y":300,"sy":-1})~")},
        {"hidden and faded",
         R"~(<g id="lamp" inkscape:label="lamp" tollivar:class="Lamp" transform="translate(200,300)" style="display:none;opacity:0.5">)~",
         Json::parse(
             R"~({"name":"lamp","class":"Lamp","x":200,"y":300,"alpha":0.5,"visible":false})~")},
        {"grouped by the editor: the wrapper's transform is the child's too",
         R"~(<g transform="translate(-50,0)"><g id="lamp" inkscape:label="lamp" tollivar:class="Lamp" transform="translate(200,300)">)~",
         Json::parse(R"~({"name":"lamp","class":"Lamp","x":150,"y":300})~")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = edit(f.exported(1), kLamp, c.to);
        // The wrapper case opens a second group before the lamp. Its closing tag goes in where the
        // lamp's layer ends, just before layer-2, or the text would not be well-formed XML.
        if (c.to.rfind("<g transform", 0) == 0)
            text = edit(text, "    </g>\n  </g>\n  <g id=\"layer-2\"",
                        "    </g></g>\n  </g>\n  <g id=\"layer-2\"");
        svg::Imported got = svg::importText(f.content, text, "Scene", 1, {});
        EXPECT_EQ(got.children, 1);
        // Layer 1 holds the lamp, and its first keyframe is the one at frame 1.
        EXPECT_EQ(
            rt::parseJson(got.text, "f")["classes"]["Scene"]["layers"][1]["keys"][0]["instance"],
            c.want);
        // Byte for byte outside the instance: the same text before it and after it.
        const auto start = original.find("\"instance\"");
        // The lamp's is the first "instance" in the file, so this covers all the text ahead of it.
        EXPECT_EQ(got.text.substr(0, start), original.substr(0, start));
        // The new instance can be longer or shorter than the old one, so the text after it is
        // lined up from the end of the file. The tail begins at the first "tween", which follows
        // the instance.
        const auto tail = original.substr(original.find("\"tween\""));
        EXPECT_EQ(got.text.substr(got.text.size() - tail.size()), tail);
    }
}

TEST(SvgImport, KeepsTheTextOfShapesThatDrawTheSame) {
    // Inkscape turns shapes into paths and writes styles its own way; what draws the same is
    // the same, and the file is left as it was.
    const SceneFixture f;
    // The path runs through the same four corners as the rect of 960 by 640, so it counts as the
    // same drawing despite its different element and style.
    std::string text =
        edit(f.exported(1), kBack,
             R"~(<path id="s0-0" style="fill:#203040" d="m 0,0 h 960 v 640 H 0 z"/>)~");
    // Black is #000000 and 2px is 2 user units, so the stroke is unchanged as well.
    text = edit(text, R"~(stroke="#000000" stroke-width="2")~",
                R"~(style="stroke:black;stroke-width:2px")~");
    svg::Imported got = svg::importText(f.content, text, "Scene", 1, {});
    // The comparison is with the source text itself, so even a mere change of layout would fail.
    EXPECT_EQ(got.text, got.file->text);
}

TEST(SvgImport, WritesInTheLayoutOfTheFile) {
    // A file laid out by hand: one member a line, arrays and small objects on one line.
    const svg::ContentSource content = svg::ContentSource::load(TV_SVG_DATA "/compact");
    const rt::Library lib = rt::loadContentDir(TV_SVG_DATA "/compact");
    std::string text = svg::exportFrame(content, "Badge", 1, svg::pageOf(lib, "Badge", 1));
    // The content keeps colour and alpha together as #0b0d1a99, while the export splits them into
    // fill and fill-opacity. Only the colour is edited here, so the alpha digits 99 must return
    // unchanged.
    text = edit(text, R"~(fill="#0b0d1a" fill-opacity)~", R"~(fill="#ff0000" fill-opacity)~");
    // Rotating after the translate turns the child about its own origin, which leaves x and y at
    // 10 and 0 and adds just the rotation.
    text = edit(text, "transform=\"translate(10,0)\"", "transform=\"translate(10,0) rotate(30)\"");
    svg::Imported got = svg::importText(content, text, "Badge", 1, {});
    // The wanted text is the source file with two small replacements, so any reformatting
    // elsewhere in the file shows up as a difference.
    std::string want = got.file->text;
    want = edit(want, "\"fill\": \"#0b0d1a99\"", "\"fill\": \"#ff000099\"");
    // The new member joins the end of the one-line object and does not start a line of its own.
    want = edit(want, "\"x\": 10, \"y\": 0}", "\"x\": 10, \"y\": 0, \"rot\": 30}");
    EXPECT_EQ(got.text, want);
}

TEST(SvgImport, TakesTheDrawingsFrameWhenNoneIsNamed) {
    const SceneFixture f;
    // Frame 0 means that none is named; the import then goes by the frame number the export wrote
    // into the drawing.
    svg::Imported got = svg::importText(f.content, f.exported(3), "Scene", 0, {});
    EXPECT_EQ(got.frame, 3);
    EXPECT_EQ(got.text, got.file->text);
}

TEST(SvgImport, DrawsIntoAnEmptyKeyframe) {
    const SceneFixture f;
    // The layer "later" has a keyframe without shapes at frame 2, which can take a drawing. At
    // frame 1 it has no keyframe, and a drawing there is refused, as a case further down shows.
    std::string text = edit(f.exported(2), "inkscape:label=\"later\" tollivar:layer=\"2\">",
                            "inkscape:label=\"later\" tollivar:layer=\"2\"><circle id=\"new\" "
                            "cx=\"5\" cy=\"6\" r=\"7\" fill=\"red\"/>");
    const Json scene = f.imported(text, 2);
    // The circle's centre (5, 6) and radius 7 become an ellipse with two equal radii. The whole
    // keyframe is compared, so the editor's id "new" must not be stored.
    EXPECT_EQ(scene["layers"][2]["keys"][0],
              Json::parse(R"~({"frame":2,"shapes":[{"ellipse":[5,6,7,7],"fill":"#ff0000"}]})~"));
}

namespace {

struct Refused {
    const char* what;
    std::string from, to;
    // This is looked for anywhere in the message, so it can be just the telling part of a longer
    // line.
    const char* says;
    // Cases leave this out unless they need another frame or a paint; the tween case needs frame
    // 2, which lies between the lamp's keyframes 1 and 3.
    int frame = 1;
    const char* fill = nullptr; ///< a paint for shape s0-0 (one the case adds to the defs)
};

} // namespace

TEST(SvgImport, RefusesWhatTheClipLibraryCannotHold) {
    const SceneFixture f;
    // This is the rest of the background's tag. A case writes the opening with the attribute to be
    // refused and appends this, so the shape's geometry stays as exported.
    const std::string rect = R"~( x="0" y="0" width="960" height="640"/>)~";
    // Each expected text starts with the id of the offending element where there is one, so the
    // user can find it in the editor. Faults of the whole drawing, such as a wrong class or frame,
    // have none, and a value beyond the loader's range is named by its place in the JSON. The clip
    // path cases put their shape on an added layer, yet expect the clip path to be reported and
    // not the new layer, so the order of the import's checks matters here.
    const std::vector<Refused> cases = {
        {"a filter", kBack, R"~(<rect id="s0-0" fill="#203040" style="filter:url(#blur)")~" + rect,
         "s0-0: a filter (url(#blur)): the clip library draws no filters"},
        {"a mask", kBack, R"~(<rect id="s0-0" mask="url(#m)")~" + rect, "s0-0: a mask (url(#m))"},
        {"a clip path that is not a rect", kDefsEnd,
         R"~(<clipPath id="round"><circle r="5"/></clipPath></defs><g id="layer-x" inkscape:groupmode="layer"><rect id="cut" clip-path="url(#round)" width="1" height="1"/></g>)~",
         "cut: a clip path (url(#round)) that is not one rect"},
        {"a rect clip path on a shape", kDefsEnd,
         R"~(<clipPath id="box"><rect width="5" height="5"/></clipPath></defs><g id="layer-x" inkscape:groupmode="layer"><rect id="cut" clip-path="url(#box)" width="1" height="1"/></g>)~",
         "cut: a clip path (url(#box)) on a shape or a group"},
        {"an image", kBack, R"~(<image id="photo" href="photo.png" width="10" height="10"/>)~",
         "photo: an image"},
        {"a blend mode", kBack, R"~(<rect id="s0-0" style="mix-blend-mode:multiply")~" + rect,
         "s0-0: a blend mode (multiply)"},
        {"arc flags that are not flags", kBack, R"~(<path id="s0-0" d="M 0 0 A 5 5 0 2 1 10 0"/>)~",
         "s0-0: a path with an arc whose flags are not 0 or 1"},
        {"an unknown path command", kBack, R"~(<path id="s0-0" d="M 0 0 B 5 5"/>)~",
         "s0-0: a path with the path command 'B'"},
        {"a clone", kBack, R"~(<use id="twin" xlink:href="#s0-1"/>)~", "twin: a clone (use)"},
        {"a pattern fill", kDefsEnd, R"~(<pattern id="dots" width="2" height="2"/></defs>)~",
         "s0-0: a pattern fill (dots)", 1, "url(#dots)"},
        {"a gradient in bounding-box units", kDefsEnd,
         R"~(<linearGradient id="bb" x2="1"><stop offset="0"/></linearGradient></defs>)~",
         "s0-0: a gradient (bb) in bounding-box units", 1, "url(#bb)"},
        {"a radial gradient stretched", "gradientUnits=\"userSpaceOnUse\" cx=",
         "gradientUnits=\"userSpaceOnUse\" gradientTransform=\"scale(1,2)\" cx=",
         "s0-1: a radial gradient (gradient1) stretched by a transform"},
        {"a dashed stroke", kBack,
         R"~(<rect id="s0-0" stroke="#000" stroke-dasharray="4 2")~" + rect,
         "s0-0: a dashed stroke (4 2)"},
        {"a hidden shape", kBack, R"~(<rect id="s0-0" style="display:none")~" + rect,
         "s0-0: a hidden rect"},
        {"a turned text", "<text id=\"s0-2\"", "<text id=\"s0-2\" transform=\"rotate(10)\"",
         "s0-2: a turned, stretched or mirrored text"},
        {"a shape outside every layer", "  <g id=\"layer-0\"",
         "  <rect id=\"loose\" width=\"1\" height=\"1\"/>\n  <g id=\"layer-0\"",
         "loose: a rect outside every layer"},
        {"a new layer with a drawing", "  <g id=\"layer-0\"",
         "  <g id=\"layer9\" inkscape:groupmode=\"layer\" inkscape:label=\"mine\"><rect id=\"r\" "
         "width=\"1\" height=\"1\"/></g>\n  <g id=\"layer-0\"",
         "layer9: layer 'mine' is new"},
        {"a layer deleted", "tollivar:layer=\"2\"", "",
         "layer-2: layer 'later' is missing from the drawing"},
        {"a shape on a child's layer", kLamp,
         std::string("<rect id=\"stray\" width=\"1\" height=\"1\"/>") + kLamp,
         "stray: drawn on layer 'lamp', which places the child lamp at this frame"},
        {"a child deleted",
         std::string(kLamp) + "\n    <rect fill=\"#6b4f2a\" x=\"-10\" y=\"0\" width=\"20\" "
                              "height=\"60\" rx=\"4\" ry=\"4\"/>\n    </g>",
         "", "lamp: the child lamp (Lamp) is missing from layer 'lamp'"},
        {"a child copied", kLamp, "<g id=\"lamp-2\" tollivar:class=\"Lamp\"/>" + std::string(kLamp),
         "lamp-2: a child (Lamp) that layer 'lamp' does not place"},
        {"a child skewed", kLamp,
         R"~(<g id="lamp" inkscape:label="lamp" tollivar:class="Lamp" transform="translate(200,300) skewX(20)">)~",
         "lamp: the child lamp is skewed"},
        {"a child moved inside a tween", "transform=\"translate(300,300)\"",
         "transform=\"translate(310,300)\"",
         "lamp: the child lamp is inside a tween at frame 2: move it on a keyframe's frame (1 or "
         "3)",
         2},
        {"a drawing on a layer without a keyframe", "tollivar:layer=\"2\">",
         "tollivar:layer=\"2\"><rect id=\"early\" width=\"1\" height=\"1\"/>",
         "early: drawn on layer 'later', which has no keyframe at frame 1"},
        {"another class's drawing", "tollivar:class=\"Scene\"", "tollivar:class=\"Other\"",
         "the drawing is of class Other, not Scene"},
        {"another frame's drawing", "tollivar:frame=\"1\"", "tollivar:frame=\"3\"",
         "the drawing is frame 3 of Scene, not frame 1"},
        {"not XML", "<?xml", "<<?xml", "not well-formed XML"},
        {"a child scaled past what the loader takes", kLamp,
         R"~(<g id="lamp" inkscape:label="lamp" tollivar:class="Lamp" transform="translate(200,300) scale(5000)">)~",
         "class Scene: layers[1].keys[0].instance.sx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = edit(f.exported(c.frame), c.from, c.to);
        // The case has only added a definition; this makes the first shape use it, which is why
        // the message names s0-0.
        if (c.fill)
            text = edit(text, R"~(fill="#203040" x="0")~",
                        std::string("fill=\"") + c.fill + "\" x=\"0\"");
        try {
            // No extra check is passed, so these refusals come from the import itself, including
            // the one for the scale of 5000.
            svg::importText(f.content, text, "Scene", c.frame, {});
            // Reached only when the import did not throw. It records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // The message is tested by hand because EXPECT_THROW would check no more than the
            // type.
            const std::string line = e.what();
            EXPECT_NE(line.find(c.says), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
    }
}

TEST(SvgImport, HoldsTheContentToTheCheckItIsGiven) {
    const SceneFixture f;
    // Moving the lamp by a single unit is enough to make the import produce new text, which the
    // check then gets to judge.
    const std::string moved = edit(f.exported(1), "translate(200,300)", "translate(201,300)");
    // A filled optional is the reason for refusing. This one refuses whatever library it is shown,
    // so the outcome depends only on whether the import consults it.
    auto refuseAll = [](const rt::Library&) {
        return std::optional<std::string>("fixture.json: class Scene: child lamp: moved");
    };
    EXPECT_THROW(svg::importText(f.content, moved, "Scene", 1, refuseAll), rt::ContentError);
    // An unchanged drawing writes nothing, so there is nothing to check.
    EXPECT_NO_THROW(svg::importText(f.content, f.exported(1), "Scene", 1, refuseAll));
}
