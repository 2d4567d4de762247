#include "stage.h"

#include "clip_internals.h"
#include "sound_cue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

std::shared_ptr<Clip> ClipFactory::make(const std::string& className) const {
    auto it = makers_.find(className);
    return it == makers_.end() ? std::make_shared<Clip>() : it->second();
}

Stage::Stage(const Library& lib, const ClipFactory& factory, Host& host)
    : lib_(lib), factory_(factory), host_(host), compositor_(Rect{0, 0, kWidth, kHeight}) {}

Stage::~Stage() {
    if (root_) ClipInternals::destroyTree(*root_);
}

std::shared_ptr<Clip> Stage::instantiate(const std::string& className, const std::string& name) {
    const ClipClass* cls = lib_.find(className);
    if (!cls) throw ContentError("no clip class named '" + className + "'");
    if (liveClips_ >= kMaxClips)
        throw ContentError(cls->file + ": class " + className + ": one more clip of it would be " +
                           "more than " + std::to_string(kMaxClips) +
                           " clips at once (placements multiply through the classes placed)");
    auto c = factory_.make(className);
    ++liveClips_;
    ClipInternals::setIdentity(*c, cls, name);
    ClipInternals::setStage(*c, this);
    return c;
}

Clip* Stage::setRoot(const std::string& className) {
    if (root_) retire(root_);
    root_ = instantiate(className, "root");
    ++dispatchDepth_;
    ClipInternals::construct(*root_);
    ClipInternals::enterFrame(*root_, 1, true);
    --dispatchDepth_;
    compositor_.markDirty();
    return root_.get();
}

void Stage::retire(std::shared_ptr<Clip> c) {
    ClipInternals::destroyTree(*c);
    c->parent_ = nullptr;
    graveyard_.push_back(std::move(c));
}

// ---- input ----------------------------------------------------------------------------------

void Stage::pointerDown(Point p) {
    queue_.push_back({EventType::Press, p, 0, true, false, false});
}
void Stage::pointerMove(Point p) {
    queue_.push_back({EventType::Move, p, 0, false, false, true});
}
void Stage::pointerUp(Point p) {
    queue_.push_back({EventType::Release, p, 0, false, true, false});
}
void Stage::keyDown(int code) {
    queue_.push_back({EventType::KeyDown, {}, code, false, false, false});
}
void Stage::lifecycle(EventType type) {
    queue_.push_back({type, {}, 0, false, false, false});
}

void Stage::flushInput() {
    ++dispatchDepth_;
    while (!queue_.empty()) {
        QueuedInput in = queue_.front();
        queue_.pop_front();
        handleInput(in);
    }
    --dispatchDepth_;
    if (dispatchDepth_ == 0) graveyard_.clear();
}

void Stage::followDrag() {
    Clip* d = dragged_.get();
    if (!d) return;
    Point local = d->parent() ? d->parent()->stageToLocal(pointer_) : pointer_;
    d->setPosition(local.x, local.y);
}

void Stage::handleInput(const QueuedInput& in) {
    if (in.down || in.up || in.move) {
        pointer_ = in.pos;
        followDrag(); // a dragged clip's move is its own damage; the cursor is the host's
    }
    if (in.down) {
        pointerDown_ = true;
        Clip* t = hitTarget(in.pos);
        pressTarget_ = t ? t->ref() : ClipRef();
        if (t) dispatchPointer(EventType::Press, t, in.pos);
        dispatchStage(EventType::Press, in.pos, 0, t);
    } else if (in.up) {
        pointerDown_ = false;
        Clip* t = hitTarget(in.pos);
        dispatchStage(EventType::Release, in.pos, 0, t);
        // A click goes to the lowest clip holding both the press and the release target, so
        // a press that left the clip before the release is no click on it.
        Clip* down = pressTarget_.get();
        pressTarget_ = ClipRef();
        t = hitTarget(in.pos); // release handlers may have changed the tree
        if (down && t) {
            std::vector<Clip*> chain;
            for (Clip* c = down; c; c = c->parent())
                chain.push_back(c);
            for (Clip* c = t; c; c = c->parent())
                if (std::find(chain.begin(), chain.end(), c) != chain.end()) {
                    dispatchPointer(EventType::Click, c, in.pos);
                    break;
                }
        }
    } else if (in.move) {
        dispatchStage(EventType::Move, in.pos, 0, nullptr);
    } else {
        dispatchStage(in.type, pointer_, in.key, nullptr);
    }
}

