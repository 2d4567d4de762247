#pragma once
// Outlines of the content format's rects and ellipses, as the loader builds them; shared by
// the loader and everything that must draw or compare them as the game does.
#include "runtime/art.h"

namespace rt {

/// A rect's outline, corner radii rx and ry each cut to half its side; square corners when
/// either radius is 0 or less. Rounded corners are one cubic each.
Path rectOutline(double x, double y, double w, double h, double rx, double ry);
/// An ellipse centred on (cx, cy), four cubics starting at its rightmost point.
Path ellipseOutline(double cx, double cy, double rx, double ry);

} // namespace rt
