// `tollivar --icons DIR` and `--desktop-icons DIR`: the web page's icons and the desktop's icon
// theme files, squares of the title art (platform/cairo/icon_art.h).
#pragma once

#include "platform/cairo/icon_art.h"
#include "runtime/library.h"

#include <string>
#include <vector>

/// The icons the page and its manifest name: favicon-32.png, apple-touch-icon.png (180),
/// icon-192.png and icon-512.png (the house filling the square), and icon-maskable-192.png and
/// icon-maskable-512.png (the house inside the central circle of 80% of the side, which every
/// mask keeps).
const std::vector<IconSpec>& pageIcons();

/// The desktop's icons in the hicolor theme's layout: <N>x<N>/apps/tollivar.png for N of 16,
/// 24, 32, 48 (the tighter square), 64, 128, 256 and 512 (the filled square).
const std::vector<IconSpec>& desktopIcons();

/// Writes DIR/<file> for each of `icons` (DIR and the files' folders are created), printing one
/// line per file. Every pixel is opaque. Returns 0; 2 when the library lacks the class or the
/// layer (the reason on standard error), or a file cannot be written.
int writeIcons(const rt::Library& lib, const std::string& dir,
               const std::vector<IconSpec>& icons = pageIcons());
