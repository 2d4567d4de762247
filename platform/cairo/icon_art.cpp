/*
 * Renders square icons by drawing one frame of a clip class through the stage renderer onto a
 * Cairo image. The constructor copies the library without one layer and parks a stage on that
 * frame; each draw then maps the icon's square onto a new surface. If the copy fails, no stage
 * exists and draw hands back the stored message.
 */
#include "platform/cairo/icon_art.h"

#include "platform/cairo/cairo_painter.h"

#include <algorithm>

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
            // Drops every layer of that name; `gone` equals end() only when none matched.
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

} // namespace

// `error_` is declared before `art_`, so it is already constructed when iconLibrary writes to it.
IconArt::IconArt(const rt::Library& lib, rt::Host& host) : art_(iconLibrary(lib, error_)) {
    if (!error_.empty()) return;
    stage_ = std::make_unique<rt::Stage>(art_, plain_, host);
    stage_->setRoot(kIconClass)->gotoAndStop(kIconFrame);
}

cairo_surface_t* IconArt::draw(const IconSpec& icon, std::string& why) {
    if (!stage_) {
        why = error_;
        return nullptr;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, icon.size, icon.size);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // The translation applies to points first: with x 218, y 100, side 500 and size 100, (718,
    // 600) becomes (500, 500), then pixel (100, 100).
    const double scale = icon.size / icon.side;
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -icon.x, -icon.y);
    {
        CairoPainter painter(cr);
        stage_->render(painter);
    }
    // Read before the context is destroyed; a failed surface creation also shows up here.
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (st == CAIRO_STATUS_SUCCESS) st = cairo_surface_status(surface);
    if (st != CAIRO_STATUS_SUCCESS) {
        why = cairo_status_to_string(st);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}
