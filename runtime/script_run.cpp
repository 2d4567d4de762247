// Running a play script on a stage: pointer commands through real (queued) pointer events,
// waits on virtual time, expectations checked on the live tree.
//
// Time: pointer commands queue their events and flush them without advancing time; `wait`
// advances in steps that never cross a timeline frame boundary, so every timer, tween and
// frame sees the same clock it would see live; `drag` and `steer` advance one timeline frame
// after each move.
#include "json_text.h"
#include "script.h"
#include "script_internal.h"

#include <cmath>

namespace rt::script {

namespace {

using detail::MissingClip;

std::invalid_argument bad(const std::string& msg) {
    return std::invalid_argument(msg);
}

// Rounds to one decimal for messages. to_string writes six: 12.34 becomes "12.300000" and then
// "12.3", while 100 becomes "100." and then "100". The point keeps the zeros of the whole number
// from being stripped.
std::string fmt(double v) {
    std::string s = std::to_string(std::round(v * 10) / 10);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

Point lerp(Point a, Point b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Executes one script from top to bottom. run() sets loc_ and hands each command to exec(), which
// acts on the stage through flush() and advance() or asks evaluate() for a verdict. It holds
// references to all it was given, so those must outlive it.
class Runner {
  public:
    Runner(Stage& stage, const Script& script, const RunOptions& opts,
           const std::vector<Expectations*>& expectations, const std::vector<Commands*>& commands)
        : stage_(stage), script_(script), opts_(opts), expectations_(expectations),
          commands_(commands) {}

    // Returns 0 when every command went through, 1 at the first failed expectation and 2 at the
    // first error. Nothing after the failing command runs.
    int run() {
        for (const Command& cmd : script_.commands) {
            loc_ = (cmd.file.empty() ? script_.file : cmd.file) + ":" + std::to_string(cmd.line);
            try {
                if (!exec(cmd)) return 1;
            } catch (const std::invalid_argument& e) {
                say(loc_ + ": " + e.what());
                return 2;
            } catch (const ScriptError& e) {
                // Written without loc_, unlike the other two cases, because parse errors already
                // begin with a file and line of their own.
                say(e.what());
                return 2;
            } catch (const std::exception& e) {
                say(loc_ + ": " + cmd.verb + " failed: " + e.what());
                return 2;
            }
        }
        return 0;
    }

  private:
    /// Lines hold words of the script: control bytes are escaped and a long line is cut.
    void say(const std::string& line) {
        if (opts_.out) opts_.out(printable(line, kMaxLine));
    }

    // Every change the runner makes to the stage goes through these two, so that the
    // afterStep hook sees each state a live platform would draw.
    void flush() {
        stage_.flushInput();
        if (opts_.afterStep) opts_.afterStep(stage_);
    }
    void advance(double ms) {
        stage_.advance(ms);
        if (opts_.afterStep) opts_.afterStep(stage_);
    }

    /// False when an expectation failed (its FAIL line is written).
    bool exec(const Command& cmd) {
        const std::string& v = cmd.verb;
        const auto& a = cmd.args;
        // Scripts come from parse(), which has checked this already; a hand-built one may not.
        if (detail::isGenericVerb(v)) detail::checkArgs(v, a);
        if (v == "wait") {
            // The dereference relies on checkArgs() above having accepted the number.
            wait(*detail::toNumber(a[0]));
        } else if (v == "tap") {
            // An until that runs out returns false and so ends the script like a failed `expect`.
            if (auto until = detail::splitUntil(a)) return tapUntil(a[0], *until);
            tap(aimAt(a[0]));
        } else if (v == "tapat") {
            tap(stagePoint(a[0], a[1]));
        } else if (v == "press") {
            // The pointer stays down after this command, so waits and moves that follow act on a
            // held pointer until `release`.
            Point p = aimAt(a[0]);
            requireUp("press");
            stage_.pointerDown(p);
            flush();
        } else if (v == "release") {
            if (!stage_.pointerIsDown()) throw bad("release: the pointer is not down");
            stage_.pointerUp(stage_.pointer());
            flush();
        } else if (v == "moveto") {
            stage_.pointerMove(aimAt(a[0]));
            flush();
        } else if (v == "moveat") {
            stage_.pointerMove(stagePoint(a[0], a[1]));
            flush();
        } else if (v == "drag") {
            drag(a[0], a[1]);
        } else if (v == "steer") {
            steer(a);
        } else if (v == "expect") {
            // A missing clip is not caught here, unlike in tapUntil(): except for `shown`, it
            // reaches run() as an error and gives 2, not a FAIL line and 1.
            Check c = evaluate(a);
            if (!c.holds) {
                say("FAIL " + loc_ + ": expect " + joinWords(a) + ": found " + c.found);
                return false;
            }
            say("ok " + loc_ + " expect " + joinWords(a));
        } else if (v == "include") {
            throw bad("include: this runner reads no files (includes are expanded when a script is "
                      "read from a file)");
        } else if (v == "shot") {
            shot(a[0]);
        } else {
            // Providers are asked in order, and the first to return true has taken the command.
            for (Commands* p : commands_)
                if (p->run(cmd)) return true;
            throw bad("unknown command '" + v + "'");
        }
        return true;
    }

    // ---- time ---------------------------------------------------------------------------

    void wait(double ms) {
        // The floor keeps a step from vanishing when the clock sits a rounding error short of
        // a boundary.
        while (ms > 1e-9) {
            // With frames of 40 ms and 30 ms left in the current one, a wait of 100 is made in
            // steps of 30, 40 and 30.
            double step = std::min(ms, std::max(stage_.msToNextFrame(), 1e-3));
            advance(step);
            ms -= step;
        }
    }
    void oneFrame() { advance(std::max(stage_.msToNextFrame(), 1e-3)); }

    // ---- pointer ------------------------------------------------------------------------

    Clip* one(const std::string& path) {
        // No match at all is thrown by resolve() as MissingClip, which `shown` and tapUntil()
        // treat apart from the plain error below.
        std::vector<Clip*> found = resolve(stage_, path);
        if (found.size() != 1)
            throw bad("PATH '" + path + "' names " + std::to_string(found.size()) +
                      " clips; one is needed here");
        return found.front();
    }

    Point aimAt(Clip* c, const std::string& path) {
        if (!c->shownOnStage()) throw bad(path + " is not shown");
        // A marker with nothing drawn (a route point of a maze) is aimed at by its origin.
        Rect b = c->boundsOnStage();
        Point p = b.empty() ? c->localToStage({0, 0}) : b.centre();
        // Only the centre has to be on the stage, edges included, so a clip that is partly outside
        // can still be aimed at.
        if (p.x < 0 || p.y < 0 || p.x > Stage::kWidth || p.y > Stage::kHeight)
            throw bad("the centre of " + path + " (" + fmt(p.x) + ", " + fmt(p.y) +
                      ") is outside the stage");
        return p;
    }
    Point aimAt(const std::string& path) { return aimAt(one(path), path); }

    Point stagePoint(const std::string& xs, const std::string& ys) {
        Point p{*detail::toNumber(xs), *detail::toNumber(ys)};
        if (p.x < 0 || p.y < 0 || p.x > Stage::kWidth || p.y > Stage::kHeight)
            throw bad(xs + " " + ys + " is outside the stage (960 x 640)");
        return p;
    }

    void requireUp(const std::string& verb) {
        if (stage_.pointerIsDown())
            throw bad(verb + ": the pointer is down already (release it first)");
    }

    void tap(Point p) {
        requireUp("tap");
        // Both events are queued before the one flush, so no time passes between them and
        // afterStep sees only the state after the tap.
        stage_.pointerDown(p);
        stage_.pointerUp(p);
        flush();
    }

    bool tapUntil(const std::string& path, const detail::Until& u) {
        std::string what = "tap " + joinWords({path}) + " until " + joinWords(u.expectation);
        Check last;
        for (int i = 1; i <= u.max; ++i) {
            // The path is resolved and aimed at again for each tap, since the clip may have moved.
            // This stands outside the try: if the tapped clip itself is gone or hidden, the script
            // ends with an error, while a clip missing from the expectation only means another
            // try.
            tap(aimAt(path));
            // At least one tap comes before the first check. With `max 3` the checks fall 100, 200
            // and 300 ms after the start.
            wait(detail::kUntilWaitMs);
            try {
                last = evaluate(u.expectation);
            } catch (const MissingClip& e) {
                last = {false, e.what()};
            }
            if (last.holds) {
                say("ok " + loc_ + " " + what + " (" + std::to_string(i) +
                    (i == 1 ? " tap)" : " taps)"));
                return true;
            }
        }
        say("FAIL " + loc_ + ": " + what + ": found " + last.found + " after " +
            std::to_string(u.max) + (u.max == 1 ? " tap" : " taps"));
        return false;
    }

    void drag(const std::string& from, const std::string& to) {
        // Both ends are aimed at before the pointer goes down, so a bad target presses nothing.
        // The target point is fixed here and doesn't follow a clip that moves during the drag.
        Point a = aimAt(from), b = aimAt(to);
        requireUp("drag");
        stage_.pointerDown(a);
        flush();
        for (int i = 1; i <= detail::kDragSteps; ++i) {
            // From x 100 to 180 the moves go to 110, 120 and on to 180. Without the cast, integer
            // division would give 0 for all but the last.
            stage_.pointerMove(lerp(a, b, double(i) / detail::kDragSteps));
            oneFrame();
        }
        stage_.pointerUp(b);
        flush();
    }

    void steer(const std::vector<std::string>& paths) {
        // Each waypoint is looked up now but aimed at when the pointer sets off towards it;
        // the reference is checked then, since the moves before may have removed the clip.
        struct Waypoint {
            std::string path;
            ClipRef ref;
        };
        std::vector<Waypoint> way;
        for (const auto& p : paths) {
            std::vector<Clip*> found = resolve(stage_, p);
            // With '*' each clip gets its own name for messages: `a.b.*` gives the base `a.b.`,
            // and a lone `*` an empty base, as npos + 1 wraps to 0.
            std::string base = p.back() == '*' ? p.substr(0, p.find_last_of('.') + 1) : "";
            for (Clip* c : found)
                way.push_back({p.back() == '*' ? base + c->name() : p, c->ref()});
        }
        // Counts clips, not paths, so a single path ending in '*' is enough if it matches two or
        // more.
        if (way.size() < 2)
            throw bad("steer needs two clips or more; " + joinWords(paths) + " names one");
        requireUp("steer");
        // No time has passed since the lookup, so the first reference needs no check.
        Point cur = aimAt(way[0].ref.get(), way[0].path);
        stage_.pointerDown(cur);
        flush();
        for (size_t k = 1; k < way.size(); ++k) {
            Clip* c = way[k].ref.get();
            if (!c) throw bad(way[k].path + " was removed while steering towards it");
            // Aims at where the clip is now, after the frames of the earlier legs. The point then
            // stays fixed for this leg.
            Point target = aimAt(c, way[k].path);
            double dist = std::hypot(target.x - cur.x, target.y - cur.y);
            // Rounding up keeps each move within kSteerStep: a distance of 20 gives 3 steps of
            // about 6.7. A distance of 0 gives 0 steps, so the loop and its division are skipped.
            int steps = static_cast<int>(std::ceil(dist / detail::kSteerStep));
            for (int i = 1; i <= steps; ++i) {
                stage_.pointerMove(lerp(cur, target, double(i) / steps));
                oneFrame();
            }
            cur = target;
        }
        stage_.pointerUp(cur);
        flush();
    }

    // ---- expectations -------------------------------------------------------------------

    Check evaluate(const std::vector<std::string>& w) {
        // The generic kinds come before the providers, so a provider can't redefine them. Their
        // words are indexed without a size test and must have passed checkExpectation() first.
        const std::string& kind = w[0];
        if (kind == "label") {
            // A stage without a root counts as having an empty label, shown as "" in the message.
            std::string l = stage_.root() ? stage_.root()->currentLabel() : "";
            return {l == w[1], joinWords({l})};
        }
        if (kind == "frame") {
            int f = one(w[1])->currentFrame();
            return {f == *detail::toCount(w[2]), std::to_string(f)};
        }
        if (kind == "at") {
            std::string l = one(w[1])->currentLabel();
            return {l == w[2], joinWords({l})};
        }
        if (kind == "shown") {
            bool want = w[2] == "true", is = false;
            std::string found;
            try {
                Clip* c = one(w[1]);
                is = c->shownOnStage();
                found = is ? "shown" : "hidden";
            } catch (const MissingClip&) {
                // `is` stays false, so `shown PATH false` holds for a clip that doesn't exist. A
                // path that matches several clips still throws.
                found = "no such clip";
            }
            return {is == want, found};
        }
        if (kind == "text") {
            Clip* c = one(w[1]);
            // A failed check rather than an error, so `tap ... until text` goes on trying.
            if (!c->textField()) return {false, "no text field"};
            return {c->text() == w[2], detail::quoted(c->text())};
        }
        for (Expectations* p : expectations_)
            if (auto c = p->check(w)) return *c;
        throw bad("unknown expectation '" + kind + "'");
    }

    // ---- shots --------------------------------------------------------------------------

    void shot(const std::string& name) {
        // Without a writer or a directory the command does nothing and still succeeds, so a script
        // with shots also runs where no pictures are wanted.
        if (!opts_.writePng || opts_.shotsDir.empty()) return;
        std::string path = opts_.shotsDir + "/" + name + ".png";
        try {
            opts_.writePng(stage_, path);
        } catch (const std::runtime_error& e) {
            // Rethrown as std::invalid_argument so that run() adds the place and returns 2.
            throw bad("shot " + name + ": " + e.what());
        }
    }

    Stage& stage_;
    const Script& script_;
    const RunOptions& opts_;
    const std::vector<Expectations*>& expectations_;
    const std::vector<Commands*>& commands_;
    // FILE:LINE of the current command, set before exec() because the ok, FAIL and error lines all
    // use it.
    std::string loc_;
};

} // namespace

// Includes must be expanded beforehand with expandIncludes(); an `include` still in the list ends
// the run with 2.
int run(Stage& stage, const Script& script, const RunOptions& opts,
        const std::vector<Expectations*>& expectations, const std::vector<Commands*>& commands) {
    return Runner(stage, script, opts, expectations, commands).run();
}

} // namespace rt::script
