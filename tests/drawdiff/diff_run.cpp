/*
 * Runs script lines through a game session and checks the window's picture against a full redraw.
 * line(), which parses text, and walkthrough(), which takes the content's own commands, both end
 * in command(); the session calls back into afterStep(), which draws the window and, on chosen
 * steps, compares it. hot_ carries a short spell of denser comparing from one command to the next.
 * The first failure stays in failure_, and from then on no command runs and no step is drawn.
 */
#include "tests/drawdiff/diff_run.h"

#include "runtime/clip.h"

#include <algorithm>
#include <sstream>

namespace drawdiff {

namespace {

constexpr double kLargeShare = 0.25; ///< of the stage: a room, a close-up, a screen

// Appends " depth:name@frame" for each visible clip over the share, down to three levels below the
// root. Small clips are searched too, while a hidden one drops its whole subtree. The frame number
// makes a frame change in a large clip count as a new view.
void large(const rt::Clip& c, int depth, std::ostringstream& out) {
    if (!c.visible() || c.alpha() <= 0) return;
    for (const rt::Clip* k : c.children()) {
        if (!k->visible() || k->alpha() <= 0) continue;
        const rt::Rect b = k->boundsOnStage();
        if (!b.empty() && b.w * b.h > kLargeShare * rt::Stage::kWidth * rt::Stage::kHeight)
            out << ' ' << depth << ':' << k->name() << '@' << k->currentFrame();
        if (depth < 3) large(*k, depth + 1, out);
    }
}

std::string lineOf(const rt::script::Command& c) {
    std::vector<std::string> words = {c.verb};
    words.insert(words.end(), c.args.begin(), c.args.end());
    return rt::script::joinWords(words);
}

} // namespace

DiffRun::DiffRun(const bench::GameContent& content, const Options& options)
    : options_(options), session_(content), expect_(session_.stage()),
      window_(options.w, options.h) {
    if (!window_.ok()) failure_ = window_.error();
    view_ = view();
    bar_ = bar();
}

std::string DiffRun::view() {
    std::ostringstream out;
    const rt::Clip* root = stage().root();
    if (!root) return "";
    out << root->currentLabel();
    large(*root, 1, out);
    return out.str();
}

std::string DiffRun::bar() {
    const auto c = expect_.check({"bar"});
    return c ? c->found : "";
}

void DiffRun::afterStep(rt::Stage& stage) {
    if (!failure_.empty()) return;
    ++steps_;
    const long long sentBefore = window_.pixelsSent();
    if (!window_.draw(stage)) {
        failure_ = window_.error();
        return;
    }
    // A step that redraws most of the window is a transition under way (a room change, a
    // close-up opening or closing): it and the next lines are compared at every step.
    if (window_.pixelsSent() - sentBefore > kLargeShare * options_.w * options_.h)
        hot_ = std::max(hot_, 2);
    // With every = 10 and hot_ = 0, steps 10, 20, 30 are compared; with every = 0 each step is.
    if (!comparing_ || (options_.every > 0 && hot_ == 0 && steps_ % options_.every != 0)) return;
    ++compared_;
    const tvtest::PictureDiff d = window_.compare(stage);
    if (d.same()) return;
    std::ostringstream why;
    why << "step " << steps_ << " at " << stage.now() << " ms, in line '"
        << (current_ ? lineOf(*current_) : std::string("?")) << "': " << d.describe();
    // command() stored the line before running it, so this note lands right under it.
    script_.push_back("# ^ the window's picture differs from a full redraw after the last step of "
                      "this line: " +
                      why.str());
    failure_ = why.str() + "; files in " + options_.outDir;
    differed_ = true;
    if (!window_.writeFailure(options_.outDir, script_))
        failure_ += " (which could not all be written)";
}

bool DiffRun::command(const rt::script::Command& cmd, const std::string& text) {
    if (!failure_.empty()) return false;
    script_.push_back(text);
    current_ = &cmd;
    std::string said;
    const int rc = session_.runOne(
        cmd, [this](rt::Stage& s) { afterStep(s); }, &said);
    current_ = nullptr;
    if (rc != 0 && failure_.empty()) failure_ = "line '" + text + "' failed: " + said;
    if (!failure_.empty()) return false;
    // Counts commands, not steps: a 2 set during a step lasts through the next command, a 2 set
    // below, after this decrement, through the next two.
    if (hot_ > 0) --hot_;
    // A bar change only raises hot_, which matters only when steps are sampled, so otherwise the
    // bar is not read.
    const std::string v = view(), b = options_.every > 0 ? bar() : bar_;
    const bool viewChanged = v != view_;
    if (viewChanged || b != bar_) hot_ = 2;
    view_ = v, bar_ = b;
    if (!viewChanged || !comparing_) return true;
    ++viewChanges_;
    // insert() reports false for a view already met, which then gets no second settling wait.
    if (options_.settleOnce && !settled_.insert(v).second) return true;
    const bool waitedEnough =
        cmd.verb == "wait" && !cmd.args.empty() && std::stod(cmd.args[0]) >= options_.settleMs;
    if (waitedEnough) return true;
    return line("wait " + std::to_string(int(options_.settleMs)));
}

bool DiffRun::line(const std::string& text) {
    if (!failure_.empty()) return false;
    if (text.empty() || text[0] == '#') {
        script_.push_back(text);
        return true;
    }
    rt::script::Command cmd;
    try {
        const rt::script::Script s =
            rt::script::parse(text, "drawdiff", {"net", "app", "key", "video"});
        if (s.commands.size() != 1) throw std::runtime_error("not one command");
        cmd = s.commands.front();
    } catch (const std::exception& e) {
        failure_ = "not a valid line '" + text + "': " + e.what();
        return false;
    }
    // With a limit of 2000, "wait 5000" is run and recorded as "wait 2000"; the second pass is no
    // longer over the limit.
    if (cmd.verb == "wait" && options_.maxWaitMs > 0 && std::stod(cmd.args[0]) > options_.maxWaitMs)
        return line("wait " + std::to_string(int(options_.maxWaitMs)));
    return command(cmd, text);
}

// Runs the half-open range from..to, cut off at the last command. It bypasses line(), so maxWaitMs
// does not shorten these waits.
bool DiffRun::walkthrough(std::size_t from, std::size_t to) {
    const auto& cmds = session_.content().walkthrough.commands;
    for (std::size_t k = from; k < std::min(to, cmds.size()); ++k) {
        if (cmds[k].verb == "expect" || cmds[k].verb == "shot") continue;
        if (!command(cmds[k], lineOf(cmds[k]))) return false;
    }
    return true;
}

} // namespace drawdiff
