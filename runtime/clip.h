// Clip: a display node with a timeline of frames (numbered from 1), labels, drawn shapes and
// named child clips placed on frames by its class in the library.
//
// Timeline rules:
//  - A frame action runs each time the playhead enters its frame, also by a go-to; a go-to the
//    frame already shown changes nothing and runs nothing.
//  - On entering a frame, each layer's content is brought to that frame first: children whose
//    keyframe ends are removed (and destroyed), children placed afresh are created at their own
//    frame 1 (their frame-1 action runs then), and only then does this clip's frame action run.
//  - A playing clip advances one frame per timeline tick and loops from its last frame to
//    frame 1; nextFrame() on the last frame stays there.
//  - A child is kept across frames while the same layer keeps placing the same name and class
//    without a gap; its transform is rewritten only when its layer enters a new keyframe or
//    while a keyframe tween runs. Values set by code last until then.
#pragma once

#include "art.h"
#include "callback.h"
#include "clip_ref.h"
#include "events.h"
#include "geometry.h"
#include "library.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

class Stage;

struct TextField {
    std::string text;
    TextStyle style;
    Rect box;
};

class Clip;
template <class T> T* clipAs(Clip* c);

class Clip : public std::enable_shared_from_this<Clip> {
  public:
    Clip();
    virtual ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    // ---- identity ---------------------------------------------------------------------
    const std::string& name() const { return name_; }
    const ClipClass& clipClass() const { return *cls_; }
    Clip* parent() const { return parent_; }
    Stage* stage() const { return stage_; }
    /// In a live tree: not removed from its parent, not destroyed.
    bool alive() const { return alive_; }
    ClipRef ref() { return ClipRef(weak_from_this()); }

