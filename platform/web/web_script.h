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
/// activate|deactivate`, `key back`: as the headless commands, each flushed at once.
class WebCommands : public rt::script::Commands {
  public:
    WebCommands(rt::Stage& stage, WebHost& host, WebLoop& loop)
        : stage_(stage), host_(host), loop_(loop) {}
    std::vector<std::string> verbs() const override { return {"net", "app", "key"}; }
    bool run(const rt::script::Command& cmd) override;

  private:
    rt::Stage& stage_;
    WebHost& host_;
    WebLoop& loop_;
};

/// `opened URL-SUFFIX` and `log "TEXT"`, on what the host recorded, as headless.
class WebExpectations : public rt::script::Expectations {
  public:
    explicit WebExpectations(const WebHost& host) : host_(host) {}
    std::optional<rt::script::Check> check(const std::vector<std::string>& words) override;

  private:
    const WebHost& host_;
};

struct PageScriptResult {
    int code = 2; ///< as rt::script::run: 0 all held, 1 an expectation failed, 2 a script error
    std::vector<std::string> lines; ///< one per expectation, then the failure or error line
};

/// Parses and runs `text` (named `file` in messages); `include FILE` reads the text of FILE
/// (resolved against `file`'s folder, as from disk) from `files`. `shot NAME` draws the stage at
/// 960x640 on the page's shot canvas and keeps it as TollivarPage.shots[NAME] (a PNG data URL).
/// `expectations` and `commands` (the game's) are asked after the web ones. Afterwards the
/// network is the browser's again and the loop's clock skips the script's time.
PageScriptResult runPageScript(rt::Stage& stage, WebHost& host, WebLoop& loop,
                               const std::string& text, const std::string& file,
                               const std::map<std::string, std::string>& files,
                               const std::vector<rt::script::Expectations*>& expectations = {},
                               const std::vector<rt::script::Commands*>& commands = {});
