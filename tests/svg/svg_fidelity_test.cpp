// The exported SVG as another renderer draws it (librsvg's rsvg-convert) against the game's
// own drawing of the same frame: the same picture but for antialiasing and font hinting.
#include "svg_test_support.h"

#include "svg/svg_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// Bounds on a frame's mean difference, in levels of 255 over every pixel's red, green and
// blue. librsvg draws through Cairo as the game does: shapes and gradients come out the same
// but for antialiasing (measured: under 0.001 on every such frame). Text is laid out by Pango
// there and by Cairo's own text here (glyphs a fraction of a pixel apart), and a faded child
// is faded as one group in SVG but shape by shape in the game: frames with either differ more
// (measured: at most 8.8, a small button that is mostly its word).
constexpr double kShapesBound = 0.05;
constexpr double kTextOrFadeBound = 10;

struct Frame {
    std::string cls;
    int frame;
    svg::ViewBox page;
    std::string svgPath, pngPath;
    bool textOrFade = false;
};

} // namespace

TEST(SvgFidelity, RsvgDrawsTheExportAsTheGameDrawsTheFrame) {
    const svg::ContentSource content = svg::ContentSource::load(TV_CONTENT_DIR);
    const rt::Library lib = rt::loadContentDir(TV_CONTENT_DIR);
    const fs::path dir = fs::path(TV_SVG_WORK) / "fidelity";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<Frame> frames;
    for (const auto& [name, cls] : lib.classes())
        for (int frame : cls->galleryFrames) {
            Frame f{name, frame, svg::pageOf(lib, name, frame), "", ""};
            const std::string base = (dir / (name + "-" + std::to_string(frame))).string();
            f.svgPath = base + ".svg", f.pngPath = base + ".png";
            const std::string text = svg::exportFrame(content, name, frame, f.page);
            f.textOrFade = text.find("<text") != std::string::npos ||
                           text.find(" opacity=\"") != std::string::npos;
            std::ofstream(f.svgPath) << text;
            frames.push_back(f);
        }
    ASSERT_FALSE(frames.empty());
    // rsvg-convert, four at a time.
    std::vector<std::future<int>> runs;
    std::size_t next = 0;
    std::mutex m;
    for (int t = 0; t < 4; ++t)
        runs.push_back(std::async(std::launch::async, [&] {
            int failed = 0;
            while (true) {
                std::size_t i;
                {
                    std::lock_guard<std::mutex> lock(m);
                    if (next >= frames.size()) return failed;
                    i = next++;
                }
                const std::string cmd = "rsvg-convert --background-color=black -o '" +
                                        frames[i].pngPath + "' '" + frames[i].svgPath + "' 2>&1";
                if (std::system(cmd.c_str()) != 0) ++failed;
            }
        }));
    int failed = 0;
    for (auto& r : runs)
        failed += r.get();
    ASSERT_EQ(failed, 0) << "rsvg-convert failed (is librsvg2-bin installed? tools/setup.sh test)";
    double worst = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(f.cls + ":" + std::to_string(f.frame));
        const svgtest::Picture theirs = svgtest::readPng(f.pngPath);
        const svgtest::Picture ours = svgtest::drawFrame(lib, f.cls, f.frame, f.page);
        ASSERT_EQ(theirs.w, ours.w);
        ASSERT_EQ(theirs.h, ours.h);
        const double mean = svgtest::meanDifference(theirs, ours);
        worst = std::max(worst, mean);
        std::printf("fidelity %-28s frame %-3d %4dx%-4d mean difference %.3f\n", f.cls.c_str(),
                    f.frame, ours.w, ours.h, mean);
        const double bound = f.textOrFade ? kTextOrFadeBound : kShapesBound;
        EXPECT_LE(mean, bound) << "rsvg's picture: " << f.pngPath;
        if (mean > bound)
            svgtest::writePng(ours, f.pngPath.substr(0, f.pngPath.size() - 4) + ".game.png");
    }
    std::printf("fidelity: %zu frames, the largest mean difference %.3f\n", frames.size(), worst);
}
