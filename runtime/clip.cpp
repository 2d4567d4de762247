/*
 * Moves a clip's playhead and keeps its display list in step with the frame shown. Go-tos and
 * nextFrame() lead to enterFrame, which has syncLayers keep, replace or remove the item of each
 * layer and then runs the action bound to the frame. Actions and new children run game code that
 * may move or destroy the clip being worked on, so its state is checked again after them. Changes
 * of look and structure are left as flags by markChanged for the stage's next collection.
 */
#include "clip.h"

#include "clip_internals.h"
#include "sound_cue.h"
#include "stage.h"

#include <algorithm>
#include <atomic>

namespace rt {

namespace {
// Counts the frame entries refused because the clip was already destroyed.
std::atomic<std::uint64_t> g_deadClipCalls{0};
}

std::uint64_t ClipInternals::deadClipCalls() {
    return g_deadClipCalls.load();
}
ClipInternals::LookupWatch ClipInternals::lookupWatch = nullptr;

// A destroyed clip's object can outlive its place in the tree while a shared_ptr holds it, so
// locking alone is not enough. The plain pointer returned does not keep the clip in existence.
Clip* ClipRef::get() const {
    auto s = w_.lock();
    return s && s->alive() ? s.get() : nullptr;
}

Clip::Clip() = default;
Clip::~Clip() = default;

// Ancestors of a clip with pending changes carry Below up to the root; flagging stops at the
// first ancestor that already has it (its own ancestors have it too).
void Clip::markChanged(unsigned what) {
    // The clip takes Below itself as well, so a later change under it stops climbing here.
    draw_.pending |= what | DrawState::Below;
    for (Clip* p = parent_; p && !(p->draw_.pending & DrawState::Below); p = p->parent_)
        p->draw_.pending |= DrawState::Below;
}

void Clip::childLeaving(Clip& child) {
    // A child that was never collected has drawn no pixels, so it leaves no damage.
    if (stage_ && child.draw_.valid) stage_->addDamage(child.draw_.shown, *this);
    markChanged(DrawState::Restructured);
}

// ---- timeline ---------------------------------------------------------------------------

void Clip::gotoAndStop(int frame) {
    enterFrame(frame, false);
}
void Clip::gotoAndPlay(int frame) {
    enterFrame(frame, true);
}

void Clip::gotoAndStop(std::string_view label) {
    int f = cls_->frameOf(std::string(label));
    // Zero or less stands for an unknown label; playhead and playing state then stay as they are.
    if (f > 0) enterFrame(f, false);
}

void Clip::gotoAndPlay(std::string_view label) {
    int f = cls_->frameOf(std::string(label));
    if (f > 0) enterFrame(f, true);
}

void Clip::nextFrame() {
    if (frame_ < totalFrames())
        enterFrame(frame_ + 1, false);
    else
        playing_ = false;
}

void Clip::setFrameAction(int frame, Callback<void()> action) {
    actions_[frame] = std::move(action);
}

void Clip::enterFrame(int frame, bool play) {
    if (!alive_) { // a destroyed clip never runs code again, nor grows children
        ++g_deadClipCalls;
        return;
    }
    // With 10 frames, 0 becomes 1 and 14 becomes 10.
    frame = std::clamp(frame, 1, totalFrames());
    // Set before the early return, so a go-to the frame already shown still starts or stops
    // playback.
    playing_ = play;
    if (frame == frame_) return;
    const bool creation = frame_ == 0;
    frame_ = frame;
    // A frame entered between two steps is shown for the next step in full; one entered
    // during a step (by advancing, creation or an action) advances again on the next step.
    if (stage_) noAdvanceAt_ = stage_->inFrameStep_ ? stage_->framesRun_ : stage_->framesRun_ + 1;
    syncLayers(frame); // damage comes from the layers whose content changes, not the frame
    // A child's frame-1 action may have sent this clip elsewhere; then this frame's action
    // no longer applies.
    if (frame_ != frame || !alive_) return;
    auto it = actions_.find(frame);
    if (it == actions_.end()) return;
    auto action = it->second; // the action may rebind or replace itself
    // Lives until the function returns, so it covers the whole action; it is told whether this is
    // the clip's first frame.
    sound::QuietCreation quiet(creation);
    action();
}

namespace {

// A missing keyframe or one without an instance matches nothing, so an empty or shapes-only
// keyframe breaks a child's continuity.
bool samePlacement(const Keyframe* a, const Keyframe* b) {
    return a && b && a->instance && b->instance && a->instance->name == b->instance->name &&
           a->instance->className == b->instance->className;
}

/// A child survives a move between two keyframes of its layer when every keyframe from one
/// to the other places the same name and class (no gap, no other instance in between).
bool continuous(const Layer& layer, const Keyframe* from, const Keyframe* to) {
    if (from == to) return true;
    if (!samePlacement(from, to)) return false;
    // A go-to may run backwards, so the two are put in frame order. With A, B, A placed at frames
    // 1, 5 and 9, going from 1 to 9 is not continuous, because frame 5 places B.
    const Keyframe* lo = from->frame < to->frame ? from : to;
    const Keyframe* hi = from->frame < to->frame ? to : from;
    for (const auto& k : layer.keys)
        if (k.frame > lo->frame && k.frame < hi->frame && !samePlacement(lo, &k)) return false;
    return true;
}

// The setters ignore an equal value, so rewriting an unchanged placement causes no redraw.
void applyPlacement(Clip& c, const Placement& p) {
    c.setPosition(p.x, p.y);
    c.setScaleX(p.scaleX);
    c.setScaleY(p.scaleY);
    c.setRotation(p.rotation);
    c.setAlpha(p.alpha);
    c.setVisible(p.visible);
}

// Takes the first later keyframe found, which is the nearest only while the keys are in ascending
// frame order.
const Keyframe* nextKey(const Layer& layer, const Keyframe* k) {
    for (const auto& n : layer.keys)
        if (n.frame > k->frame) return &n;
    return nullptr;
}

/// Inside a tweened keyframe, the instance's transform and alpha at `frame`.
void applyKeyTween(Clip& c, const Layer& layer, const Keyframe& key, int frame) {
    if (!key.tween) return;
    const Keyframe* n = nextKey(layer, &key);
    // With no following keyframe, or one placing another child, there is nothing to blend towards
    // and the placement holds.
    if (!n || !samePlacement(&key, n)) return;
    // Between keyframes at 10 and 20, frame 15 gives 0.5 before easing. The divisor is above zero
    // because the next key is strictly later. Visibility is not blended.
    double e = applyEase(*key.tween, double(frame - key.frame) / double(n->frame - key.frame));
    const Placement &a = *key.instance, &b = *n->instance;
    auto mix = [e](double u, double v) { return u + (v - u) * e; };
    c.setPosition(mix(a.x, b.x), mix(a.y, b.y));
    c.setScaleX(mix(a.scaleX, b.scaleX));
    c.setScaleY(mix(a.scaleY, b.scaleY));
    c.setRotation(mix(a.rotation, b.rotation));
    c.setAlpha(mix(a.alpha, b.alpha));
}

} // namespace

// Brings every layer to `frame`. A layer owns at most one item: it is kept if the same child or
// the same shapes go on, else taken out or replaced. New children are only collected in the loop
// and started after it.
void Clip::syncLayers(int frame) {
    const auto& layers = cls_->layers;
    std::vector<std::shared_ptr<Clip>> created;
    for (int li = 0; li < static_cast<int>(layers.size()); ++li) {
        const Layer& layer = layers[li];
        const Keyframe* key = layer.at(frame);
        // Only landing on the keyframe's own frame cues its sound: for a keyframe at 5, a go-to
        // frame 7 is silent.
        if (key && key->frame == frame && !key->sound.empty() && stage_)
            sound::cue(stage_->host(), key->sound);

        // Found by layer number, not position, since setChildIndex may have reordered the items.
        auto old = std::find_if(items_.begin(), items_.end(),
                                [li](const Item& it) { return it.layer == li; });
        bool hasOld = old != items_.end();
        bool empty = !key || (key->shapes.empty() && !key->instance);

        if (hasOld && old->clip && key && key->instance && continuous(layer, old->key, key)) {
            // The same child goes on: rewrite its transform only on a new keyframe.
            if (old->key != key) applyPlacement(*old->clip, *key->instance);
            old->key = key;
            // Runs on each frame entered within a tweened keyframe, so it overwrites a transform
            // that code has set.
            applyKeyTween(*old->clip, layer, *key, frame);
            continue;
        }
        if (hasOld && old->key == key && !old->clip) continue; // same shapes

        if (hasOld) {
            if (old->clip)
                childLeaving(*old->clip);
            else
                markChanged(DrawState::Redrawn);
            // With a stage the old child is handed over to it; without one it is destroyed on the
            // spot.
            if (old->clip && stage_)
                stage_->retire(old->clip);
            else if (old->clip)
                old->clip->destroyTree();
            if (empty) {
                items_.erase(old);
                continue;
            }
        }
        if (empty) continue;

        Item item;
        item.layer = li;
        item.key = key;
        if (key->instance) {
            const Placement& p = *key->instance;
            item.clip = stage_->instantiate(p.className, p.name);
            // Linked before the setters below run, since markChanged climbs through the parent.
            item.clip->parent_ = this;
            item.clip->markChanged(DrawState::Moved); // new: all of it is damage
            markChanged(DrawState::Restructured);
            applyPlacement(*item.clip, p);
            applyKeyTween(*item.clip, layer, *key, frame); // entered mid-tween by a go-to
            if (p.text) {
                item.clip->text_ = std::make_unique<TextField>();
                item.clip->text_->text = p.text->text;
                item.clip->text_->style = p.text->style;
                item.clip->text_->box = p.text->box;
            }
            created.push_back(item.clip);
        } else {
            markChanged(DrawState::Redrawn);
        }
        // A replacement takes over the old item's z-order slot, even one that code had moved.
        if (hasOld) {
            *old = std::move(item);
        } else {
            // Goes in before the first item of a higher layer: among layers 0, 2 and 5, layer 3
            // lands just before 5.
            auto pos = std::find_if(items_.begin(), items_.end(),
                                    [li](const Item& it) { return it.layer > li; });
            items_.insert(pos, std::move(item));
        }
    }
    // New children start only now that the whole display list of this frame stands, in
    // z-order; one of them may change this clip's frame, removing the others first.
    for (auto& c : created) {
        // A sibling started earlier may have removed this child or destroyed the whole parent;
        // `created` still holds the object, so the test can be made.
        if (!c->alive_ || c->parent_ != this) continue;
        // Has to precede frame 1, because it binds the actions that frame may run.
        c->construct();
        if (c->alive_) c->enterFrame(1, true);
    }
}

// The flag falls first, so a second call does nothing and the live count drops once per clip.
// Items stay in the list; the objects go when their last holder does.
void Clip::destroyTree() {
    if (!alive_) return;
    alive_ = false;
    if (stage_) --stage_->liveClips_;
    listeners_.clear();
    for (auto& it : items_)
        if (it.clip) it.clip->destroyTree();
}

// ---- children ---------------------------------------------------------------------------

Clip* Clip::child(std::string_view name) const {
    Clip* found = nullptr;
    // When names repeat, the bottom-most child wins.
    for (const auto& it : items_)
        if (it.clip && it.clip->name_ == name) {
            found = it.clip.get();
            break;
        }
    // Lookups are reported only while the stage is dispatching, and misses are reported too.
    if (ClipInternals::lookupWatch && stage_ && stage_->dispatchDepth_ > 0)
        ClipInternals::lookupWatch(*this, name, found != nullptr);
    return found;
}

std::vector<Clip*> Clip::children() const {
    std::vector<Clip*> out;
    for (const auto& it : items_)
        if (it.clip) out.push_back(it.clip.get());
    return out;
}

int Clip::childIndex(const Clip* c) const {
    // Drawn shapes take up indices as well, so this is not a position in children().
    for (int i = 0; i < numChildren(); ++i)
        if (items_[i].clip.get() == c) return i;
    return -1;
}

void Clip::setChildIndex(Clip* c, int index) {
    int from = childIndex(c);
    if (from < 0) return;
    index = std::clamp(index, 0, numChildren() - 1);
    if (index == from) return;
    Item moved = std::move(items_[from]);
    items_.erase(items_.begin() + from);
    // The index counts positions after the removal: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D.
    items_.insert(items_.begin() + index, std::move(moved));
    c->markChanged(DrawState::Moved);
    markChanged(DrawState::Restructured);
}

// ---- transform and look -------------------------------------------------------------------

#define TV_SETTER(fn, field)                                                                       \
    void Clip::fn(double v) {                                                                      \
        if (field == v) return;                                                                    \
        field = v;                                                                                 \
        markChanged(DrawState::Moved);                                                             \
    }
TV_SETTER(setX, x_)
TV_SETTER(setY, y_)
TV_SETTER(setScaleX, sx_)
TV_SETTER(setScaleY, sy_)
TV_SETTER(setRotation, rot_)
#undef TV_SETTER

void Clip::setAlpha(double v) {
    // Clamped before the comparison, so setting 1.5 on an opaque clip marks no change.
    v = std::clamp(v, 0.0, 1.0);
    if (alpha_ == v) return;
    alpha_ = v;
    markChanged(DrawState::Moved);
}

void Clip::setVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    markChanged(DrawState::Moved);
}

