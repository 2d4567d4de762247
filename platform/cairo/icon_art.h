// The game's icon, drawn by the game's own renderer from its title screen (the house under the
// night sky, without the lettering), so that no icon drifts from the art: the page's icons,
// the desktop's icon theme files and the window's icon are all squares of it.
#pragma once

#include "runtime/host.h"
#include "runtime/library.h"
#include "runtime/stage.h"

#include <cairo.h>

#include <memory>
#include <string>

/// One icon: a square PNG of `size` pixels showing the square of the title art whose top left
/// corner is (x, y) and whose side is `side`, in stage units.
struct IconSpec {
    std::string file;
    int size = 0;
    double x = 0, y = 0, side = 0;
};

/// The class and frame drawn, and the layer of it that is left out (the lettering).
inline constexpr const char* kIconClass = "TitleArt";
inline constexpr int kIconFrame = 1;
inline constexpr const char* kIconLeftOut = "title";

/// The house filling the square with the sky, the bat and the path around it (stage units).
inline constexpr double kIconFillX = 218, kIconFillY = 100, kIconFillSide = 500;
/// Tighter, for icons of 48 pixels and less, where the house must stay legible.
inline constexpr double kIconSmallX = 258, kIconSmallY = 135, kIconSmallSide = 420;

/// The title art, as kIconClass at kIconFrame with its children as placed there and no
/// behaviour, without the layer kIconLeftOut.
class IconArt {
  public:
    /// `host` only answers the stage's requests; nothing of it is called while drawing.
    IconArt(const rt::Library& lib, rt::Host& host);
    /// Empty when the library has the class and the layer; else why not, in one line.
    const std::string& error() const { return error_; }
    /// A new opaque ARGB32 surface of icon.size pixels, which the caller destroys; null when
    /// error() is set or Cairo failed (then `why` says so).
    cairo_surface_t* draw(const IconSpec& icon, std::string& why);

  private:
    std::string error_;
    rt::Library art_;
    rt::ClipFactory plain_; ///< no behaviour: the art as placed
    std::unique_ptr<rt::Stage> stage_;
};
