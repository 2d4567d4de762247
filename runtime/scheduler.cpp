/*
 * Keeps timers in an unsorted list and runs the due ones when the clock is moved. delay and
 * interval add entries, and runUntil picks the earliest due entry again before each call, because
 * a callback may change the list. A timer leaves the list by cancel, after its single run, or when
 * it falls due and its owner is gone.
 */
#include "scheduler.h"

#include "clip.h"

#include <algorithm>

namespace rt {

namespace {
constexpr double kEpsilonMs = 1e-6; // float sums of frame steps land a hair short of a due time
}

TimerId Scheduler::delay(double ms, Callback<void()> fn, ClipRef owner) {
    bool hasOwner = static_cast<bool>(owner);
    // A negative delay is due at once. The period 0 is what marks a one-shot for runUntil.
    timers_.push_back({nextId_, now_ + std::max(0.0, ms), 0, std::move(fn), owner, hasOwner});
    return nextId_++;
}

TimerId Scheduler::interval(double ms, Callback<void()> fn, ClipRef owner) {
    // At least 1, since a period of 0 would be taken for a one-shot.
    ms = std::max(1.0, ms);
    bool hasOwner = static_cast<bool>(owner);
    timers_.push_back({nextId_, now_ + ms, ms, std::move(fn), owner, hasOwner});
    return nextId_++;
}

void Scheduler::cancel(TimerId id) {
    std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

bool Scheduler::active(TimerId id) const {
    return std::any_of(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
}

double Scheduler::nextDue() const {
    double best = -1;
    for (const auto& t : timers_)
        if (best < 0 || t.due < best) best = t.due;
    return best;
}

void Scheduler::runUntil(double to) {
    now_ = std::max(now_, to);
    // Only timers that exist now may run in this call; each runs at most once.
    std::vector<TimerId> ran;
    // Ids only grow, so any timer added by a callback has an id at or above this limit.
    TimerId limit = nextId_;
    for (;;) {
        const Timer* pick = nullptr;
        for (const auto& t : timers_) {
            if (t.id >= limit || t.due > now_ + kEpsilonMs) continue;
            if (std::find(ran.begin(), ran.end(), t.id) != ran.end()) continue;
            if (!pick || t.due < pick->due || (t.due == pick->due && t.id < pick->id)) pick = &t;
        }
        if (!pick) return;
        TimerId id = pick->id;
        ran.push_back(id);
        // Copied, because pick points into timers_ and the steps below may erase that entry or
        // move the list.
        Callback<void()> fn = pick->fn;
        bool ownerGone = pick->hasOwner && pick->owner.expired();
        if (pick->period > 0 && !ownerGone) {
            auto it = std::find_if(timers_.begin(), timers_.end(),
                                   [id](const Timer& t) { return t.id == id; });
            // Counted from the old due time, not from now: with period 100 and due 100,
            // runUntil(350) calls once and leaves 200, already due for the next call.
            it->due += it->period;
        } else {
            // Removed before fn runs, so active(id) is false inside a one-shot's own callback.
            cancel(id);
        }
        if (!ownerGone) fn(); // may add or cancel timers, this one included
    }
}

} // namespace rt
