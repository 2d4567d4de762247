/*
 * Turns lists of named squares of the title art into PNG files. Each list gives an icon's path
 * below the output folder, its size in pixels and the square of the art it shows; one IconArt then
 * draws them all in turn. The first failure ends the run with status 2, and the icons written
 * before it stay.
 */
#include "platform/headless/icon_files.h"

#include "platform/headless/headless_host.h"
#include "runtime/message_line.h"

#include <cairo.h>

#include <filesystem>
#include <iostream>
#include <system_error>

namespace fs = std::filesystem;

// Made on the first call and kept until the program ends, so the reference stays good for callers
// and for writeIcons' default argument.
const std::vector<IconSpec>& pageIcons() {
    // The house stands in x 285..650, y 175..515 of the title art (stage units). Maskable: its
    // farthest corner is 240 units from the centre (468, 340), 40% of a side of 600; that square
    // ends at the stage's bottom edge.
    static const std::vector<IconSpec> icons = {
        {"favicon-32.png", 32, kIconSmallX, kIconSmallY, kIconSmallSide},
        {"apple-touch-icon.png", 180, kIconFillX, kIconFillY, kIconFillSide},
        {"icon-192.png", 192, kIconFillX, kIconFillY, kIconFillSide},
        {"icon-512.png", 512, kIconFillX, kIconFillY, kIconFillSide},
        {"icon-maskable-192.png", 192, 168, 40, 600},
        {"icon-maskable-512.png", 512, 168, 40, 600},
    };
    return icons;
}

const std::vector<IconSpec>& desktopIcons() {
    static const std::vector<IconSpec> icons = [] {
        std::vector<IconSpec> out;
        for (int n : {16, 24, 32, 48, 64, 128, 256, 512}) {
            const std::string file =
                std::to_string(n) + "x" + std::to_string(n) + "/apps/tollivar.png";
            if (n <= 48)
                out.push_back({file, n, kIconSmallX, kIconSmallY, kIconSmallSide});
            else
                out.push_back({file, n, kIconFillX, kIconFillY, kIconFillSide});
        }
        return out;
    }();
    return icons;
}

int writeIcons(const rt::Library& lib, const std::string& dir, const std::vector<IconSpec>& icons) {
    HeadlessHost host;
    IconArt art(lib, host);
    if (!art.error().empty()) {
        std::cerr << art.error() << '\n';
        return 2;
    }
    for (const IconSpec& icon : icons) {
        // An icon's file may hold folders of its own, as 16x16/apps/tollivar.png does, so the
        // parent is made for each icon rather than dir once.
        const fs::path path = fs::path(dir) / icon.file;
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec || !fs::is_directory(path.parent_path(), ec)) {
            std::cerr << rt::printable(path.parent_path().string() + ": cannot create the folder" +
                                       (ec ? ": " + ec.message() : ""))
                      << '\n';
            return 2;
        }
        std::string why;
        cairo_surface_t* surface = art.draw(icon, why);
        // Without a surface there is no Cairo status to report, so success stands in here and the
        // test below looks at the surface as well. After the destroy the pointer serves only as
        // that flag and must not be read through.
        cairo_status_t st =
            surface ? cairo_surface_write_to_png(surface, path.c_str()) : CAIRO_STATUS_SUCCESS;
        if (surface) cairo_surface_destroy(surface);
        if (!surface || st != CAIRO_STATUS_SUCCESS) {
            std::cerr << rt::printable(path.string() + ": " +
                                       (surface ? cairo_status_to_string(st) : why))
                      << '\n';
            return 2;
        }
        std::cout << rt::printable(path.string(), rt::kMaxPathLine) << " (" << icon.size << "x"
                  << icon.size << ")" << std::endl;
    }
    return 0;
}
