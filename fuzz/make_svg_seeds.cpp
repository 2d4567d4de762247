// make_svg_seeds CONTENT_DIR OUT_DIR: every gallery frame of the library exported as SVG, the
// seed corpus of the SVG reader's fuzzer.
#include "runtime/library.h"
#include "svg/svg_files.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_svg_seeds CONTENT_DIR OUT_DIR\n";
        return 2;
    }
    const svg::ContentSource content = svg::ContentSource::load(argv[1]);
    const rt::Library lib = rt::loadContentDir(argv[1]);
    // A directory that already exists is accepted, so a rerun rewrites seeds of the same name and
    // leaves other files in place.
    fs::create_directories(argv[2]);
    int written = 0;
    for (const auto& [name, cls] : lib.classes())
        for (int frame : cls->galleryFrames) {
            std::string file = name + "-" + std::to_string(frame) + ".svg";
            // The class name goes into the file name, so separators in it would point to a
            // subdirectory that is not created here. Both kinds are flattened: class "a/b" on
            // frame 3 becomes "a_b-3.svg".
            for (char& ch : file)
                if (ch == '/' || ch == '\\') ch = '_';
            std::ofstream(fs::path(argv[2]) / file)
                << svg::exportFrame(content, name, frame, svg::pageOf(lib, name, frame));
            ++written;
        }
    std::cout << "make_svg_seeds: " << written << " seeds in " << argv[2] << "\n";
    return 0;
}
