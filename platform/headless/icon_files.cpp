#include "platform/headless/icon_files.h"

#include "platform/cairo/cairo_painter.h"
#include "platform/headless/headless_host.h"
#include "runtime/message_line.h"
#include "runtime/stage.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace fs = std::filesystem;

const std::vector<IconSpec>& pageIcons() {
    // The house stands in x 285..650, y 175..515 of the title art (stage units). Filling: a
    // square of 500 around it with the sky, the bat and the path (420 for the favicon, where
    // the house must stay legible). Maskable: its farthest corner is 240 units from the centre
    // (468, 340), 40% of a side of 600; that square ends at the stage's bottom edge.
    static const std::vector<IconSpec> icons = {
        {"favicon-32.png", 32, 258, 135, 420},        {"apple-touch-icon.png", 180, 218, 100, 500},
        {"icon-192.png", 192, 218, 100, 500},         {"icon-512.png", 512, 218, 100, 500},
        {"icon-maskable-192.png", 192, 168, 40, 600}, {"icon-maskable-512.png", 512, 168, 40, 600},
    };
    return icons;
}

namespace {

/// The library with the icon's class stripped of its lettering layer; empty `error` when fine.
rt::Library iconLibrary(const rt::Library& lib, std::string& error) {
    rt::Library out;
    const rt::ClipClass* art = lib.find(kIconClass);
    if (!art) {
        error = std::string("icons: the content has no clip class '") + kIconClass + "'";
        return out;
    }
    for (const auto& [name, cls] : lib.classes()) {
        rt::ClipClass copy = *cls;
        if (name == kIconClass) {
            auto gone = std::remove_if(copy.layers.begin(), copy.layers.end(),
                                       [](const rt::Layer& l) { return l.name == kIconLeftOut; });
            if (gone == copy.layers.end()) {
                error =
                    std::string("icons: ") + kIconClass + " has no layer '" + kIconLeftOut + "'";
                return out;
            }
            copy.layers.erase(gone, copy.layers.end());
        }
        out.add(std::move(copy));
    }
    for (const auto& [name, sound] : lib.sounds())
        out.addSound(sound);
    return out;
}

bool writeIcon(rt::Stage& stage, const IconSpec& icon, const std::string& path) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, icon.size, icon.size);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    const double scale = icon.size / icon.side;
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -icon.x, -icon.y);
    {
        CairoPainter painter(cr);
        stage.render(painter);
    }
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    if (st == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        st = cairo_surface_write_to_png(surface, path.c_str());
    }
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) {
        std::cerr << rt::printable(path + ": " + cairo_status_to_string(st)) << '\n';
        return false;
    }
    return true;
}

} // namespace

int writeIcons(const rt::Library& lib, const std::string& dir, const std::vector<IconSpec>& icons) {
    std::string error;
    const rt::Library art = iconLibrary(lib, error);
    if (!error.empty()) {
        std::cerr << error << '\n';
        return 2;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        std::cerr << rt::printable(dir + ": cannot create the folder" + (ec ? ": " + ec.message() : ""))
                  << '\n';
        return 2;
    }
    const rt::ClipFactory plain; // no behaviour: the art as placed
    HeadlessHost host;
    rt::Stage stage(art, plain, host);
    stage.setRoot(kIconClass)->gotoAndStop(kIconFrame);
    for (const IconSpec& icon : icons) {
        const std::string path = (fs::path(dir) / icon.file).string();
        if (!writeIcon(stage, icon, path)) return 2;
        std::cout << rt::printable(path, rt::kMaxPathLine) << " (" << icon.size << "x" << icon.size << ")" << std::endl;
    }
    return 0;
}
