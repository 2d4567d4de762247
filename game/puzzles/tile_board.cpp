/*
 * Leads the player through two tile puzzles, each behind a pair of icon sockets, and ends with two
 * light pickups. Flags in MyVar pass the clip on from frame to frame, so finished stages are
 * skipped on a later visit. A button click goes through clickFun to linePush or splitPush, which
 * ask the planners in tiles what moves, animate it, then put the tiles back in their places with
 * new faces and call check. The pushes, faces and disarmButtons all work on board_, which must
 * match the board on screen.
 */
#include "game/puzzles/tile_board.h"

#include "game/puzzles/lock_clues.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

#include <cmath>

namespace game {

using rt::Event;
using rt::EventType;

namespace {
const char* kClick = "clikfun";
/// The nudge of a tile that stays: stage units out, and the seconds out and back.
constexpr double kBumpUnits = 9, kBumpOut = 0.1, kBumpBack = 0.16;
/// The solved first board stays in view, its lamp lit, while its gems swell and settle
/// kSolvedHalves times (seconds each, to kSolvedScale), before the second sockets.
constexpr double kSolvedHalf = 0.5, kSolvedScale = 1.12;
constexpr int kSolvedHalves = 4;
} // namespace

void TileBoard::construct() {
    setFrameAction(1, [this] {
        stop();
        showInRoom();
    });
    setFrameAction(2, [this] {
        stop();
        dropAreaOnly(*this);
        showSockets(1);
        if (myVarOf(*this).Icons1_hitted) gotoAndStop("a3");
    });
    setFrameAction(3, [this] {
        stop();
        // Set before the jump or setUp, since faces, the pushes and check read the board through
        // this pointer.
        board_ = &tiles::board1();
        if (myVarOf(*this).Puzz1Done)
            gotoAndStop("a5");
        else
            setUp(*board_);
    });
    setFrameAction(4, [this] {
        stop();
        // Only the first swelling tile carries the step to "a5"; the others get an empty callback,
        // so the clip moves on once. With no tile on face 1 there is nothing to wait for, and it
        // moves on at once.
        bool paced = false;
        for (int m = 1; board_ && m <= board_->tiles; ++m) {
            rt::Clip* t = tile(m);
            if (!t || t->currentFrame() != 1) continue;
            swell(
                *t, kSolvedHalves, paced ? rt::Callback<void()>() : [this] { gotoAndStop("a5"); });
            paced = true;
        }
        if (!paced) gotoAndStop("a5");
    });
    setFrameAction(5, [this] {
        stop();
        // Gives back the input that check took away when the first board was solved.
        if (Ads* r = root(*this)) r->nav.EnabledFunc();
        dropAreaOnly(*this);
        showSockets(3);
        if (myVarOf(*this).Icons2_hitted) gotoAndStop("a6");
    });
    setFrameAction(6, [this] {
        stop();
        for (bool& h : hitted_)
            h = false;
        board_ = &tiles::board2();
        if (myVarOf(*this).Puzz2Done)
            gotoAndStop("a8");
        else
            setUp(*board_);
    });
    setFrameAction(7, [this] {
        if (Ads* r = root(*this)) r->nav.revealLeavesCloseup();
    });
    setFrameAction(24, [this] {
        if (Ads* r = root(*this)) r->nav.EnabledFunc();
    });
    setFrameAction(25, [this] {
        stop();
        if (Ads* r = root(*this)) r->nav.showSideArrows(true);
        offerLight("light3", myVarOf(*this).light3Num);
        offerLight("light4", myVarOf(*this).light4Num);
    });
}

void TileBoard::showInRoom() {
    // Frames of "look": 1 the first sockets, 2 board 1, 3 the second sockets, 4 board 2.
    const MyVar& v = myVarOf(*this);
    // The first unmet condition picks the stage: with the first icons in and board 1 unsolved,
    // step is 2.
    const int step = !v.Icons1_hitted ? 1 : !v.Puzz1Done ? 2 : !v.Icons2_hitted ? 3 : 4;
    if (rt::Clip* look = child("look")) look->gotoAndStop(step);
    // Loose pieces show only on the odd, socket stages: step 1 reads icon1 and icon2, step 3 reads
    // icon3 and icon4.
    const int first = step < 3 ? 1 : 3;
    for (int n = 0; n < 2; ++n)
        if (rt::Clip* p = child("p" + std::to_string(n + 1)))
            p->setVisible(step % 2 == 1 && v.flag("icon" + std::to_string(first + n) + "_hitted"));
}

void TileBoard::showSockets(int first) {
    for (int n = first; n <= first + 1; ++n) {
        std::string name = "icon" + std::to_string(n);
        if (rt::Clip* s = child(name)) s->setVisible(myVarOf(*this).flag(name + "_hitted"));
    }
}

std::vector<int> TileBoard::faces() const {
    // One entry more than there are tiles, so that f[m] is tile m. A missing tile reads as 0, and
    // with no board the result is a single 0.
    std::vector<int> f(board_ ? board_->tiles + 1 : 1, 0);
    for (int m = 1; board_ && m <= board_->tiles; ++m)
        if (rt::Clip* t = tile(m)) f[m] = t->currentFrame();
    return f;
}

void TileBoard::setUp(const tiles::Board& b) {
    for (int m = 1; m <= b.tiles; ++m) {
        rt::Clip* t = tile(m);
        if (!t) continue;
        t->setTabEnabled(false);
        t->gotoAndStop(b.initial[m]);
        t->setValue("dx", t->x());
        t->setValue("dy", t->y());
    }
    for (int n = 1; n <= b.buttons(); ++n) {
        rt::Clip* d = child("d" + std::to_string(n));
        if (!d) continue;
        // All buttons share one handler, which learns from this number which line or split it must
        // push.
        d->setValue("num", n);
        Ads::arm(d, EventType::Click, kClick, [this](Event& e) { clickFun(e); });
    }
}

void TileBoard::clickFun(Event& e) {
    if (!board_ || !e.currentTarget) return;
    int num = static_cast<int>(e.currentTarget->value("num"));
    // Line buttons are looked up first, then split buttons; a number found in neither table does
    // nothing.
    if (const auto* line = board_->line(num))
        linePush(*line);
    else if (const auto* split = board_->split(num))
        splitPush(*split);
}

// Each tween starts the next with one half fewer. From 4 the scales run 1.12, 1.0, 1.12, 1.0 over
// two seconds, and as the last count, 1, is odd, the tile always ends at normal size.
void TileBoard::swell(rt::Clip& c, int halves, rt::Callback<void()> done) {
    rt::TweenVars v;
    v.scaleX = v.scaleY = halves % 2 == 0 ? kSolvedScale : 1.0;
    v.ease = rt::Ease::SineInOut;
    v.onComplete = [this, halves, done](rt::Clip& k) {
        if (halves > 1)
            swell(k, halves - 1, done);
        else if (done)
            done();
    };
    stage()->tweens().to(c, kSolvedHalf, v);
}

void TileBoard::bump(const std::vector<int>& stay, rt::Point dir, bool lock) {
    Ads* r = root(*this);
    bool first = true;
    for (int m : stay) {
        rt::Clip* t = tile(m);
        if (!t) continue;
        // The resting place is read before the tween starts, and the return tween aims at this
        // copy rather than at wherever the tile then stands.
        const double hx = t->x(), hy = t->y();
        if (lock && r) r->nav.DisabledFunc();
        rt::TweenVars out;
        out.x = hx + kBumpUnits * dir.x, out.y = hy + kBumpUnits * dir.y;
        const bool unlocks = lock && first; // all come back on the same tick
        first = false;
        out.onComplete = [this, hx, hy, unlocks](rt::Clip& c) {
            rt::TweenVars back;
            back.x = hx, back.y = hy;
            back.ease = rt::Ease::QuadIn;
            if (unlocks)
                back.onComplete = [this](rt::Clip&) {
                    if (Ads* ads = root(*this)) ads->nav.EnabledFunc();
                };
            stage()->tweens().to(c, kBumpBack, back);
        };
        stage()->tweens().to(*t, kBumpOut, out);
    }
}

namespace {

/// The unit vector from clip a to clip b; zero when either is missing or they coincide.
rt::Point towards(const rt::Clip* a, const rt::Clip* b) {
    if (!a || !b) return {0, 0};
    // From (0, 0) to (30, 40) the length is 50 and the result (0.6, 0.8), which bump turns into a
    // nudge of 5.4 by 7.2 units. The length test below keeps coinciding clips from dividing by
    // zero.
    const double dx = b->x() - a->x(), dy = b->y() - a->y(), len = std::hypot(dx, dy);
    return len > 0 ? rt::Point{dx / len, dy / len} : rt::Point{0, 0};
}

} // namespace

void TileBoard::linePush(const tiles::LineButton& b) {
    const tiles::LineTables lt = tiles::tablesOf(b);
    auto plan = tiles::planLinePush(b, faces());
    // The gems beyond the last stone do not wrap: they stay and nudge on along the line. With
    // no stone to push at all, the whole line does.
    std::vector<int> stay;
    // A plan of length 3 leaves positions 4 and 5 to nudge, one of length 5 leaves none, and no
    // plan nudges all five.
    for (int i = plan ? plan->length + 1 : 1; i <= 5; ++i)
        stay.push_back(lt.rot[i]);
    // With a plan, bump takes no lock of its own: the slide below holds the input for 0.5 seconds,
    // longer than the 0.26 of the nudge.
    bump(stay, towards(tile(lt.rot[4]), tile(lt.rot[5])), !plan);
    if (!plan) return; // every tested tile shows face 1: the click is ignored
    Ads* r = root(*this);
    for (size_t i = 0; i < plan->moved.size(); ++i) {
        rt::Clip* t = tile(plan->moved[i]);
        rt::Clip* src = tile(plan->faceFrom[i]);
        rt::Clip* dst = tile(plan->slideTo[i]);
        if (!t || !src || !dst) return;
        // The face and rotation each tile will take over are read from all sources before any tile
        // changes, so a chain of tiles does not pass one face along its whole length.
        t->setValue("fm", src->currentFrame());
        t->setValue("rot", src->rotation());
        t->setValue("dx", t->x());
        t->setValue("dy", t->y());
        if (r) r->nav.DisabledFunc();
        rt::TweenVars slide;
        slide.x = dst->x(), slide.y = dst->y();
        // One completion serves the whole push, as the slides start together and last equally
        // long. The list is copied because the plan is gone by the time it runs.
        if (i == 0) {
            std::vector<int> moved = plan->moved;
            slide.onComplete = [this, moved](rt::Clip&) { // endFun / tweenFun ...: once a push
                if (Ads* ads = root(*this)) ads->nav.EnabledFunc();
                for (int m : moved)
                    if (rt::Clip* k = tile(m)) {
                        // The slide is only for show: each tile returns to its own place and takes
                        // the face that has visibly arrived there.
                        k->setPosition(k->value("dx"), k->value("dy"));
                        k->setRotation(k->value("rot"));
                        k->gotoAndStop(static_cast<int>(k->value("fm")));
                    }
                // Comes after the loop, as it replaces the face just copied to the first moved
                // tile, and before check, which reads the final faces.
                if (rt::Clip* first = tile(moved.front())) first->gotoAndStop(2);
                check();
            };
        }
        stage()->tweens().to(*t, 0.5, slide);
    }
}

void TileBoard::splitPush(const tiles::SplitButton& b) {
    // Cleared first, because the completion goes through both pairs and would otherwise apply one
    // that slid on an earlier press.
    for (const auto& pr : b.pairs)
        hitted_[pr.flag] = false;
    auto sliding = tiles::planSplitPush(b, faces());
    if (sliding.empty()) { // no pair can slide: each mover nudges at its destination
        for (const auto& pr : b.pairs)
            bump({pr.mover}, towards(tile(pr.mover), tile(pr.dest)), true);
        return;
    }
    Ads* r = root(*this);
    for (size_t i = 0; i < sliding.size(); ++i) {
        const auto& pr = sliding[i];
        rt::Clip* t = tile(pr.mover);
        rt::Clip* dst = tile(pr.dest);
        if (!t || !dst) return;
        hitted_[pr.flag] = true;
        t->setValue("rot", t->rotation());
        t->setValue("dx", t->x());
        t->setValue("dy", t->y());
        if (r) r->nav.DisabledFunc();
        rt::TweenVars slide;
        slide.x = dst->x(), slide.y = dst->y();
        if (i == 0) {
            std::array<tiles::Pair, 2> pairs = b.pairs;
            slide.onComplete = [this, pairs](rt::Clip&) { // tweenFun1 for the split lines
                if (Ads* ads = root(*this)) ads->nav.EnabledFunc();
                for (const auto& p : pairs) {
                    if (!hitted_[p.flag]) continue;
                    rt::Clip* mover = tile(p.mover);
                    rt::Clip* dest = tile(p.dest);
                    if (!mover || !dest) continue;
                    // The mover goes home showing face 2 and the destination takes face 1, so the
                    // face changes tiles while the clips keep their places.
                    mover->setPosition(mover->value("dx"), mover->value("dy"));
                    mover->setRotation(mover->value("rot"));
                    mover->gotoAndStop(2);
                    dest->gotoAndStop(1);
                }
                check();
            };
        }
        stage()->tweens().to(*t, 0.5, slide);
    }
}

void TileBoard::check() {
    if (!board_ || !tiles::solved(*board_, faces())) return;
    const bool first = board_ == &tiles::board1();
    // A board solved before its clue is met stays in play, and is tested again only after another
    // push.
    if (!cluesMet(myVarOf(*this), first ? &MyVar::Puzz1Done : &MyVar::Puzz2Done)) return;
    Ads* r = root(*this);
    if (first) {
        myVarOf(*this).Puzz1Done = true;
        if (r) r->nav.DisabledFunc();
        // Runs while board_ still points to the solved board, whose button count it uses. Frame 6
        // arms the buttons afresh for the second board.
        disarmButtons();
        gotoAndStop("a4");
        return;
    }
    if (r) {
        r->nav.DisabledFunc();
        r->bar.Scroll1TakeFun();
    }
    // Set before the delay, so a later visit goes past the board even if the reveal never played.
    myVarOf(*this).Puzz2Done = true;
    disarmButtons();
    stage()->scheduler().delay(
        500, [this] { gotoAndPlay("a7"); }, ref());
}

void TileBoard::disarmButtons() {
    for (int n = 1; board_ && n <= board_->buttons(); ++n)
        Ads::disarm(child("d" + std::to_string(n)), EventType::Click, kClick);
}

void TileBoard::offerLight(const char* name, int taken) {
    rt::Clip* p = child(name);
    if (!p) return;
    if (taken == 1) {
        p->setVisible(false);
        return;
    }
    // Copied into a string so that the handler owns the name and does not depend on the caller's
    // pointer.
    std::string n = name;
    Ads::arm(p, EventType::Press, "lightFun", [this, n](Event&) { // light3Fun / light4Fun
        Ads* r = root(*this);
        if (!r) return;
        (n == "light3" ? myVarOf(*this).light3Num : myVarOf(*this).light4Num) = 1;
        // Tested after either pickup, so the close-up is marked done by whichever light is taken
        // second.
        if (myVarOf(*this).light3Num == 1 && myVarOf(*this).light4Num == 1)
            myVarOf(*this).mv13Done = true;
        r->bar.takeCountedPiece(19, child(n), EventType::Press, "lightFun");
    });
}

} // namespace game
