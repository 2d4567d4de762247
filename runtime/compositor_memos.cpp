// The memos of looping floats (compositor.h): a float's finished picture per state it comes
// back to, taken from the target at the end of a frame and put back by a copy.
#include "clip_internals.h"
#include "compositor.h"

#include <algorithm>

namespace rt {

bool Compositor::memoAllowed(const Rect& e) const {
    return !e.empty() && e.w * e.h <= t_.memoShare * stageArea_;
}

std::vector<Compositor::FloatMemos> Compositor::carryMemos(const Layout& layout) {
    std::vector<FloatMemos> memos(layout.floats.size());
    for (std::size_t i = 0; i < memos.size(); ++i) {
        const Rect& e = layout.floats[i].envelope;
        memos[i].allowed = memoAllowed(e);
        for (std::size_t j = 0; j < layout_.floats.size(); ++j) {
            const Layout::Float& old = layout_.floats[j];
            if (old.path != layout.floats[i].path || old.envelope.x != e.x ||
                old.envelope.y != e.y || old.envelope.w != e.w || old.envelope.h != e.h)
                continue;
            memos[i] = std::move(memos_[j]);
            memos_[j] = {};
        }
    }
    return memos;
}

// A state is memoized the second time it is seen, or the first when the float is a looping
// timeline: a loop comes back to its states, a one-way movement never does and costs no memo.
void Compositor::readyMemos(Painter& p) {
    for (Painter::CacheKey k : voided_)
        p.dropCache(k);
    voided_.clear();
    for (std::size_t i = 0; i < memos_.size(); ++i) {
        FloatMemos& m = memos_[i];
        if (!m.allowed || m.stateSerial == collections_) continue;
        const Clip& f = *layout_.floats[i].path.back();
        std::uint64_t state = ClipInternals::stateHash(f);
        state ^= std::uint64_t(f.parent()->childIndex(&f) + 1) * 0x9e3779b97f4a7c15ull;
        m.state = state;
        m.stateSerial = collections_;
        m.captureDue = false;
        if (std::any_of(m.kept.begin(), m.kept.end(),
                        [&](const Memo& k) { return k.state == state; }))
            continue;
        const bool loops = f.isPlaying() && f.totalFrames() > 1;
        if (loops || std::find(m.seen.begin(), m.seen.end(), state) != m.seen.end()) {
            m.captureDue = true;
            continue;
        }
        if (m.seen.size() >= t_.seenStates) m.seen.erase(m.seen.begin());
        m.seen.push_back(state);
    }
}

void Compositor::captureMemos(Painter& p) {
    if (!built_) return;
    // device pixels per square stage unit
    const double pxPerUnit2 = t_.marginPixels * t_.marginPixels / (margin_ * margin_);
    for (std::size_t i = 0; i < memos_.size(); ++i) {
        FloatMemos& m = memos_[i];
        if (!m.captureDue || m.stateSerial != collections_) continue;
        m.captureDue = false;
        const Rect& e = layout_.floats[i].envelope;
        const double pixels = e.w * e.h * pxPerUnit2;
        if (m.kept.size() >= t_.memoStates ||
            memoPixels_ + pixels > t_.memoStages * stageArea_ * pxPerUnit2)
            continue;
        if (layeredNear(e)) continue; // the target there is a layer's filtered copy
        const Painter::CacheKey key = newKey();
        if (!p.keepTarget(key, e)) continue;
        m.kept.push_back({m.state, key, pixels});
        memoPixels_ += pixels;
    }
}

Painter::CacheKey Compositor::memoOf(const Clip& f, const Painter& p) const {
    for (std::size_t i = 0; i < layout_.floats.size(); ++i) {
        if (layout_.floats[i].path.back() != &f) continue;
        const FloatMemos& m = memos_[i];
        for (const Memo& kept : m.kept)
            if (kept.state == m.state && p.hasCache(kept.key)) return kept.key;
    }
    return 0;
}

// A small float in place that loops, or came back to a state, keeps memos of its states (a
// fire): a copy of its finished picture is cheaper than compositing its moving parts, and a
// layer's copy may not go into a memo. One that moves whole (a pickup flying), that a change
// from outside met lately (its memos go), or that a layer's copy meets (no memo can be taken
// there) is layered.
bool Compositor::inMemoFloat(const Clip& c) const {
    if (!built_) return false;
    for (std::size_t i = 0; i < layout_.floats.size() && i < memos_.size(); ++i) {
        const Clip& f = *layout_.floats[i].path.back();
        const bool loops = f.isPlaying() && f.totalFrames() > 1;
        const FloatMemos& m = memos_[i];
        // No memo can be taken beside a layer's copy: until one could, it is layered.
        if (!m.allowed || !(loops || !m.kept.empty()) || movesNow(f) ||
            nowMs_ - m.disturbedMs < t_.settleMs || layeredNear(layout_.floats[i].envelope))
            continue;
        for (const Clip* a = &c; a; a = a->parent())
            if (a == &f) return true;
    }
    return false;
}

} // namespace rt
