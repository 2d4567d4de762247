// A checked weak reference to a clip: what timers, tweens and handlers keep when they may
// outlive the clip.
#pragma once

#include <memory>

namespace rt {

class Clip;

class ClipRef {
  public:
    ClipRef() = default;
    explicit ClipRef(std::weak_ptr<Clip> w) : w_(std::move(w)) {}
    /// The clip while it still stands in a live tree (not removed, not destroyed); else nullptr.
    Clip* get() const;
    explicit operator bool() const { return get() != nullptr; }
    bool expired() const { return get() == nullptr; }

  private:
    std::weak_ptr<Clip> w_;
};

} // namespace rt
