// tollivar_monkey: plays the real game headless with seeded random events and checks the
// invariants of invariants.h after every event and every timeline frame. See README.md.
//
//   tollivar_monkey [--seed N | --seeds A-B] [--events N] [--out DIR] [--keep]
//   tollivar_monkey --replay FILE
//
// Exit codes: 0 every invariant held; 1 one broke (seed, event and what are printed, and the
// events so far are written to OUT/seed-N.play); 2 bad arguments, content or script.
#include "game_session.h"
#include "invariants.h"
#include "player.h"

#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Options {
    std::uint64_t firstSeed = 1, lastSeed = 1;
    long events = 100000;
    std::string outDir = TV_SOURCE_DIR "/tests/monkey/out";
    std::string replay;
    bool keep = false; ///< write the script of a seed that held, too
    std::string content = TV_SOURCE_DIR "/content";
    std::string prefix = TV_SOURCE_DIR "/tests/play/walkthrough.play";
};

/// Seeds that run on an ARM host, where the game also handles the phone's lifecycle events.
std::string archOf(std::uint64_t seed) {
    return seed % 3 == 2 ? "ARM" : "x86_64";
}

/// Runs commands on one game, checking the invariants after each and after every frame of a
/// wait; records every line it runs.
class Run {
  public:
    Run(const Options& o, const std::string& arch) : game_(o.content, arch), inv_(game_.stage()) {
        game_.stage().on(rt::EventType::EnterFrame, "monkey.invariants", [this](rt::Event&) {
            if (broken_.empty() && !inv_.observe(waiting_)) broken_ = inv_.failure();
        });
    }

    /// Runs one line (comments are only recorded). False once an invariant broke or the line
    /// failed; broken() says what.
    bool line(const std::string& text) {
        script_.push_back(text);
        if (text.empty() || text[0] == '#') return true;
        ++commands_;
        rt::script::Command cmd;
        try {
            cmd = game_.parseLine(text);
        } catch (const std::exception& e) {
            broken_ = std::string("not a valid command: ") + e.what();
            return false;
        }
        return command(cmd);
    }

    bool command(const rt::script::Command& cmd) {
        std::vector<std::string> said;
        waiting_ = cmd.verb == "wait";
        int rc = game_.run(cmd, &said);
        waiting_ = false;
        if (rc != 0 && broken_.empty())
            broken_ = "the command failed (exit " + std::to_string(rc) +
                      "): " + (said.empty() ? std::string("?") : said.back());
        if (broken_.empty() && !inv_.observe(false)) broken_ = inv_.failure();
        auto* ads = game_.stage().rootAs<game::Ads>();
        if (ads && ads->currentLabel() == "finalpages" && !atEnd_) ++gamesFinished_;
        atEnd_ = ads && ads->currentLabel() == "finalpages";
        return broken_.empty();
    }

    const std::string& broken() const { return broken_; }
    std::vector<std::string>& script() { return script_; }
    long commands() const { return commands_; }
    int gamesFinished() const { return gamesFinished_; }
    rt::Stage& stage() { return game_.stage(); }
    const std::vector<std::string>& verbs() const { return game_.verbs(); }

  private:
    monkey::GameSession game_;
    monkey::Invariants inv_;
    bool waiting_ = false;
    std::string broken_;
    std::vector<std::string> script_;
    long commands_ = 0;
    int gamesFinished_ = 0;
    bool atEnd_ = false;
};

/// Progress flags and counters set now (a rough measure of how deep a seed got).
int progressReached(const game::MyVar& v) {
    int n = 0;
#define TV_BOOL(f) n += v.f ? 1 : 0;
#define TV_INT(f, d) n += (v.f != d) ? 1 : 0;
    TV_MYVAR_BOOLS(TV_BOOL)
    TV_MYVAR_INTS(TV_INT)
#undef TV_BOOL
#undef TV_INT
    return n;
}