void Stage::dispatchPointer(EventType type, Clip* target, Point pos) {
    // The chain is fixed before any handler runs; a clip removed meanwhile hears nothing.
    std::vector<ClipRef> chain;
    for (Clip* c = target; c; c = c->parent())
        chain.push_back(c->ref());
    // The first clip up the chain that answers the event gives its class's tap sound, before
    // any handler runs (a handler may stop every sound, or switch sound off).
    for (Clip* c = target; c; c = c->parent()) {
        if (!c->hasHandlers(type)) continue;
        if (!c->clipClass().tapSound.empty()) sound::cue(host_, c->clipClass().tapSound);
        break;
    }
    for (auto& r : chain) {
        Clip* c = r.get();
        if (!c) continue;
        std::vector<std::string> keys;
        for (auto& l : ClipInternals::listeners(*c))
            if (l.type == type) keys.push_back(l.key);
        for (auto& k : keys) {
            c = r.get();
            if (!c) break;
            auto& ls = ClipInternals::listeners(*c);
            auto it = std::find_if(ls.begin(), ls.end(),
                                   [&](const auto& l) { return l.type == type && l.key == k; });
            if (it == ls.end()) continue; // detached by an earlier handler
            Handler fn = it->fn;
            Event e{type, target, c, pos, 0};
            fn(e);
        }
    }
}

void Stage::dispatchStage(EventType type, Point pos, int key, Clip* target) {
    std::vector<std::string> keys;
    for (auto& l : listeners_)
        if (l.type == type) keys.push_back(l.key);
    for (auto& k : keys) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(),
                               [&](const Listener& l) { return l.type == type && l.key == k; });
        if (it == listeners_.end()) continue;
        Handler fn = it->fn;
        Event e{type, target, nullptr, pos, key};
        fn(e);
    }
}

void Stage::on(EventType type, const std::string& key, Handler h) {
    if (!hasHandler(type, key)) listeners_.push_back({type, key, std::move(h)});
}

void Stage::off(EventType type, const std::string& key) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.type == type && l.key == key; });
}

bool Stage::hasHandler(EventType type, const std::string& key) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Listener& l) { return l.type == type && l.key == key; });
}

Clip* Stage::hitTarget(Point p) const {
    return root_ ? ClipInternals::pointerTarget(*root_, p) : nullptr;
}

void Stage::showSystemPointer(bool shown) {
    systemPointerShown_ = shown;
    host_.showSystemPointer(shown);
}

Cursor Stage::cursorAtPointer() const {
    for (Clip* c = hitTarget(pointer_); c; c = c->parent())
        if (c->handCursor() &&
            (c->hasHandlers(EventType::Press) || c->hasHandlers(EventType::Click)))
            return Cursor::Hand;
    return Cursor::Arrow;
}

// ---- time -----------------------------------------------------------------------------------

namespace {
/// How far short of a frame boundary a clock built from float sums may sit and still be on it.
constexpr double kBoundaryTolMs = 1e-6 * 1000.0 / Stage::kFps;
std::int64_t framesAt(double ms) {
    return static_cast<std::int64_t>(std::floor(ms * Stage::kFps / 1000.0 + 1e-6));
}
/// The stage time at which frame step `n` is due.
double frameMs(std::int64_t n) {
    return double(n) * 1000.0 / Stage::kFps;
}
} // namespace

