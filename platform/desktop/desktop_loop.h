// The desktop main loop: one SDL window showing the stage, fed real time and input.
#pragma once

#include "platform/desktop/desktop_host.h"
#include "runtime/stage.h"

#include <cstdint>
#include <string>
#include <vector>

struct WindowOptions {
    int width = 960; ///< initial window size in screen points at a display scale of 1
    int height = 640;
    std::string title = "Tollivar";
    int networkPollMs = 3000;        ///< how often the interface list is read again
    int iconSize = 0;                ///< side of `icon` in pixels
    std::vector<std::uint32_t> icon; ///< iconSize x iconSize ARGB8888 pixels, top row first
};

/// True when the environment names a display for SDL: DISPLAY (X11), WAYLAND_DISPLAY, or a
/// video driver asked for by name (SDL_VIDEODRIVER). Without one SDL cannot open a window.
bool displayNamed();

/// The initial window size: `w` x `h` times the display's scale where the video driver sizes
/// windows in pixels (X11: display_scale.h; a compositor that scales, such as Wayland's, does
/// it itself and SDL draws at its pixel size), shrunk to fit the display's usable area with
/// the same shape.
/// Needs SDL video to be up.
void scaledWindowSize(int& w, int& h);

/// Opens the window, sends Invoke and Activate, and runs until the window is closed or the
/// host is asked to quit: 0 then, 1 when SDL cannot give a window (the cause goes to
/// host.warn). The stage is fitted exactly to the window, each axis scaled on its own; F11
/// and Alt+Enter switch between the window and the full screen, which the stage fills alike.
int runWindow(rt::Stage& stage, DesktopHost& host, const WindowOptions& opts);