/// Expectations that hold in the state the game is in now: the root's label, the bar, the
/// stacks, the clock and every field of the game's memory.
std::vector<std::string> finalState(rt::Stage& stage) {
    std::vector<std::string> out;
    auto* ads = stage.rootAs<game::Ads>();
    if (!ads) return out;
    out.push_back("expect label " + ads->currentLabel());
    if (ads->c("pannals")) {
        std::string bar = "expect bar";
        for (const auto& r : ads->bar.array)
            if (rt::Clip* item = r.get()) bar += " " + item->name().substr(2);
        out.push_back(bar);
    }
    out.push_back("expect count icons " + std::to_string(ads->myVar.IconCount));
    out.push_back("expect count lights " + std::to_string(ads->myVar.LightCount));
    out.push_back("expect root timerunss " + std::to_string(ads->clock.timerunss));
    out.push_back("expect root inputLocked " +
                  std::string(ads->nav.inputLocked() ? "true" : "false"));
#define TV_BOOL(f)                                                                                 \
    out.push_back(std::string("expect var " #f " ") + (ads->myVar.f ? "true" : "false"));
#define TV_INT(f, d) out.push_back("expect var " #f " " + std::to_string(ads->myVar.f));
    TV_MYVAR_BOOLS(TV_BOOL)
    TV_MYVAR_INTS(TV_INT)
#undef TV_BOOL
#undef TV_INT
    return out;
}

std::string commandLine(const rt::script::Command& c) {
    std::vector<std::string> words = {c.verb};
    words.insert(words.end(), c.args.begin(), c.args.end());
    return rt::script::joinWords(words);
}

int playSeed(const Options& o, std::uint64_t seed) {
    auto started = std::chrono::steady_clock::now();
    std::string arch = archOf(seed);
    Run run(o, arch);
    std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 1);
    rt::script::Script walk = monkey::readScript(o.prefix, run.verbs());
    // From launch, after the whole walkthrough (so the end screen and the replay see random
    // play), or after a part of it (so do the later rooms and puzzles).
    size_t prefix = seed % 4 == 0   ? 0
                    : seed % 4 == 3 ? walk.commands.size()
                                    : rng() % (walk.commands.size() + 1);

    auto& lines = run.script();
    lines.push_back("# The monkey player, seed " + std::to_string(seed) + ": " +
                    std::to_string(o.events) + " random events after the first " +
                    std::to_string(prefix) + " commands of " + o.prefix);
    lines.push_back("# arch " + arch);
    lines.push_back("# Rerun with the invariant checks: tollivar_monkey --replay THIS_FILE");
    lines.push_back("# Watch it: tollivar --headless --script THIS_FILE --arch " + arch +
                    " --shots DIR (add shot NAME lines where wanted)");
    bool ok = true;
    // The walkthrough's inputs only: its checks are its own test's business.
    for (size_t k = 0; k < prefix && ok; ++k)
        if (walk.commands[k].verb != "expect" && walk.commands[k].verb != "shot")
            ok = run.line(commandLine(walk.commands[k]));
    if (ok) lines.push_back("# random events from here");
    monkey::Player player(run.stage(), rng());
    long event = 0;
    while (ok && event < o.events) {
        ++event;
        for (const auto& l : player.next())
            if (!(ok = run.line(l))) break;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (ok && !o.keep) {
        std::printf("monkey: seed %llu (%s, %zu walkthrough commands first): %ld events, %ld "
                    "commands, %.0f min of play, %d game(s) finished, %d progress fields set; "
                    "every invariant held (%.1f s)\n",
                    static_cast<unsigned long long>(seed), arch.c_str(), prefix, event,
                    run.commands(), run.stage().now() / 60000.0, run.gamesFinished(),
                    progressReached(run.stage().rootAs<game::Ads>()->myVar), secs);
        return 0;
    }
    if (!ok) lines.push_back("# ^ this broke an invariant: " + run.broken());
    // The state it ended in, so that tollivar running the script shows it got there too.
    lines.push_back("# the state reached");
    for (const auto& e : finalState(run.stage()))
        lines.push_back(e);
    std::error_code ec;
    fs::create_directories(o.outDir, ec);
    std::string file = (fs::path(o.outDir) / ("seed-" + std::to_string(seed) + ".play")).string();
    std::ofstream out(file);
    for (const auto& l : lines)
        out << l << '\n';
    if (ok) {
        std::printf("monkey: seed %llu: every invariant held; wrote %s\n",
                    static_cast<unsigned long long>(seed), file.c_str());
        return 0;
    }
    std::string when = event > 0 ? "event " + std::to_string(event)
                                 : "walkthrough command " + std::to_string(run.commands());
    std::printf("monkey: seed %llu %s (script line %zu): %s\n",
                static_cast<unsigned long long>(seed), when.c_str(), lines.size() - 1,
                run.broken().c_str());
    std::printf("monkey: wrote %s; rerun: tollivar_monkey --replay %s\n", file.c_str(),
                file.c_str());
    return 1;
}

int replay(const Options& o) {
    std::ifstream in(o.replay);
    if (!in) {
        std::printf("%s: cannot read the play script\n", o.replay.c_str());
        return 2;
    }
    std::string arch = "x86_64";
    for (std::string l; std::getline(in, l);)
        if (l.rfind("# arch ", 0) == 0) arch = l.substr(7);
    Run run(o, arch);
    rt::script::Script s;
    try {
        s = monkey::readScript(o.replay, run.verbs());
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
        return 2;
    }
    for (const auto& cmd : s.commands)
        if (!run.command(cmd)) {
            std::printf("%s:%d: %s\n", (cmd.file.empty() ? s.file : cmd.file).c_str(), cmd.line,
                        run.broken().c_str());
            return 1;
        }
    std::printf("%s: %zu commands replayed (%s); every invariant held\n", o.replay.c_str(),
                s.commands.size(), arch.c_str());
    return 0;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        if (a == "--seed") {
            o.firstSeed = o.lastSeed = std::stoull(value());
        } else if (a == "--seeds") {
            std::string v = value();
            size_t dash = v.find('-');
            if (dash == std::string::npos) throw std::invalid_argument("--seeds wants A-B");
            o.firstSeed = std::stoull(v.substr(0, dash));
            o.lastSeed = std::stoull(v.substr(dash + 1));
        } else if (a == "--events") {
            o.events = std::stol(value());
        } else if (a == "--out") {
            o.outDir = value();
        } else if (a == "--keep") {
            o.keep = true;
        } else if (a == "--replay") {
            o.replay = value();
        } else {
            throw std::invalid_argument("unknown option '" + a + "'");
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    try {
        parse(argc, argv, o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tollivar_monkey: %s\n", e.what());
        return 2;
    }
    try {
        if (!o.replay.empty()) return replay(o);
        int rc = 0;
        for (std::uint64_t s = o.firstSeed; s <= o.lastSeed; ++s)
            rc = std::max(rc, playSeed(o, s));
        return rc;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tollivar_monkey: %s\n", e.what());
        return 2;
    }
}
