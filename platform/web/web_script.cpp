/*
 * Runs one play script from text to exit code in a single call. The web commands and expectations
 * go ahead of the caller's, and the verbs of all commands are collected first because the parser
 * needs them. The runner reports through callbacks that gather its lines and put shots on the
 * page's canvas. A script error ends in code 2, and the network, input and clock are then restored
 * just as after a full run.
 */
#include "platform/web/web_script.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <stdexcept>

// Keeps the shot canvas's picture as a PNG data URL under its name.
// clang-format off
EM_JS(void, tv_js_keep_shot, (const char* name), { TollivarPage.keepShot(UTF8ToString(name)); });
EM_JS(void, tv_js_clear_shots, (), { TollivarPage.shots = {}; });
// clang-format on

namespace {

const std::string kShotsDir = "shots";

} // namespace

PageScriptResult runPageScript(rt::Stage& stage, WebHost& host, WebLoop& loop,
                               const std::string& text, const std::string& file,
                               const std::map<std::string, std::string>& files,
                               const std::vector<rt::script::Expectations*>& expectations,
                               const std::vector<rt::script::Commands*>& commands) {
    PageScriptResult result;
    WebCommands webCommands(stage, host, loop);
    WebExpectations webExpectations(host);
    rt::script::SoundExpectations sounds(host.audio().sinceStop());
    std::vector<rt::script::Expectations*> allExpectations{&webExpectations, &sounds};
    allExpectations.insert(allExpectations.end(), expectations.begin(), expectations.end());
    std::vector<rt::script::Commands*> allCommands{&webCommands};
    allCommands.insert(allCommands.end(), commands.begin(), commands.end());
    std::vector<std::string> verbs;
    for (auto* c : allCommands)
        for (auto& v : c->verbs())
            verbs.push_back(v);

    // Pictures of an earlier run would otherwise stay beside this one's.
    tv_js_clear_shots();
    rt::script::RunOptions opts;
    opts.out = [&](const std::string& line) { result.lines.push_back(line); };
    opts.shotsDir = kShotsDir;
    opts.writePng = [&loop](rt::Stage& s, const std::string& path) {
        // The runner names the file SHOTSDIR/NAME.png; the page keeps NAME.
        std::string name = path.substr(kShotsDir.size() + 1);
        // Drops the ".png": "shots/menu.png" became "menu.png" above and ends as "menu".
        name.resize(name.size() - 4);
        drawStageOn(s, CanvasPainter::Target::Shot, rt::Stage::kWidth, rt::Stage::kHeight,
                    &loop.caches(), CanvasPainter::Kept::Forget);
        tv_js_keep_shot(name.c_str());
    };

    try {
        rt::script::Script script = rt::script::parse(text, file, verbs);
        rt::script::expandIncludes(
            script,
            [&](const std::string& path) {
                auto it = files.find(path);
                if (it == files.end()) throw std::runtime_error("not among the files handed in");
                return it->second;
            },
            verbs);
        result.code = rt::script::run(stage, script, opts, allExpectations, allCommands);
    } catch (const rt::script::ScriptError& e) {
        // Lines recorded before the error stay in the result; the message follows them.
        result.lines.emplace_back(e.what());
        result.code = 2;
    }
    // An empty value lifts the forced state; it has to go first, so that the loop then compares
    // against the browser's own state.
    host.forceOnline(std::nullopt);
    loop.networkMaybeChanged();
    stage.flushInput();
    loop.resyncClock();
    return result;
}
