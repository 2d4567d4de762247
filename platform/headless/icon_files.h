// `tollivar --icons DIR`: the web page's icons, drawn by the game's own renderer from its title
// screen (the house under the night sky, without the lettering), so that they never drift from
// the art.
#pragma once

#include "runtime/library.h"

#include <string>
#include <vector>

/// One icon: a square PNG of `size` pixels showing the square of the title art whose top left
/// corner is (x, y) and whose side is `side`, in stage units.
struct IconSpec {
    std::string file;
    int size = 0;
    double x = 0, y = 0, side = 0;
};

/// The icons the page and its manifest name: favicon-32.png, apple-touch-icon.png (180),
/// icon-192.png and icon-512.png (the house filling the square), and icon-maskable-192.png and
/// icon-maskable-512.png (the house inside the central circle of 80% of the side, which every
/// mask keeps).
const std::vector<IconSpec>& pageIcons();

/// The class and frame drawn, and the layer of it that is left out (the lettering).
inline constexpr const char* kIconClass = "TitleArt";
inline constexpr int kIconFrame = 1;
inline constexpr const char* kIconLeftOut = "title";

/// Writes DIR/<file> for each of `icons` (DIR is created), printing one line per file. The art
/// is kIconClass at kIconFrame with its children as placed there and no behaviour, without the
/// layer kIconLeftOut. Every pixel is opaque. Returns 0; 2 when the library lacks the class or
/// the layer (the reason on standard error), or a file cannot be written.
int writeIcons(const rt::Library& lib, const std::string& dir,
               const std::vector<IconSpec>& icons = pageIcons());
