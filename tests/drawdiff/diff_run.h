// A game played by script lines and drawn as the desktop window draws it after every step (each
// input handled, each timeline frame of a wait), with the window's picture compared against a
// full redraw: after every step, or at sampled steps. Whenever the view changes (a room, a
// close-up opening or closing) the run waits long enough for every kept picture to form before
// the next line, so that what is drawn from them is compared too. The first difference stops
// the run and writes the two pictures, their difference and the play script that reproduces it.
#pragma once

#include "bench/game_session.h"
#include "game/testing/expectations.h"
#include "tests/drawdiff/window_diff.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace drawdiff {

struct Options {
    int w = 960, h = 640;
    /// Compare every step (0), or every `every`-th step, every step from one that redraws
    /// most of the window to the end of the next line, and every step of the two lines after
    /// one that changed the view or the bar (a pickup, a drop).
    int every = 0;
    /// The wait added after a line that changed the view (none after a line that waits as
    /// long itself).
    double settleMs = 3000;
    /// Wait out only the first visit of each view (short runs), not every visit.
    bool settleOnce = false;
    /// Longer waits of the random player are cut to this (0: none are).
    double maxWaitMs = 0;
    std::string outDir = "drawdiff-out"; ///< where a failure's files go
};

class DiffRun {
  public:
    DiffRun(const bench::GameContent& content, const Options& options);

    /// Runs one line of script (a comment is only recorded). False once the pictures
    /// differed or the line failed: failure() says how and where the files went.
    bool line(const std::string& text);
    /// The walkthrough's commands [from, to), without its expectations and shots.
    bool walkthrough(std::size_t from, std::size_t to);

    /// While off, steps are drawn but not compared and views are not waited out (a prefix that
    /// another run compares already).
    void setComparing(bool on) { comparing_ = on; }

    rt::Stage& stage() { return session_.stage(); }
    bench::GameSession& session() { return session_; }
    const std::string& failure() const { return failure_; }
    /// The failure was a difference of the pictures (not a line or the window failing).
    bool differed() const { return differed_; }
    long steps() const { return steps_; }
    long compared() const { return compared_; }
    long viewChanges() const { return viewChanges_; }
    long long pixelsSent() const { return window_.pixelsSent(); }
    std::vector<std::string>& script() { return script_; }

  private:
    bool command(const rt::script::Command& cmd, const std::string& text);
    void afterStep(rt::Stage& stage);
    /// The root's label and each large clip shown near the top of the tree, with its frame:
    /// what says which room or close-up is in view.
    std::string view();
    std::string bar();

    Options options_;
    bench::GameSession session_;
    game::GameExpectations expect_;
    WindowDiff window_;
    std::vector<std::string> script_;
    std::string failure_;
    bool differed_ = false;
    bool comparing_ = true;
    long steps_ = 0, compared_ = 0, viewChanges_ = 0;
    int hot_ = 0; ///< lines still compared at every step (sampled runs)
    std::string view_, bar_;
    std::set<std::string> settled_; ///< views waited out (settleOnce)
    const rt::script::Command* current_ = nullptr;
};

} // namespace drawdiff
