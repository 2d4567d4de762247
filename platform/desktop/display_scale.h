// The display's scale where the video driver sizes windows in pixels (X11): how many pixels a
// player's desktop gives one point of a window.
#pragma once

#include <optional>

/// GDK_SCALE (a whole number, as GTK reads it) when set; else the X server's Xft.dpi resource
/// (what desktops set when they scale) over 96; else the screen's resolution over 96. Nothing
/// when no X display opens or the build has no X11 library.
std::optional<double> x11DisplayScale();

/// The value of "Xft.dpi:" in an X resource string (lines of "name:\tvalue"); 0 when absent.
double xftDpi(const char* resources);

/// A scale read from GDK_SCALE, Xft.dpi or the screen's DPI, as the window uses it: quarters
/// from 1 to 3 (a value out of reason, such as a monitor that reports no size, is clamped).
double windowScale(double raw);
