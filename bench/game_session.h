// The real game on a headless stage, driven by the walkthrough play script in pieces: the
// benchmarks and the picture tests run the parts they measure with a hook after every step.
#pragma once

#include "game/game.h"
#include "game/services/settings.h"
#include "game/services/video_commands.h"
#include "game/state/my_var.h"
#include "game/testing/expectations.h"
#include "platform/headless/headless_commands.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/headless_run.h"
#include "runtime/library.h"
#include "runtime/script.h"
#include "runtime/stage.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace bench {

inline std::string readText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::ostringstream all;
    all << f.rdbuf();
    return all.str();
}

/// The library and settings, loaded once and shared by every session.
struct GameContent {
    rt::Library lib;
    rt::ClipFactory factory;
    rt::script::Script walkthrough;

    /// `script`: a play script file, or with `text` its text (includes are read beside `script`).
    GameContent(const std::string& contentDir, const std::string& settingsFile,
                const std::string& script, const std::string* text = nullptr) {
        lib = rt::loadContentDir(contentDir);
        auto cfg = std::make_shared<game::ServiceConfig>();
        cfg->settings = game::loadSettings(settingsFile);
        cfg->settings.siteAddress = game::resolveSite(cfg->settings.makerSite, contentDir + "/..");
        cfg->scriptedVideo = true;
        game::registerClasses(factory, cfg);
        const std::vector<std::string> verbs{"net", "app", "key", "browser", "video"};
        walkthrough = rt::script::parse(text ? *text : readText(script), script, verbs);
        rt::script::expandIncludes(walkthrough, readText, verbs);
    }
};

/// One game from launch; its root holds the game's state.
class GameSession {
  public:
    explicit GameSession(const GameContent& content)
        : content_(content), stage_(content.lib, content.factory, host_), headless_(stage_, host_),
          hostExpect_(host_), gameExpect_(stage_), video_(stage_) {
        stage_.setRoot(game::kRootClass);
        launchHeadless(stage_);
    }

    rt::Stage& stage() { return stage_; }
    HeadlessHost& host() { return host_; }
    std::size_t commandCount() const { return content_.walkthrough.commands.size(); }

    /// Index of the first walkthrough command at or after `from` with this verb whose words
    /// begin with `words`; throws when there is none.
    std::size_t find(const std::string& verb, const std::vector<std::string>& words,
                     std::size_t from = 0) const {
        const auto& cmds = content_.walkthrough.commands;
        for (std::size_t i = from; i < cmds.size(); ++i)
            if (cmds[i].verb == verb && cmds[i].args.size() >= words.size() &&
                std::equal(words.begin(), words.end(), cmds[i].args.begin()))
                return i;
        std::string all = verb;
        for (const auto& w : words)
            all += " " + w;
        throw std::runtime_error("the walkthrough has no '" + all + "'");
    }

    /// Runs walkthrough commands [from, to) with `afterStep` after every step; throws unless
    /// every expectation held.
    void run(std::size_t from, std::size_t to,
             std::function<void(rt::Stage&)> afterStep = nullptr) {
        rt::script::Script part;
        part.file = content_.walkthrough.file;
        const auto& cmds = content_.walkthrough.commands;
        part.commands.assign(cmds.begin() + long(from),
                             cmds.begin() + long(std::min(to, cmds.size())));
        rt::script::RunOptions opts;
        std::string last;
        opts.out = [&last](const std::string& line) { last = line; };
        opts.afterStep = std::move(afterStep);
        const int rc = rt::script::run(stage_, part, opts, {&hostExpect_, &gameExpect_},
                                       {&headless_, &video_});
        if (rc != 0) throw std::runtime_error("walkthrough stopped: " + last);
    }

    /// Runs one command (of any script) with `afterStep` after every step; the runner's exit
    /// code (0 fine, 1 an expectation failed, 2 a script error), its last line in `said`.
    int runOne(const rt::script::Command& cmd, std::function<void(rt::Stage&)> afterStep,
               std::string* said = nullptr) {
        rt::script::Script one;
        one.file = content_.walkthrough.file;
        one.commands = {cmd};
        rt::script::RunOptions opts;
        opts.out = [said](const std::string& line) {
            if (said) *said = line;
        };
        opts.afterStep = std::move(afterStep);
        return rt::script::run(stage_, one, opts, {&hostExpect_, &gameExpect_},
                               {&headless_, &video_});
    }
    const GameContent& content() const { return content_; }

  private:
    const GameContent& content_;
    HeadlessHost host_;
    rt::Stage stage_;
    HeadlessCommands headless_;
    HeadlessExpectations hostExpect_;
    game::GameExpectations gameExpect_;
    game::VideoCommands video_;
};

} // namespace bench
