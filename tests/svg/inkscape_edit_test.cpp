// A real editor in the loop: Inkscape's command line opens an exported room, moves its placed
// child and recolours one shape, and saves an Inkscape SVG; the import brings both into the
// content file, and the game, played headless into the room, shows them and nothing else new.
#include "svg_test_support.h"

#include "svg/content_shapes.h"
#include "svg/svg_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int run(const std::string& cmd) {
    return std::system((cmd + " >/dev/null 2>&1").c_str());
}

/// The game played into room main with `content`; the shot's pixels.
svgtest::Picture shotOfRoomMain(const std::string& content, const fs::path& shots) {
    const int rc = run(std::string(TV_TOLLIVAR) + " --content '" + content +
                       "' --headless --script '" TV_SVG_DATA "/room_main.play' --shots '" +
                       shots.string() + "'");
    EXPECT_EQ(rc, 0) << "the play script failed on " << content;
    return svgtest::readPng((shots / "room_main.png").string());
}

/// The stage bounds of the room's child of class `cls` (the root places the room's art at the
/// stage's origin, unscaled), widened by a pixel of antialiasing.
rt::Rect childBounds(const rt::Library& lib, const std::string& room, const std::string& cls) {
    HeadlessHost host;
    const rt::ClipFactory plain;
    rt::Stage stage(lib, plain, host);
    rt::Clip* root = stage.setRoot(room);
    for (rt::Clip* c : root->children())
        if (c->clipClass().name == cls) {
            rt::Rect b = c->boundsOnStage();
            return {b.x - 2, b.y - 2, b.w + 4, b.h + 4};
        }
    ADD_FAILURE() << "no child of class " << cls;
    return {};
}

bool inside(const rt::Rect& r, int x, int y) {
    return x >= r.x && x < r.right() && y >= r.y && y < r.bottom();
}

} // namespace

TEST(SvgInkscape, AnEditSavedByInkscapeComesBackIntoTheGame) {
    const std::string room = "RoomArtMain"; // room main's picture, drawn on the root's room frame
    const std::string dir = svgtest::copyContent("inkscape/content");
    const fs::path work = fs::path(TV_SVG_WORK) / "inkscape";
    const svg::ContentSource before = svg::ContentSource::load(dir);
    const rt::Library lib = rt::loadContentDir(dir);
    const std::string text = svg::exportFrame(before, room, 1, svg::pageOf(lib, room, 1));

    // The object to move: the room's placed child. The shape to recolour: its largest shape of
    // one colour.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        text, m,
        std::regex("<g id=\"([^\"]+)\" inkscape:label=\"[^\"]*\" tollivar:class=\"([^\"]+)\"")));
    const std::string child = m[1], childClass = m[2];
    const svg::Json& layers = (*before.classJson(room))["layers"];
    std::string shape;
    rt::Rect shapeBox;
    double area = 0;
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const svg::Json* key = svg::keyAt(layers[l], 1);
        if (!key || !key->contains("shapes")) continue;
        for (std::size_t i = 0; i < (*key)["shapes"].size(); ++i) {
            const svg::Json& s = (*key)["shapes"][i];
            if (s.contains("text") || !s.contains("fill") || !s["fill"].is_string() ||
                s.contains("stroke"))
                continue;
            if (svg::contentRgba(s["fill"].get<std::string>()).a < 1) continue;
            rt::Rect b = svg::shapeOutline(s).bounds();
            if (b.w * b.h > area)
                area = b.w * b.h, shapeBox = b,
                shape = "s" + std::to_string(l) + "-" + std::to_string(i);
        }
    }
    ASSERT_FALSE(shape.empty());
    const fs::path in = work / "room.svg", out = work / "room-edited.svg";
    std::ofstream(in) << text;

    // One Inkscape run; its settings go to a home of its own.
    fs::create_directories(work / "home");
    const std::string actions =
        "select-by-id:" + shape +
        ";object-set-property:fill,#ff00ff;select-clear;select-by-id:" + child +
        ";transform-translate:40,-20;export-filename:" + out.string() + ";export-do";
    fs::remove(out);
    ASSERT_EQ(run("HOME='" + (work / "home").string() + "' timeout 300 inkscape --actions='" +
                  actions + "' '" + in.string() + "'"),
              0)
        << "inkscape failed (is it installed? tools/setup.sh test)";
    const std::string saved = readAll(out);
    ASSERT_NE(saved.find("sodipodi:docname"), std::string::npos) << "not saved as an Inkscape SVG";

    ASSERT_EQ(svg::importSvgFile(dir, out.string(), room + ":1", {}), 0);
    const svg::ContentSource after = svg::ContentSource::load(dir);
    const rt::Library edited = rt::loadContentDir(dir);

    // In the content: the child 40 to the right and 20 up, the shape magenta.
    const rt::Rect was = childBounds(lib, room, childClass),
                   now = childBounds(edited, room, childClass);
    EXPECT_NEAR(now.x - was.x, 40, 1e-6);
    EXPECT_NEAR(now.y - was.y, -20, 1e-6);
    int changedFiles = 0;
    for (std::size_t k = 0; k < before.files().size(); ++k)
        changedFiles += before.files()[k].text != after.files()[k].text;
    EXPECT_EQ(changedFiles, 1);

    // In the game: magenta where the shape shows, and every other pixel as it was.
    const svgtest::Picture p = shotOfRoomMain(TV_CONTENT_DIR, work / "shots-before");
    const svgtest::Picture q = shotOfRoomMain(dir, work / "shots-after");
    ASSERT_EQ(p.w, q.w);
    ASSERT_FALSE(p.px.empty());
    const rt::Rect box{shapeBox.x - 2, shapeBox.y - 2, shapeBox.w + 4, shapeBox.h + 4};
    int magenta = 0, strays = 0, movedOnly = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const std::uint32_t a = p.px[std::size_t(y) * p.w + x],
                                b = q.px[std::size_t(y) * p.w + x];
            if (b == 0xffff00ffu && inside(box, x, y)) ++magenta;
            if (a == b) continue;
            if (!inside(box, x, y) && !inside(was, x, y) && !inside(now, x, y)) ++strays;
            if (inside(now, x, y) && !inside(was, x, y) && !inside(box, x, y)) ++movedOnly;
        }
    EXPECT_GT(magenta, 100) << "the recoloured shape does not show";
    EXPECT_GT(movedOnly, 0) << "the moved child does not show where it went";
    EXPECT_EQ(strays, 0) << "pixels changed away from the edited shape and child";
}
