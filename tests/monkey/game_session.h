// One game as `tollivar --headless --script` plays it: the shipped content and settings, the
// game's classes, a headless host, the root launched; and the script providers the app hands to
// the runner. The monkey player runs its events through it one script command at a time, so
// that the script it writes replays exactly what it did.
#pragma once

#include "game/services/video_commands.h"
#include "game/testing/expectations.h"
#include "platform/headless/headless_commands.h"
#include "platform/headless/headless_host.h"

#include "runtime/library.h"
#include "runtime/script.h"
#include "runtime/stage.h"

#include <memory>
#include <string>
#include <vector>

namespace monkey {

class GameSession {
  public:
    /// `contentDir` holds the library and settings.json; `arch` is what the host reports
    /// ("x86_64" as tollivar's headless host, or "ARM").
    GameSession(const std::string& contentDir, const std::string& arch);

    rt::Stage& stage() { return *stage_; }
    HeadlessHost& host() { return host_; }
    const std::vector<std::string>& verbs() const { return verbs_; }

    /// Runs one command; 0 fine, 1 an expectation failed, 2 a script error. Lines the runner
    /// writes (ok / FAIL / the error) go to `said`.
    int run(const rt::script::Command& cmd, std::vector<std::string>* said = nullptr);
    /// Parses one line of script text (checked as tollivar checks it).
    rt::script::Command parseLine(const std::string& line) const;

  private:
    rt::Library lib_;
    rt::ClipFactory factory_;
    HeadlessHost host_;
    std::unique_ptr<rt::Stage> stage_;
    std::unique_ptr<game::GameExpectations> gameExpect_;
    std::unique_ptr<game::VideoCommands> video_;
    std::unique_ptr<HeadlessCommands> headlessCommands_;
    std::unique_ptr<HeadlessExpectations> headlessExpect_;
    std::vector<std::string> verbs_;
};

/// A script file's commands with its includes spliced in (read as tollivar reads them).
rt::script::Script readScript(const std::string& file, const std::vector<std::string>& verbs);

} // namespace monkey
