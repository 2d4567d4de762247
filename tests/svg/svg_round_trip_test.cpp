// Every gallery frame of every class out to SVG and back: unedited, the content file stays
// byte for byte; written anew from the SVG, every shape holds the same values and the frame
// draws the same picture, to the bit.
#include "svg_test_support.h"

#include "svg/content_shapes.h"
#include "svg/frame_edit.h"
#include "svg/svg_files.h"
#include "svg/svg_read.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using svg::Json;

/// The library with one file's text replaced, the rest as loaded (kept per file: loading the
/// whole content for every frame would cost seconds).
rt::Library withFile(const svg::ContentSource& content, const svg::ContentFile* file,
                     const std::string& text) {
    static std::map<const svg::ContentFile*, rt::Library> others;
    auto it = others.find(file);
    if (it == others.end()) {
        rt::Library lib;
        for (const auto& f : content.files())
            if (&f != file) rt::loadContentText(lib, f.text, f.path);
        it = others.emplace(file, std::move(lib)).first;
    }
    rt::Library lib = it->second;
    rt::loadContentText(lib, text, file->path);
    rt::checkLibrary(lib);
    return lib;
}

} // namespace

TEST(SvgRoundTrip, EveryGalleryFrameComesBackAsItWent) {
    const svg::ContentSource content = svg::ContentSource::load(TV_CONTENT_DIR);
    const rt::Library lib = rt::loadContentDir(TV_CONTENT_DIR);
    int frames = 0;
    // The classes and frames are the library's own: whatever the content holds is covered.
    for (const auto& [name, cls] : lib.classes())
        for (int frame : cls->galleryFrames) {
            SCOPED_TRACE(name + ":" + std::to_string(frame));
            const svg::ViewBox page = svg::pageOf(lib, name, frame);
            const std::string text = svg::exportFrame(content, name, frame, page);
            const svg::Imported same = svg::importText(content, text, name, frame, {});
            ASSERT_TRUE(same.file);
            EXPECT_EQ(same.text, same.file->text)
                << "an unedited drawing changed " << same.file->path;
            EXPECT_EQ(same.shapeKeys + same.children, 0);

            // Every keyframe of shapes written from what the SVG says, not kept from the file.
            const svg::FrameEdit fresh =
                svg::applyFrame(*same.file, name, frame, svg::readSvg(text), true);
            const Json before = same.file->doc["classes"][name];
            const Json after = rt::parseJson(fresh.text, same.file->path)["classes"][name];
            ASSERT_EQ(before.value("layers", Json::array()).size(),
                      after.value("layers", Json::array()).size());
            for (std::size_t l = 0; l < before.value("layers", Json::array()).size(); ++l) {
                const Json* was = svg::keyAt(before["layers"][l], frame);
                const Json* now = svg::keyAt(after["layers"][l], frame);
                if (!was || !was->contains("shapes")) continue;
                const Json& a = (*was)["shapes"];
                const Json& b = (*now)["shapes"];
                ASSERT_EQ(a.size(), b.size()) << "layer " << l;
                for (std::size_t i = 0; i < a.size(); ++i)
                    EXPECT_EQ(svg::canonicalShape(a[i]), svg::canonicalShape(b[i]))
                        << "layer " << l << " shape " << i << ": " << a[i].dump()
                        << " came back as " << b[i].dump();
            }
            const rt::Library rewritten = withFile(content, same.file, fresh.text);
            const svgtest::Picture p = svgtest::drawFrame(lib, name, frame, page);
            const svgtest::Picture q = svgtest::drawFrame(rewritten, name, frame, page);
            EXPECT_TRUE(p.px == q.px)
                << "the frame written anew draws another picture (mean difference "
                << svgtest::meanDifference(p, q) << ")";
            ++frames;
        }
    EXPECT_GT(frames, 0) << "no class lists gallery frames";
}
