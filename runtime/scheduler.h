// One-shot delays and repeating intervals on the stage's one clock (milliseconds).
#pragma once

#include "callback.h"
#include "clip_ref.h"

#include <cstdint>
#include <vector>

namespace rt {

using TimerId = std::uint64_t; ///< 0 is never a live timer

class Scheduler {
  public:
    /// Run `fn` once, `ms` from now. With an owner, `fn` does nothing if the owner is gone.
    TimerId delay(double ms, Callback<void()> fn, ClipRef owner = {});
    /// Run `fn` every `ms` (first call `ms` from now) until cancelled or the owner is gone.
    TimerId interval(double ms, Callback<void()> fn, ClipRef owner = {});
    /// Cancelling an unknown or finished timer does nothing.
    void cancel(TimerId id);
    bool active(TimerId id) const;

    double now() const { return now_; }
    /// Due time of the earliest live timer, or a negative number when none.
    double nextDue() const;

    /// Advance the clock to `to` and run every timer due at or before it, earliest first (ties
    /// in creation order). A timer created while running waits for the next call, even if due.
    /// An interval runs at most once per call.
    void runUntil(double to);

  private:
    struct Timer {
        TimerId id;
        double due;
        double period; ///< 0 for a one-shot
        Callback<void()> fn;
        ClipRef owner;
        bool hasOwner;
    };
    std::vector<Timer> timers_;
    TimerId nextId_ = 1;
    double now_ = 0;
};

} // namespace rt
