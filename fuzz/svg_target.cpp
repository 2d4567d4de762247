// The SVG round trip's reader under the fuzzer (fuzz::svg in fuzz_targets.h).
#include "fuzz_targets.h"

#include "runtime/library.h"
#include "svg/frame_edit.h"
#include "svg/svg_color.h"
#include "svg/svg_read.h"
#include "svg/svg_syntax.h"

#include <string>
#include <string_view>

namespace fuzz {

namespace {

// Shapes on layer 0, a child tweened across frames 1 to 3 on layer 1, an empty keyframe on
// layer 2 from frame 2: every kind of keyframe an import writes into.
constexpr const char* kScene = R"({
 "classes": {
  "Scene": {
   "frames": 3,
   "layers": [
    {"name": "back", "keys": [{"frame": 1, "shapes": [
      {"rect": [0, 0, 960, 640], "fill": "#203040"},
      {"ellipse": [480, 320, 100, 50], "transform": [1, 0, 0, 0.5, 0, 10],
       "fill": {"radial": [480, 320, 0, 480, 320, 100], "stops": [[0, "#fff"], [1, "#ffffff00"]]},
       "stroke": {"color": "#000", "width": 2}},
      {"text": "Hello\nthere", "at": [100, 100], "size": 20}]}]},
    {"name": "lamp", "keys": [
      {"frame": 1, "instance": {"name": "lamp", "class": "Lamp", "x": 200, "y": 300}, "tween": "linear"},
      {"frame": 3, "instance": {"name": "lamp", "class": "Lamp", "x": 400, "y": 300, "sx": -1}}]},
    {"name": "later", "keys": [{"frame": 2}]}
   ]
  },
  "Lamp": {"clip": [-20, -20, 40, 100], "layers": [{"keys": [{"frame": 1, "shapes": [
    {"rect": [-10, 0, 20, 60], "radius": 4, "fill": "#6b4f2a"}]}]}]}
 }
})";

void parsers(std::string_view text) {
    try {
        svg::parsePathData(text);
    } catch (const svg::SyntaxError&) {
    }
    try {
        svg::parseTransform(text);
    } catch (const svg::SyntaxError&) {
    }
    try {
        svg::parseNumberList(text);
    } catch (const svg::SyntaxError&) {
    }
    svg::parseColor(text);
}

} // namespace

void svg(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    parsers(std::string_view(text).substr(0, 4096));
    static const svg::ContentFile scene = [] {
        svg::ContentFile f;
        f.path = "scene.json";
        f.text = kScene;
        f.doc = rt::parseJson(f.text, f.path);
        return f;
    }();
    svg::ImportedFrame drawing;
    try {
        drawing = svg::readSvg(text);
    } catch (const svg::ImportError&) {
        return;
    }
    for (int frame = 1; frame <= 3; ++frame) {
        svg::FrameEdit edit;
        try {
            edit = svg::applyFrame(scene, "Scene", frame, drawing);
        } catch (const svg::ImportError&) {
            continue;
        }
        // The spliced text must stay JSON: a JsonError here is a fault.
        rt::parseJson(edit.text, scene.path);
        try {
            rt::Library lib;
            rt::loadContentText(lib, edit.text, scene.path);
            rt::checkLibrary(lib);
        } catch (const rt::ContentError&) {
        }
    }
}

} // namespace fuzz
