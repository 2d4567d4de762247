// Play scripts inside the page: the runtime's runner with the web platform's commands and
// expectations, on the stage's virtual time (the script runs to its end in one call, while no
// animation frame can run).
#pragma once

#include "platform/web/web_host.h"
#include "platform/web/web_loop.h"
#include "runtime/script.h"

#include <map>
#include <string>
#include <vector>

/// `net on|off` (forces the host's network state for the rest of the script), `app
/// activate|deactivate`, `key back` (rt::script::HostCommands): as headless, each flushed at
/// once; NetworkChange only when the forced state turned the browser's.
class WebCommands : public rt::script::HostCommands {
  public:
    WebCommands(rt::Stage& stage, WebHost& host, WebLoop& loop)
        : HostCommands(stage, [&host, &loop](bool on) {
              host.forceOnline(on);
              loop.networkMaybeChanged();
          }) {}
};

/// `opened URL-SUFFIX` and `log "TEXT"` (rt::script::HostExpectations), on what the host
/// recorded, as headless.
class WebExpectations : public rt::script::HostExpectations {
  public:
    explicit WebExpectations(const WebHost& host)
        : HostExpectations(host.openedUrls(), host.debugLines()) {}
};

struct PageScriptResult {
    int code = 2; ///< as rt::script::run: 0 all held, 1 an expectation failed, 2 a script error
    std::vector<std::string> lines; ///< one per expectation, then the failure or error line
};

/// Parses and runs `text` (named `file` in messages); `include FILE` reads the text of FILE
/// (resolved against `file`'s folder, as from disk) from `files`. `shot NAME` draws the stage at
/// 960x640 on the page's shot canvas and keeps it as TollivarPage.shots[NAME] (a PNG data URL);
/// the screen's damage stays for its next frame.
/// `expectations` and `commands` (the game's) are asked after the web ones. Afterwards the
/// network is the browser's again and the loop's clock skips the script's time.
PageScriptResult runPageScript(rt::Stage& stage, WebHost& host, WebLoop& loop,
                               const std::string& text, const std::string& file,
                               const std::map<std::string, std::string>& files,
                               const std::vector<rt::script::Expectations*>& expectations = {},
                               const std::vector<rt::script::Commands*>& commands = {});
