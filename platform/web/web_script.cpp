#include "platform/web/web_script.h"

#include "platform/web/canvas_painter.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <stdexcept>

// Keeps the shot canvas's picture as a PNG data URL under its name.
// clang-format off
EM_JS(void, tv_js_keep_shot, (const char* name), { TollivarPage.keepShot(UTF8ToString(name)); });
EM_JS(void, tv_js_clear_shots, (), { TollivarPage.shots = {}; });
// clang-format on

namespace {

const std::string& oneArg(const rt::script::Command& cmd, const char* form) {
    if (cmd.args.size() != 1) throw std::invalid_argument(std::string("expected '") + form + "'");
    return cmd.args[0];
}

std::string quoted(const std::string& s) {
    return rt::script::joinWords({s});
}

const std::string kShotsDir = "shots";

} // namespace

bool WebCommands::run(const rt::script::Command& cmd) {
    if (cmd.verb == "net") {
        const std::string& a = oneArg(cmd, "net on|off");
        if (a != "on" && a != "off") throw std::invalid_argument("expected 'net on|off'");
        host_.forceOnline(a == "on");
        loop_.networkMaybeChanged(); // NetworkChange only when the active state turned
    } else if (cmd.verb == "app") {
        const std::string& a = oneArg(cmd, "app activate|deactivate");
        if (a == "activate")
            stage_.lifecycle(rt::EventType::Activate);
        else if (a == "deactivate")
            stage_.lifecycle(rt::EventType::Deactivate);
        else
            throw std::invalid_argument("expected 'app activate|deactivate'");
    } else if (cmd.verb == "key") {
        if (oneArg(cmd, "key back") != "back") throw std::invalid_argument("expected 'key back'");
        stage_.keyDown(rt::kKeyBack);
    } else {
        return false;
    }
    stage_.flushInput();
    return true;
}

std::optional<rt::script::Check> WebExpectations::check(const std::vector<std::string>& w) {
    if (w.empty()) return std::nullopt;
    if (w[0] == "opened") {
        if (w.size() != 2) throw std::invalid_argument("expected 'opened URL-SUFFIX'");
        const auto& urls = host_.openedUrls();
        if (urls.empty()) return rt::script::Check{false, "no address opened"};
        const std::string& last = urls.back();
        bool ends = last.size() >= w[1].size() &&
                    last.compare(last.size() - w[1].size(), w[1].size(), w[1]) == 0;
        return rt::script::Check{ends, quoted(last)};
    }
    if (w[0] == "log") {
        if (w.size() != 2) throw std::invalid_argument("expected 'log \"TEXT\"'");
        const auto& lines = host_.debugLines();
        bool any = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(w[1]) != std::string::npos;
        });
        if (any) return rt::script::Check{true, ""};
        if (lines.empty()) return rt::script::Check{false, "no debug lines"};
        return rt::script::Check{false,
                                 std::to_string(lines.size()) +
                                     " debug lines without it; the last: " + quoted(lines.back())};
    }
    return std::nullopt;
}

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

    tv_js_clear_shots();
    rt::script::RunOptions opts;
    opts.out = [&](const std::string& line) { result.lines.push_back(line); };
    opts.shotsDir = kShotsDir;
    opts.writePng = [](rt::Stage& s, const std::string& path) {
        // The runner names the file SHOTSDIR/NAME.png; the page keeps NAME.
        std::string name = path.substr(kShotsDir.size() + 1);
        name.resize(name.size() - 4);
        CanvasPainter painter(CanvasPainter::Target::Shot, 1.0, 1.0);
        s.render(painter);
        painter.flush();
        s.markDirty(); // the screen has not seen this state yet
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
        result.lines.emplace_back(e.what());
        result.code = 2;
    }
    host.forceOnline(std::nullopt);
    loop.networkMaybeChanged();
    stage.flushInput();
    loop.resyncClock();
    return result;
}
