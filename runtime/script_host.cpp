// The play-script verbs and expectations every platform's host answers (script.h).
#include "script.h"

#include <algorithm>
#include <stdexcept>

namespace rt::script {

namespace {

// Answers the host's own verbs and expectations in a play script: a command becomes a call on a
// setter or on the stage, and a check reads the addresses and debug lines collected so far. run()
// returns false and check() returns nothing for a first word they don't know, so the runner can
// ask its next provider. Malformed arguments throw std::invalid_argument, which the runner reports
// with the script's file and line.
const std::string& oneArg(const Command& cmd, const char* form) {
    if (cmd.args.size() != 1) throw std::invalid_argument(std::string("expected '") + form + "'");
    return cmd.args[0];
}

std::string quoted(const std::string& s) {
    return joinWords({s});
}

} // namespace

// Must agree with run(): `browser` needs setBrowser_ in both places.
std::vector<std::string> HostCommands::verbs() const {
    std::vector<std::string> v{"net", "app", "key"};
    if (setBrowser_) v.push_back("browser");
    return v;
}

bool HostCommands::run(const Command& cmd) {
    if (cmd.verb == "browser" && setBrowser_) {
        const std::string& a = oneArg(cmd, "browser on|off");
        if (a != "on" && a != "off") throw std::invalid_argument("expected 'browser on|off'");
        setBrowser_(a == "on");
        return true; // nothing is sent: the next address handed over finds out
    }
    if (cmd.verb == "net") {
        const std::string& a = oneArg(cmd, "net on|off");
        if (a != "on" && a != "off") throw std::invalid_argument("expected 'net on|off'");
        setNetwork_(a == "on");
    } else if (cmd.verb == "app") {
        const std::string& a = oneArg(cmd, "app activate|deactivate");
        if (a == "activate")
            stage_.lifecycle(EventType::Activate);
        else if (a == "deactivate")
            stage_.lifecycle(EventType::Deactivate);
        else
            throw std::invalid_argument("expected 'app activate|deactivate'");
    } else if (cmd.verb == "key") {
        if (oneArg(cmd, "key back") != "back") throw std::invalid_argument("expected 'key back'");
        stage_.keyDown(kKeyBack);
    } else {
        return false;
    }
    // Shared by net, app and key, so that the next command or expectation sees their effect.
    stage_.flushInput();
    return true;
}

std::optional<Check> HostExpectations::check(const std::vector<std::string>& w) {
    if (w.empty()) return std::nullopt;
    if (w[0] == "opened") {
        if (w.size() != 2) throw std::invalid_argument("expected 'opened URL-SUFFIX'");
        if (urls_.empty()) return Check{false, "no address opened"};
        const std::string& last = urls_.back();
        // The size test comes first because the unsigned subtraction would wrap for a suffix
        // longer than the address. With 12 and 4 characters, positions 8 to 11 are compared.
        const bool ends = last.size() >= w[1].size() &&
                          last.compare(last.size() - w[1].size(), w[1].size(), w[1]) == 0;
        return Check{ends, quoted(last)};
    }
    if (w[0] == "log") {
        if (w.size() != 2) throw std::invalid_argument("expected 'log \"TEXT\"'");
        // Any line may match, not just the last one as with `opened`.
        const bool any = std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) {
            return l.find(w[1]) != std::string::npos;
        });
        if (any) return Check{true, ""};
        if (lines_.empty()) return Check{false, "no debug lines"};
        return Check{false, std::to_string(lines_.size()) +
                                " debug lines without it; the last: " + quoted(lines_.back())};
    }
    return std::nullopt;
}

} // namespace rt::script