bool Clip::shownOnStage() const {
    if (!alive_ || !stage_) return false;
    const Clip* c = this;
    for (; c; c = c->parent_) {
        if (!c->visible_) return false;
        if (c == stage_->root()) return true;
    }
    // The chain ended without meeting the root, so the clip hangs in no shown tree.
    return false;
}

Matrix Clip::stageMatrix() const {
    Matrix m = localMatrix();
    // Each ancestor multiplies from the left, so the innermost transform applies first: a child at
    // x 10 in a parent at x 100 with scale 2 has its origin at 120.
    for (const Clip* p = parent_; p; p = p->parent_)
        m = p->localMatrix() * m;
    return m;
}

void Clip::setText(const std::string& t) {
    // A clip placed without text gets a field with the default style and an empty box.
    if (!text_) text_ = std::make_unique<TextField>();
    if (text_->text == t) return;
    text_->text = t;
    markChanged(DrawState::Redrawn);
}

// ---- handlers -----------------------------------------------------------------------------

void Clip::on(EventType type, const std::string& key, Handler h) {
    // The first handler under a key stays; to replace it, call off() before on().
    if (hasHandler(type, key)) return;
    listeners_.push_back({type, key, std::move(h)});
}

void Clip::off(EventType type, const std::string& key) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.type == type && l.key == key; });
}

bool Clip::hasHandler(EventType type, const std::string& key) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Listener& l) { return l.type == type && l.key == key; });
}

bool Clip::hasHandlers(EventType type) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Listener& l) { return l.type == type; });
}

void Clip::startDrag() {
    // The stage keeps one dragged clip, so this displaces an earlier one; it is set before
    // followDrag() is called.
    if (stage_) stage_->dragged_ = ref(), stage_->followDrag();
}

void Clip::stopDrag() {
    // Another clip's drag goes on undisturbed.
    if (stage_ && stage_->dragged_.get() == this) stage_->dragged_ = ClipRef();
}

double Clip::value(const std::string& key) const {
    // Looked up without inserting, so reading an unset key leaves hasValue() false.
    auto it = values_.find(key);
    return it == values_.end() ? 0.0 : it->second;
}

} // namespace rt