    // ---- timeline ---------------------------------------------------------------------
    int currentFrame() const { return frame_; }
    int totalFrames() const { return cls_->frameCount; }
    /// The label of the current frame or of the nearest labelled frame before it; "" if none.
    std::string currentLabel() const { return cls_->labelAt(frame_); }
    bool isPlaying() const { return playing_; }
    /// Unknown labels and frames out of 1..totalFrames are ignored (frames are clamped).
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view label);
    void gotoAndPlay(int frame);
    void gotoAndPlay(std::string_view label);
    void stop() { playing_ = false; }
    void play() { playing_ = true; }
    /// One frame forward and stop; on the last frame it stays there.
    void nextFrame();
    /// Bind code to a frame; replaces an earlier binding of that frame.
    void setFrameAction(int frame, Callback<void()> action);

    // ---- children ---------------------------------------------------------------------
    /// Direct child by run-time name, or nullptr.
    Clip* child(std::string_view name) const;
    template <class T> T* childAs(std::string_view name) const { return clipAs<T>(child(name)); }
    /// Child clips in z-order (bottom first).
    std::vector<Clip*> children() const;
    /// Display items (child clips and layers of drawn shapes) counted together, as z-order
    /// indices are.
    int numChildren() const { return static_cast<int>(items_.size()); }
    /// Index of a child clip in the z-order, or -1.
    int childIndex(const Clip* c) const;
    /// Move a child clip to a z-order index (clamped to 0..numChildren-1).
    void setChildIndex(Clip* c, int index);

    // ---- transform and look ---------------------------------------------------------------
    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return sx_; }
    double scaleY() const { return sy_; }
    double rotation() const { return rot_; } ///< degrees, clockwise
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y) { setX(x), setY(y); }
    void setScaleX(double v);
    void setScaleY(double v);
    void setScale(double v) { setScaleX(v), setScaleY(v); }
    void setRotation(double v);
    void setAlpha(double v);
    void setVisible(bool v);
    /// Visible itself and every ancestor visible, up to the stage's root.
    bool shownOnStage() const;
    Matrix localMatrix() const { return Matrix::fromTransform(x_, y_, sx_, sy_, rot_); }
    /// Local units -> stage units.
    Matrix stageMatrix() const;
    Point localToStage(Point p) const { return stageMatrix().apply(p); }
    Point stageToLocal(Point p) const { return stageMatrix().inverted().apply(p); }

    // ---- text -------------------------------------------------------------------------------
    /// A clip placed with a text field has one; others return nullptr. Read-only: setText()
    /// is how text changes, so that the change reaches the screen.
    const TextField* textField() const { return text_.get(); }
    void setText(const std::string& t);
    std::string text() const { return text_ ? text_->text : std::string(); }

    // ---- pointer ------------------------------------------------------------------------
    bool mouseEnabled() const { return mouseEnabled_; }
    bool mouseChildren() const { return mouseChildren_; }
    /// Whether the clip itself may be an event target.
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    /// Whether its descendants may; when false, hits on them target this clip instead.
    void setMouseChildren(bool v) { mouseChildren_ = v; }
    bool handCursor() const { return handCursor_; }
    void setHandCursor(bool v) { handCursor_ = v; }
    bool tabEnabled() const { return tabEnabled_; }
    void setTabEnabled(bool v) { tabEnabled_ = v; }

    /// Attach a handler under a key; attaching the same type and key again changes nothing.
    void on(EventType type, const std::string& key, Handler h);
    void off(EventType type, const std::string& key);
    bool hasHandler(EventType type, const std::string& key) const;
    bool hasHandlers(EventType type) const;

    /// Follow the pointer with the clip's origin locked to it, until stopDrag().
    void startDrag();
    void stopDrag();

    // ---- hit tests ------------------------------------------------------------------------
    /// Bounds of the clip's own shapes and its visible descendants, in stage units.
    Rect boundsOnStage() const;
    /// Bounds in the clip's own units (same content as boundsOnStage).
    Rect localBounds() const;
    /// Stage bounding boxes overlap.
    bool hitTestObject(const Clip& other) const;
    /// A stage point lies on a drawn shape of the clip or of a visible descendant.
    bool hitTestPoint(Point stagePoint) const;
    /// The drawn shapes of the two clips (and their visible descendants) overlap.
    bool shapesOverlap(const Clip& other) const;

    // ---- per-instance values -----------------------------------------------------------------
    /// Values game code attaches (num, id, ind, dx, dy, pid ...); 0 until set.
    double value(const std::string& key) const;
    void setValue(const std::string& key, double v) { values_[key] = v; }
    bool hasValue(const std::string& key) const { return values_.count(key) != 0; }

    /// Whether this clip is of the behaviour class whose key is `kind` (clipKind<T>()): a class
    /// that code asks for answers for its own key, then as its base does. The browser build has
    /// no run-time type information, so no dynamic_cast stands in for this.
    virtual bool isKind(const void* /*kind*/) const { return false; }

  protected:
    /// Runs once after the clip has its class and name, before its frame 1 is entered: the
    /// place for a behaviour class to bind its frame actions.
    virtual void construct() {}

  private:
    friend class Stage;
    friend class Compositor; ///< reads the draw states it keeps (compositor.h)
    friend class ClipFactory;
    friend struct ClipInternals;
    friend struct DrawWalk; ///< the backdrop's layout walks (clip_layout.cpp)

    struct Item {
        int layer = -1;                ///< layer index in the class
        const Keyframe* key = nullptr; ///< the keyframe that made this item
        std::shared_ptr<Clip> clip;    ///< set for an instance item; else shapes of `key`
    };

    /// What the stage last collected of this clip for drawing, and the changes pending since.
    /// Rects are in stage units: what the clip's own shapes and text, and its whole subtree,
    /// drew (empty while hidden). Serials count the stage's collections; times are stage ms.
    struct DrawState {
        enum : unsigned {
            Moved = 1,        ///< transform, alpha, visibility, z-order or new: subtree changed
            Redrawn = 2,      ///< own shapes or text changed
            Restructured = 4, ///< a child was added, removed or reordered
            Below = 8,        ///< this clip or a descendant has changes not yet collected
        };
        unsigned pending = Moved | Below;
        bool valid = false; ///< `shown` and `own` describe pixels that were collected
        Rect shown, own;
        Rect envelope; ///< union of `shown` while the subtree kept changing (compositor.h)
        std::uint64_t selfSerial = 0, subSerial = 0; ///< last collection that saw a change
        double selfMs = -1e300, selfPrevMs = -1e300, subMs = -1e300;
        double structMs = -1e300, structPrevMs = -1e300; ///< children came or went
    };

    void enterFrame(int frame, bool play);
    void syncLayers(int frame);
    /// Record a change for the next collection (DrawState flags) and flag the ancestors.
    void markChanged(unsigned what);
    /// A child leaves the tree: the pixels it last drew are damage.
    void childLeaving(Clip& child);
    void destroyTree();
    bool interactiveBelow() const;

    std::string name_;
    const ClipClass* cls_ = nullptr;
    std::shared_ptr<const ClipClass> clsHold_;
    Clip* parent_ = nullptr;
    Stage* stage_ = nullptr;
    bool alive_ = true;

    int frame_ = 0;                 ///< 0 before frame 1 has been entered
    std::int64_t noAdvanceAt_ = -1; ///< the frame step that must not advance this clip
    bool playing_ = true;
    std::map<int, Callback<void()>> actions_;

    std::vector<Item> items_;
    DrawState draw_;

    double x_ = 0, y_ = 0, sx_ = 1, sy_ = 1, rot_ = 0, alpha_ = 1;
    bool visible_ = true;
    std::unique_ptr<TextField> text_;

    bool mouseEnabled_ = true, mouseChildren_ = true, handCursor_ = false, tabEnabled_ = true;
    struct Listener {
        EventType type;
        std::string key;
        Handler fn;
    };
    std::vector<Listener> listeners_;
    std::unordered_map<std::string, double> values_;
};

/// The key of behaviour class T for Clip::isKind: the address of a variable of its own.
template <class T> const void* clipKind() {
    static const char key = 0;
    return &key;
}

/// `c` as a T when it is one (it answers for T's key), else nullptr.
template <class T> T* clipAs(Clip* c) {
    return c && c->isKind(clipKind<T>()) ? static_cast<T*>(c) : nullptr;
}

} // namespace rt
