// Headless entry points of the app: running a play script and writing the gallery.
#pragma once

#include "platform/headless/headless_host.h"
#include "runtime/script.h"

#include <string>
#include <vector>

/// Sends what a platform sends when the application starts, after the root is built: Invoke,
/// then Activate (as the desktop window does), flushed.
void launchHeadless(rt::Stage& stage);

/// Reads, parses and runs a play script on the stage (its root built and launched), printing
/// one line per expectation to standard output. The headless commands and expectations (and
/// `expect sound`/`sounds` on what the host heard) are always there; `expectations` and
/// `commands` add others (the game's, a video service's).
/// With `render`, `shot NAME` writes SHOTSDIR/NAME.png (SHOTSDIR is created; empty: shots are
/// skipped); without, shots do nothing. Returns 0, 1 or 2 as rt::script::run; an unreadable
/// file is a script error (2).
int runScriptFile(rt::Stage& stage, HeadlessHost& host, const std::string& file,
                  const std::string& shotsDir, bool render,
                  const std::vector<rt::script::Expectations*>& expectations = {},
                  const std::vector<rt::script::Commands*>& commands = {}, double shotScale = 1.0);

/// For every class that lists gallery frames, builds it as the root of a fresh stage with no
/// behaviour classes, and writes DIR/<Class>-<frame>.png for each listed frame (DIR is
/// created), printing one line per file. Returns 0, or 2 when a file or DIR cannot be written.
/// `skipClass` (the root, drawn by writeScreens instead) is left out.
int writeGallery(const rt::Library& lib, const std::string& dir, const std::string& skipClass = "");

/// Visits every frame of the stage's root in order, with its code running as in play (a go-to,
/// then half a second for fades), and writes DIR/Screen-<frame>-<label>.png of each.
int writeScreens(rt::Stage& stage, const std::string& dir);
