/*
 * Finds how many pixels a window point takes on X11, asking the environment, then the X resources,
 * then the reported screen size; windowScale rounds that ratio to a usable step.
 */
#include "platform/desktop/display_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef TOLLIVAR_HAVE_X11
#include <X11/Xlib.h>
#endif

double xftDpi(const char* resources) {
    if (!resources) return 0;
    const char* key = "Xft.dpi:";
    for (const char* p = std::strstr(resources, key); p; p = std::strstr(p + 1, key)) {
        // Counts only at the start of a line, not inside a longer name or a value.
        if (p != resources && p[-1] != '\n') continue;
        return std::strtod(p + std::strlen(key), nullptr);
    }
    return 0;
}

double windowScale(double raw) {
    if (!(raw > 0) || !std::isfinite(raw)) return 1;
    // 1.6 becomes 6.4, rounds to 6 and gives 1.5; 0.8 gives 0.75 and is raised to 1.
    return std::clamp(std::round(raw * 4) / 4, 1.0, 3.0);
}

std::optional<double> x11DisplayScale() {
    if (const char* gdk = std::getenv("GDK_SCALE"); gdk && *gdk) {
        char* end = nullptr;
        const long n = std::strtol(gdk, &end, 10);
        if (*end == '\0' && n > 0) return double(n);
    }
#ifdef TOLLIVAR_HAVE_X11
    Display* d = XOpenDisplay(nullptr);
    if (!d) return std::nullopt;
    double dpi = xftDpi(XResourceManagerString(d));
    if (!(dpi > 0)) {
        const int s = DefaultScreen(d);
        // 1920 pixels across 508 mm make 96 dpi, a scale of 1.
        if (DisplayWidthMM(d, s) > 0) dpi = DisplayWidth(d, s) * 25.4 / DisplayWidthMM(d, s);
    }
    XCloseDisplay(d);
    if (dpi > 0) return dpi / 96.0;
#endif
    return std::nullopt;
}