double Stage::msToNextFrame() const {
    return std::max(0.0, frameMs(framesRun_ + 1) - nowMs_);
}

void Stage::advance(double ms) {
    ++dispatchDepth_;
    while (!queue_.empty()) {
        QueuedInput in = queue_.front();
        queue_.pop_front();
        handleInput(in);
    }
    const double end = nowMs_ + std::max(0.0, ms);
    const std::int64_t due = framesAt(end);
    // The frame steps known to change nothing are all run, however many a long step holds (a
    // sleep the loop was allowed), so every timeline keeps its phase; past them at most
    // kMaxFramesPerTick run, and the oldest of the rest are dropped (the loop stalled).
    if (due - framesRun_ > kMaxFramesPerTick) {
        const std::int64_t still = stillSteps();
        if (still < ClipInternals::kNeverChanges - kMaxFramesPerTick &&
            due - framesRun_ > still + kMaxFramesPerTick)
            framesRun_ = due - (still + kMaxFramesPerTick);
    }
    // Timers, tweens and frames interleave as they would in steps that each end on the next
    // frame boundary: what is due by a boundary runs before that frame.
    bool stepped = false;
    while (framesRun_ < due) {
        double at = frameMs(framesRun_ + 1);
        if (end - at < kBoundaryTolMs) at = end;
        passTime(std::max(nowMs_, at));
        ++framesRun_;
        stepFrame();
        stepped = true;
    }
    if (!stepped || end > nowMs_) passTime(end);
    --dispatchDepth_;
    if (dispatchDepth_ == 0) graveyard_.clear();
}

void Stage::passTime(double to) {
    const double ms = to - nowMs_;
    nowMs_ = to;
    scheduler_.runUntil(nowMs_);
    if (tweens_.anyRunning()) tweens_.advance(ms);
}

void Stage::stepFrame() {
    inFrameStep_ = true;
    std::vector<ClipRef> playing;
    if (root_) ClipInternals::collectPlaying(*root_, playing);
    for (auto& r : playing) {
        Clip* c = r.get();
        if (!c || !c->isPlaying()) continue;         // stopped by an earlier clip's frame action
        if (c->noAdvanceAt_ == framesRun_) continue; // entered its frame since the last step
        int next = c->currentFrame() >= c->totalFrames() ? 1 : c->currentFrame() + 1;
        ClipInternals::enterFrame(*c, next, true);
    }
    followDrag();
    dispatchStage(EventType::EnterFrame, pointer_, 0, nullptr);
    inFrameStep_ = false;
}

bool Stage::enterFrameHeard() const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [](const Listener& l) { return l.type == EventType::EnterFrame; });
}

std::int64_t Stage::stillSteps() const {
    // A tween moves, a dragged clip follows the pointer and a handler runs on every step.
    if (tweens_.anyRunning() || dragged_.get() || enterFrameHeard()) return 0;
    std::int64_t first = ClipInternals::kNeverChanges;
    if (!root_) return first;
    std::vector<ClipRef> playing;
    ClipInternals::collectPlaying(*root_, playing);
    for (auto& r : playing)
        if (const Clip* c = r.get())
            first = std::min(first, ClipInternals::stepsToChange(*c, framesRun_ + 1));
    return first == ClipInternals::kNeverChanges ? first : first - 1;
}

double Stage::msToNextChange() const {
    if (!queue_.empty()) return 0;
    double wait = std::numeric_limits<double>::infinity();
    const double due = scheduler_.nextDue();
    if (due >= 0) wait = std::max(0.0, due - nowMs_);
    const std::int64_t still = stillSteps();
    if (still != ClipInternals::kNeverChanges)
        wait = std::min(wait, std::max(0.0, frameMs(framesRun_ + still + 1) - nowMs_));
    // A layer on screen is drawn directly at the first frame its clip does not move.
    if (compositor_.showsLayers()) wait = std::min(wait, msToNextFrame());
    return wait;
}

} // namespace rt
