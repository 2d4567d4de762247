// The desktop main loop: one SDL window showing the stage, fed real time and input.
#pragma once

#include "platform/desktop/desktop_host.h"
#include "runtime/stage.h"

#include <string>

struct WindowOptions {
    int width = 960; ///< initial window size in screen points
    int height = 640;
    std::string title = "Tollivar";
    int networkPollMs = 3000; ///< how often the interface list is read again
};

/// Opens the window, sends Invoke and Activate, and runs until the window is closed or the
/// host is asked to quit: 0 then, 1 when SDL cannot give a window (the cause goes to
/// host.debug). The stage is fitted exactly to the window, each axis scaled on its own.
int runWindow(rt::Stage& stage, DesktopHost& host, const WindowOptions& opts);
