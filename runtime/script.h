// Play scripts: one command a line, '#' starts a comment. They drive the stage through real
// pointer events, as a player would, on virtual time. Generic commands and expectations live
// here; the game adds its own expectations (var, root, bar, count ...) and the platform its
// commands (net, app, key, browser, video) through the two interfaces below; `expect sound
// NAME` and `expect sounds NAME...` read what a host heard (SoundExpectations, at the end).
// `browser off` makes the platform's browser absent: from then on every address handed to it
// is refused, as on a system without one, until `browser on` (HostCommands).
#pragma once

#include "callback.h"
#include "stage.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rt::script {

constexpr std::size_t kMaxScriptBytes = 1 << 20; ///< a script or an included file
constexpr std::size_t kMaxLine = 2000;           ///< bytes of a line the runner writes, cut beyond

struct Command {
    int line = 0;
    std::string verb;              ///< "wait", "tap", "expect", ...
    std::vector<std::string> args; ///< words; a "quoted string" is one word without quotes
    std::string file;              ///< the file it came from when included; empty: the script's own
};

struct Script {
    std::string file;
    std::vector<Command> commands;
};

/// A fault of the script itself; what() reads "FILE:LINE: message" (printable, at most
/// kMaxLine bytes).
class ScriptError : public std::runtime_error {
  public:
    explicit ScriptError(const std::string& what) : std::runtime_error(printable(what, kMaxLine)) {}
};

/// `include FILE` (a path relative to the including script) splices another script's commands
/// in its place, each keeping its own FILE:LINE. `read` returns a file's text or throws
/// std::runtime_error; includes nest at most 8 deep, and one expansion reads at most 10000
/// included files and makes at most 1000000 commands (a ScriptError beyond), so that files
/// that include each other many times over cannot run a reader out of time or memory.
void expandIncludes(Script& script, const Callback<std::string(const std::string&)>& read,
                    const std::vector<std::string>& extraVerbs = {});

/// Parse the text; unknown verbs, malformed arguments and a text of more than kMaxScriptBytes
/// are ScriptErrors (their messages: one line, control bytes escaped). Words split on
/// whitespace; a "double quoted" word keeps its spaces (\" and \\ inside). `extraVerbs` are
/// the verbs of the Commands providers that will run the script (see Commands::verbs); their
/// arguments are checked when they run.
Script parse(const std::string& text, const std::string& file,
             const std::vector<std::string>& extraVerbs = {});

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
    /// The verbs this provider takes ("net", "app", ...): parse accepts these besides the
    /// generic ones.
    virtual std::vector<std::string> verbs() const = 0;
    /// Returns false when the verb is not this provider's; throws std::invalid_argument for
    /// bad arguments.
    virtual bool run(const Command& cmd) = 0;
};

struct RunOptions {
    std::string shotsDir; ///< where `shot NAME` writes NAME.png; empty: shots are skipped
    /// Renders the stage to a PNG file; null when drawing is off (--no-render). Throws
    /// std::runtime_error when the file cannot be written.
    Callback<void(Stage&, const std::string& path)> writePng;
    Callback<void(const std::string&)> out; ///< one line per expectation
    /// Called after every advance of time and every flush of input the runner makes, where a
    /// live platform would draw; null: nothing is called.
    Callback<void(Stage&)> afterStep;
};

/// Runs the commands in order on the stage's virtual time. Exit codes: 0 all held, 1 an
/// expectation failed (the FAIL line names FILE:LINE and what was found), 2 a script error
/// (its "FILE:LINE: message" goes to `opts.out`). Pointer commands aim at the centre of the
/// clip's stage bounds and must name a clip that is shown.
int run(Stage& stage, const Script& script, const RunOptions& opts,
        const std::vector<Expectations*>& expectations, const std::vector<Commands*>& commands);

/// Resolve a PATH from the root: names joined by '.', ".." finds a name anywhere below the
/// part before it; a last name ending in '*' is every child of that prefix followed by a
/// number, in numeric order; a leading ".." searches below the root. Throws
/// std::invalid_argument (not ScriptError: the caller adds FILE:LINE) naming the path.
std::vector<Clip*> resolve(Stage& stage, const std::string& path);

/// Words joined back into script text, quoting those that need it ("a b", "", "x#y").
std::string joinWords(const std::vector<std::string>& words);

/// What a host heard, for play scripts: `expect sound NAME` holds when NAME was started since
/// every sound was last stopped (or since the start); `expect sounds NAME...` when exactly those
/// were started since then, in that order (`expect sounds` alone: none was, silence). A sound
/// counts as started when the runtime handed it to the host (a keyframe or a tap, with the
/// sound switch on); a loop started again while it plays counts again. Stopping every sound
/// (going to the background, the offline notice, the hint offer, the sound switch turned off)
/// empties the list. The host keeps the list; `sinceStop` must outlive the provider.
class SoundExpectations : public Expectations {
  public:
    explicit SoundExpectations(const std::vector<std::string>& sinceStop) : since_(sinceStop) {}
    std::optional<Check> check(const std::vector<std::string>& words) override;

  private:
    const std::vector<std::string>& since_;
};

/// `net on|off`, `app activate|deactivate`, `key back`, `browser on|off`: what a play script
/// does to the host on every platform. Each acts at once: the event it sends is flushed before
/// the next command, without advancing time. `setNetwork(on)` is the platform's switch of its
/// network; it sends NetworkChange itself, and only when the set of active interfaces changed.
/// `setBrowser(present)` makes the host's openUrl refuse every address while absent; a platform
/// that passes none has no `browser` verb.
class HostCommands : public Commands {
  public:
    HostCommands(Stage& stage, Callback<void(bool on)> setNetwork,
                 Callback<void(bool present)> setBrowser = nullptr)
        : stage_(stage), setNetwork_(std::move(setNetwork)), setBrowser_(std::move(setBrowser)) {}
    std::vector<std::string> verbs() const override;
    bool run(const Command& cmd) override;

  private:
    Stage& stage_;
    Callback<void(bool)> setNetwork_;
    Callback<void(bool)> setBrowser_;
};

/// `opened URL-SUFFIX` (the last address handed to the browser ends so) and `log "TEXT"` (a
/// debug line written so far contains TEXT). The host keeps both lists, oldest first; they
/// must outlive the provider.
class HostExpectations : public Expectations {
  public:
    HostExpectations(const std::vector<std::string>& openedUrls,
                     const std::vector<std::string>& debugLines)
        : urls_(openedUrls), lines_(debugLines) {}
    std::optional<Check> check(const std::vector<std::string>& words) override;

  private:
    const std::vector<std::string>& urls_;
    const std::vector<std::string>& lines_;
};

} // namespace rt::script
