/*
 * Turns script commands into stage events and checks script expectations against what the host
 * recorded. A known word with wrong arguments throws std::invalid_argument, while an unknown one
 * gives false from run and nothing from check, so a caller can tell a malformed line from one that
 * is not handled here.
 */
#include "platform/headless/headless_commands.h"

#include <algorithm>
#include <stdexcept>

namespace {

// `form` only feeds the error message. The result refers into `cmd` and lasts no longer than it.
const std::string& oneArg(const rt::script::Command& cmd, const char* form) {
    if (cmd.args.size() != 1) throw std::invalid_argument(std::string("expected '") + form + "'");
    return cmd.args[0];
}

std::string quoted(const std::string& s) {
    return rt::script::joinWords({s});
}

} // namespace

bool HeadlessCommands::run(const rt::script::Command& cmd) {
    if (cmd.verb == "net") {
        const std::string& a = oneArg(cmd, "net on|off");
        if (a != "on" && a != "off") throw std::invalid_argument("expected 'net on|off'");
        // NetworkChange means the set of active interfaces changed: none when it did not.
        if (host_.setNetwork(a == "on")) stage_.lifecycle(rt::EventType::NetworkChange);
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
        // Leaves before the flush below, so a verb that is not handled here does not touch the
        // stage.
        return false;
    }
    stage_.flushInput();
    return true;
}

std::optional<rt::script::Check> HeadlessExpectations::check(const std::vector<std::string>& w) {
    if (w.empty()) return std::nullopt;
    if (w[0] == "opened") {
        if (w.size() != 2) throw std::invalid_argument("expected 'opened URL-SUFFIX'");
        const auto& urls = host_.openedUrls();
        if (urls.empty()) return rt::script::Check{false, "no address opened"};
        const std::string& last = urls.back();
        // Only the latest address counts. The size test comes first because the subtraction would
        // wrap for a suffix longer than the address; with 12 characters against a suffix of 5, the
        // comparison starts at index 7.
        bool ends = last.size() >= w[1].size() &&
                    last.compare(last.size() - w[1].size(), w[1].size(), w[1]) == 0;
        return rt::script::Check{ends, quoted(last)};
    }
    if (w[0] == "log") {
        if (w.size() != 2) throw std::invalid_argument("expected 'log \"TEXT\"'");
        const auto& lines = host_.debugLines();
        // Every recorded line is searched, not just the latest, so text logged early in the run
        // still satisfies a later check.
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
