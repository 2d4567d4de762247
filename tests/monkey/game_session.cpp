/*
 * Builds one running headless game from a content folder and feeds it script commands. The
 * constructor loads the library and settings, registers the classes, launches the root, and then
 * sets up the command and expectation providers on the live stage. The verbs gathered there are
 * what parseLine and readScript need to turn text into commands, and run executes one such command
 * on the same stage, so state carries over from call to call.
 */
#include "game_session.h"

#include "game/game.h"
#include "game/services/settings.h"
#include "game/state/my_var.h"
#include "platform/headless/headless_run.h"

#include "runtime/script.h"
#include "runtime/text_file.h"

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace monkey {

namespace fs = std::filesystem;

namespace {

/// The folder that holds the content folder (and site/ beside it), as the app finds it.
std::string gameRootDir(const std::string& contentDir) {
    fs::path p = fs::absolute(contentDir).lexically_normal();
    // A trailing slash leaves an empty file name after normalising: "/a/content/" first becomes
    // "/a/content", so that the return below yields "/a" and not "/a/content".
    if (!p.has_filename()) p = p.parent_path();
    return p.parent_path().string();
}

/// A script or an included file, bounded as the game's own play scripts are.
std::string readFile(const std::string& path) {
    std::string why;
    std::optional<std::string> text = rt::readTextFile(path, rt::script::kMaxScriptBytes, why);
    if (!text) throw std::runtime_error(path + " " + why);
    return *text;
}

} // namespace

GameSession::GameSession(const std::string& contentDir, const std::string& arch)
    : lib_(rt::loadContentDir(contentDir)) {
    auto cfg = std::make_shared<game::ServiceConfig>();
    cfg->settings = game::loadSettings((fs::path(contentDir) / "settings.json").string());
    cfg->settings.siteAddress = game::resolveSite(cfg->settings.makerSite, gameRootDir(contentDir));
    cfg->scriptedVideo = true;
    game::registerClasses(factory_, cfg);
    host_.architecture = arch;
    // The stage is built on lib_, factory_ and host_, which are declared before it in the class
    // and so are destroyed after it.
    stage_ = std::make_unique<rt::Stage>(lib_, factory_, host_);
    stage_->setRoot(game::kRootClass);
    launchHeadless(*stage_);
    // The providers take the stage by dereferencing stage_, so they can only be made once it
    // exists.
    gameExpect_ = std::make_unique<game::GameExpectations>(*stage_);
    video_ = std::make_unique<game::VideoCommands>(*stage_);
    headlessCommands_ = std::make_unique<HeadlessCommands>(*stage_, host_);
    headlessExpect_ = std::make_unique<HeadlessExpectations>(host_);
    for (rt::script::Commands* c : {static_cast<rt::script::Commands*>(headlessCommands_.get()),
                                    static_cast<rt::script::Commands*>(video_.get())})
        for (const auto& v : c->verbs())
            verbs_.push_back(v);
}

int GameSession::run(const rt::script::Command& cmd, std::vector<std::string>* said) {
    rt::script::Script one;
    one.file = "monkey";
    one.commands = {cmd};
    rt::script::RunOptions opts;
    // With a null `said` the runner's lines are dropped; the return code still tells the outcome.
    opts.out = [said](const std::string& line) {
        if (said) said->push_back(line);
    };
    return rt::script::run(*stage_, one, opts, {headlessExpect_.get(), gameExpect_.get()},
                           {headlessCommands_.get(), video_.get()});
}

rt::script::Command GameSession::parseLine(const std::string& line) const {
    rt::script::Script s = rt::script::parse(line, "monkey", verbs_);
    // Text that yields no command is refused as well as text that yields several, so front() below
    // always has an element.
    if (s.commands.size() != 1) throw std::logic_error("not one command: " + line);
    return s.commands.front();
}

rt::script::Script readScript(const std::string& file, const std::vector<std::string>& verbs) {
    rt::script::Script s = rt::script::parse(readFile(file), file, verbs);
    // Included files go through the same readFile, so they meet the same size limit and an
    // unreadable one throws too.
    rt::script::expandIncludes(s, readFile, verbs);
    return s;
}

} // namespace monkey
