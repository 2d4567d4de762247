/*
 * Runs a steering puzzle in which a dot chases the held pointer past walls and zones to a goal.
 * The clip's frames lead from the empty socket through the armed maze to the reward, with MyVar
 * deciding which stages are skipped. A press on the ball starts a run by hooking two stage events;
 * dotMoves then advances the run each frame until resetRun or win ends it. Both clear startMc and
 * unhook the events, so a new run can start cleanly.
 */
#include "game/puzzles/ball_maze.h"

#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

#include <algorithm>
#include <cmath>

namespace game {

using rt::Event;
using rt::EventType;

namespace {

// Keys under which a run's two stage handlers are added in downclick and removed in
// endRunHandlers; both places must use the same ones.
const char* kRun = "dotMoves";
const char* kUp = "upclick";

/// Body box of dot_mc's child dd, in the units of dot_mc's parent.
rt::Rect bodyBox(const rt::Clip& dot) {
    // Multiplying the two matrices carries dd's box through dot_mc into the maze's own units, the
    // same units as the positions dotMoves works with. Without a dd child the box of the whole dot
    // is used.
    const rt::Clip* dd = dot.child("dd");
    if (!dd) return dot.localMatrix().applyBounds(dot.localBounds());
    return (dot.localMatrix() * dd->localMatrix()).applyBounds(dd->localBounds());
}

void stopAtEnd(rt::Clip* c) {
    if (c) c->setFrameAction(c->totalFrames(), [c] { c->stop(); });
}

// Returns 0 for a label that does not exist, which teachOnce relies on to recognise a clip without
// the lesson.
int labelFrame(const rt::Clip& c, const std::string& label) {
    auto it = c.clipClass().labels.find(label);
    return it == c.clipClass().labels.end() ? 0 : it->second;
}

/// Stage units a second of the dot's flight home, and its shortest and longest time (s).
constexpr double kHomeSpeed = 1000, kHomeMin = 0.15, kHomeMax = 0.45;

} // namespace

void BallMaze::construct() {
    setFrameAction(1, [this] {
        stop();
        if (rt::Clip* d = child("dropicon")) d->setVisible(myVarOf(*this).dropicon_hitted);
    });
    setFrameAction(2, [this] {
        stop();
        dropAreaOnly(*this);
        if (myVarOf(*this).dropicon_hitted)
            gotoAndStop("a3");
        else if (rt::Clip* d = child("dropicon"))
            d->setVisible(false);
    });
    setFrameAction(3, [this] {
        stop();
        startMc = false;
        speed = 15;
        hit1Done = hit2Done = hit3Done = hit4Done = false;
        // The resting position is stored on the dot itself as vx and vy. ball_take and sendHome
        // read it back, so it has to be recorded before either of them runs.
        if (rt::Clip* dot = child("dot_mc"))
            dot->setValue("vx", dot->x()), dot->setValue("vy", dot->y());
        // A maze that was solved earlier goes straight to a5, without arming the ball or playing
        // the lesson.
        if (myVarOf(*this).MazeDone) {
            gotoAndStop("a5");
            return;
        }
        ball_take();
        teachOnce();
    });
    setFrameAction(4, [this] {
        if (Ads* r = root(*this)) r->nav.revealLeavesCloseup();
    });
    // Gives back the input that win locked, once the opening animation has played this far.
    setFrameAction(9, [this] {
        if (Ads* r = root(*this)) r->nav.EnabledFunc();
    });
    setFrameAction(10, [this] {
        stop();
        if (Ads* r = root(*this)) r->nav.showSideArrows(true);
        rt::Clip* p = child("round2");
        if (!p) return;
        // round2Num is the lasting record of the take: 1 hides the piece on a later visit, any
        // other value arms it.
        if (myVarOf(*this).round2Num == 1) {
            p->setVisible(false);
            return;
        }
        Ads::arm(p, EventType::Click, "round2Fun", [this](Event&) {
            Ads* ads = root(*this);
            rt::Clip* pick = child("round2");
            if (!ads || !pick) return;
            myVarOf(*this).round2Num = 1;
            myVarOf(*this).mv10Done = true;
            pick->setHandCursor(false);
            pick->setVisible(false);
            pick->off(EventType::Click, "round2Fun");
            ads->bar.subtakeInv(12);
        });
    });
}

void BallMaze::ball_take() {
    rt::Clip* ball1 = child("ball1");
    if (ball1) {
        // The end stop is set here, before win plays this clip from frame 2, so that it halts on
        // its last frame instead of looping.
        ball1->setVisible(false);
        ball1->stop();
        stopAtEnd(ball1);
    }
    for (const char* w : {"wh1", "wh2", "wh3"}) {
        rt::Clip* sw = child(w);
        if (sw) sw->stop(), stopAtEnd(sw);
    }
    if (rt::Clip* dot = child("dot_mc")) {
        dot->setPosition(dot->value("vx"), dot->value("vy"));
        dot->setVisible(true);
    }
    Ads::arm(child("ball"), EventType::Press, "downclick", [this](Event& e) { downclick(e); });
}

void BallMaze::teachOnce() {
    rt::Clip* teach = child("teach");
    if (!teach) return;
    teach->setMouseEnabled(false); // the ball under the finger takes the press
    teach->setMouseChildren(false);
    teach->gotoAndStop(1);
    const int press = labelFrame(*teach, "press"), lift = labelFrame(*teach, "lift");
    // The lesson needs a press label at frame 2 or later and a lift label after it, as playback
    // starts at 2 and frame 1 is the idle look. MazeTaught is set just after this test, so a clip
    // without the labels doesn't use up the one showing.
    if (myVarOf(*this).MazeTaught || press < 2 || lift <= press) return;
    myVarOf(*this).MazeTaught = true;
    stopAtEnd(teach);
    // With press at 10 and lift at 40, frames 10 to 39 pin the dot to the fingertip and frame 40
    // sends it home. The startMc tests make these actions do nothing once the player has begun a
    // real run.
    for (int f = press; f < lift; ++f) {
        teach->setFrameAction(f, [this, teach] {
            rt::Clip* finger = teach->child("finger");
            rt::Clip* dot = child("dot_mc");
            if (startMc || !finger || !dot) return;
            if (rt::Clip* b = child("ball")) b->setVisible(false);
            // The finger lives inside teach and the dot inside the maze, so the tip goes through
            // stage coordinates to get from one space to the other.
            rt::Point tip = stageToLocal(finger->localToStage({0, 0}));
            dot->setPosition(tip.x, tip.y);
        });
    }
    teach->setFrameAction(lift, [this] {
        if (!startMc) sendHome();
    });
    teach->gotoAndPlay(2);
}

void BallMaze::endTeach() {
    if (rt::Clip* teach = child("teach"); teach && teach->currentFrame() != 1)
        teach->gotoAndStop(1);
}

// Shared by resetRun and the end of the lesson. The ball stays hidden during the flight and is
// shown by the tween's completion, provided the maze still exists then.
void BallMaze::sendHome() {
    rt::Clip* dot = child("dot_mc");
    if (!dot) return;
    dot->setVisible(true);
    if (rt::Clip* b = child("ball")) b->setVisible(false);
    const double hx = dot->value("vx"), hy = dot->value("vy");
    rt::TweenVars home;
    home.x = hx, home.y = hy;
    home.ease = rt::Ease::QuadInOut;
    rt::ClipRef self = ref(); // this maze while it stands, so no cast can fail
    home.onComplete = [self](rt::Clip&) {
        if (auto* m = static_cast<BallMaze*>(self.get()))
            if (rt::Clip* b = m->child("ball")) b->setVisible(true);
    };
    // The time grows with the distance inside fixed limits: 300 units take 0.3 s, 50 units would
    // take 0.05 s but are raised to 0.15 s, and 600 units are cut to 0.45 s.
    const double seconds =
        std::clamp(std::hypot(hx - dot->x(), hy - dot->y()) / kHomeSpeed, kHomeMin, kHomeMax);
    stage()->tweens().to(*dot, seconds, home);
}

// Starts a run. The startMc test ignores a second press while one is going on, and the lesson is
// rewound first so that its frame actions no longer move the dot.
void BallMaze::downclick(Event&) {
    if (startMc) return;
    endTeach();
    startMc = true;
    if (rt::Clip* b = child("ball")) b->setVisible(false);
    if (rt::Clip* dot = child("dot_mc")) {
        rt::Point p = stageToLocal(stage()->pointer());
        dot->setPosition(p.x, p.y);
    }
    // Stage handlers outlive no clip: each checks the maze still stands before acting.
    rt::ClipRef self = ref();
    stage()->on(EventType::EnterFrame, kRun, [self](Event&) {
        if (auto* m = static_cast<BallMaze*>(self.get())) m->dotMoves();
    });
    stage()->on(EventType::Release, kUp, [self](Event& e) {
        if (auto* m = static_cast<BallMaze*>(self.get())) m->upclick(e);
    });
}

// Takes a point in the maze's units and converts it, because the walls are tested in stage
// coordinates. With no maze_mc child nothing blocks.
bool BallMaze::wallAt(rt::Point local) const {
    rt::Clip* walls = child("maze_mc");
    return walls && walls->hitTestPoint(localToStage(local));
}

void BallMaze::dotMoves() {
    if (!startMc) return;
    rt::Clip* dot = child("dot_mc");
    rt::Clip* follower = child("mdot");
    if (!dot) return;
    rt::Point ptr = stageToLocal(stage()->pointer());
    // The follower has to be moved to the pointer before the reached test below, which asks
    // whether it touches the dot's body.
    if (follower) follower->setPosition(ptr.x, ptr.y);

    // Movement: straight at the pointer; blocked (no sliding) by the pointer reached or a wall
    // at the centre or at the body's top-left or bottom-right corner.
    double angle = std::atan2(ptr.y - dot->y(), ptr.x - dot->x());
    // The step has the full length of speed, however near the pointer is. From (100, 100) with the
    // pointer at (200, 100) and speed 15, the candidate is (115, 100); a body of 20 by 20 is then
    // also tested at (105, 90) and (125, 110). The reached test stops the dot from jumping back
    // and forth across a pointer closer than one step.
    rt::Point cand{dot->x() + speed * std::cos(angle), dot->y() + speed * std::sin(angle)};
    rt::Rect body = bodyBox(*dot);
    rt::Clip* dd = dot->child("dd");
    bool reached = follower && dd && follower->hitTestObject(*dd);
    bool blocked = reached || wallAt(cand) || wallAt({cand.x - body.w / 2, cand.y - body.h / 2}) ||
                   wallAt({cand.x + body.w / 2, cand.y + body.h / 2});
    if (!blocked) dot->setPosition(cand.x, cand.y);

    auto bodyOf = [](rt::Clip* c) -> rt::Clip* {
        return c ? (c->child("dd") ? c->child("dd") : c) : nullptr;
    };
    if (rt::Clip* h6 = bodyOf(child("hit6")); h6 && dd && dd->hitTestObject(*h6)) resetRun();

    auto trigger = [&](const char* zone) {
        rt::Clip* z = child(zone);
        return z && dd && dd->shapesOverlap(*z);
    };
    rt::Clip *wh1 = child("wh1"), *wh2 = child("wh2"), *wh3 = child("wh3");
    // A switch answers when it rests on the expected label and its flag is still clear, so staying
    // inside a zone does not restart it. hit1 and hit2 play their switch on from a2, while wh3 is
    // set to a2 by hit3 and to a3 by hit4. Since hit4 asks for a2, it can't count before hit3.
    if (wh1 && wh1->currentLabel() == "a1" && !hit1Done && trigger("hit1"))
        hit1Done = true, wh1->gotoAndPlay("a2");
    if (wh2 && wh2->currentLabel() == "a1" && !hit2Done && trigger("hit2"))
        hit2Done = true, wh2->gotoAndPlay("a2");
    if (wh3 && wh3->currentLabel() == "a1" && !hit3Done && trigger("hit3"))
        hit3Done = true, wh3->gotoAndStop("a2");
    if (wh3 && wh3->currentLabel() == "a2" && !hit4Done && trigger("hit4"))
        hit4Done = true, wh3->gotoAndStop("a3");

    if (rt::Clip* h5 = bodyOf(child("hit5")); h5 && dd && dd->hitTestObject(*h5) && wh3) {
        // hit5 is harmless until hit3 has moved wh3 off a1; from then on, touching it ends the
        // run.
        bool armed = (hit3Done && wh3->currentLabel() == "a2") ||
                     (hit3Done && hit4Done && wh3->currentLabel() == "a3");
        if (armed) resetRun();
    }

    rt::Clip* goal = child("Endpoint");
    // Touching the goal early has no effect, as the four flags must be set as well.
    if (goal && hit1Done && hit2Done && hit3Done && hit4Done && dot->shapesOverlap(*goal)) win();
}

// Letting go anywhere during a run loses it; a win has already cleared startMc.
void BallMaze::upclick(Event&) {
    if (startMc) resetRun();
}

void BallMaze::endRunHandlers() {
    stage()->off(EventType::EnterFrame, kRun);
    stage()->off(EventType::Release, kUp);
}

void BallMaze::resetRun() {
    startMc = false;
    // The switches must return to a1, since dotMoves ignores hit1, hit2 and hit3 while their
    // switches show another label.
    for (const char* w : {"wh1", "wh2", "wh3"})
        if (rt::Clip* sw = child(w)) sw->gotoAndStop("a1");
    sendHome();
    hit1Done = hit2Done = hit3Done = hit4Done = false;
    endRunHandlers();
}

void BallMaze::win() {
    Ads* r = root(*this);
    if (r) r->nav.DisabledFunc();
    // Saved at once rather than after the animation, so leaving during the delay still counts as
    // solved.
    myVarOf(*this).MazeDone = true;
    if (rt::Clip* dot = child("dot_mc")) dot->setVisible(false);
    if (rt::Clip* b = child("ball")) {
        b->setVisible(false);
        b->off(EventType::Press, "downclick");
        b->setHandCursor(false);
    }
    if (rt::Clip* b1 = child("ball1")) {
        b1->setVisible(true);
        b1->gotoAndPlay(2);
    }
    startMc = false;
    endRunHandlers();
    stage()->scheduler().delay(
        500, [this] { gotoAndPlay("a4"); }, ref());
}

} // namespace game
