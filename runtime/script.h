// Play scripts: one command a line, '#' starts a comment. They drive the stage through real
// pointer events, as a player would, on virtual time. Generic commands and expectations live
// here; the game adds its own expectations (var, root, bar, count ...) and the platform its
// commands (net, app, key, video) through the two interfaces below.
#pragma once

#include "stage.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rt::script {

struct Command {
    int line = 0;
    std::string verb;              ///< "wait", "tap", "expect", ...
    std::vector<std::string> args; ///< words; a "quoted string" is one word without quotes
};

struct Script {
    std::string file;
    std::vector<Command> commands;
};

/// A fault of the script itself; what() reads "FILE:LINE: message".
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Parse the text; unknown verbs and malformed arguments are ScriptErrors.
Script parse(const std::string& text, const std::string& file);

/// The outcome of an expectation: holds or not, and what was found (for the failure line).
struct Check {
    bool holds = false;
    std::string found;
};

/// Expectations the game adds ("var", "root", "bar", "count", "opened", "log", ...).
class Expectations {
public:
    virtual ~Expectations() = default;
    /// Words after "expect", e.g. {"var", "hammerNum", "1"}. Empty optional: not this
    /// provider's expectation. Throws ScriptError-free std::invalid_argument for bad arguments.
    virtual std::optional<Check> check(const std::vector<std::string>& words) = 0;
};

/// Commands the platform adds ("net on", "app deactivate", "key back", "video fill", ...).
class Commands {
public:
    virtual ~Commands() = default;
    /// Returns false when the verb is not this provider's; throws std::invalid_argument for
    /// bad arguments.
    virtual bool run(const Command& cmd) = 0;
};

struct RunOptions {
    std::string shotsDir; ///< where `shot NAME` writes NAME.png; empty: shots are skipped
    /// Renders the stage to a PNG file; null when drawing is off (--no-render).
    std::function<void(Stage&, const std::string& path)> writePng;
    std::function<void(const std::string&)> out; ///< one line per expectation
};

/// Exit codes: 0 all held, 1 an expectation failed, 2 a script error.
int run(Stage& stage, const Script& script, const RunOptions& opts,
        const std::vector<Expectations*>& expectations, const std::vector<Commands*>& commands);

/// Resolve a PATH from the root: names joined by '.', ".." finds a name anywhere below the
/// part before it; a last name ending in '*' is every child of that prefix followed by a
/// number, in numeric order. Throws ScriptError-free std::invalid_argument with a message.
std::vector<Clip*> resolve(Stage& stage, const std::string& path);

} // namespace rt::script
