// The stage: owns the root clip, the clock and the pointer; its compositor draws the display
// tree (compositor.h), and the stage's drawing calls hand it the root and the time.
//
// Order inside one tick, advance(ms):
//   1. queued input: pointer presses, moves and releases, keys and lifecycle events, in arrival
//      order (a dragged clip follows each move);
//   2. due timers, earliest first;
//   3. tweens advance, then their completions run;
//   4. timeline frames: for each 1/30 s boundary crossed, every clip that was playing at the
//      start of that frame step advances one frame (display order, parents before children),
//      then the stage's EnterFrame handlers run;
//   5. deferred destruction of removed clips.
// A tick that crosses frame boundaries runs steps 2 to 4 once per boundary, as ticks that each
// end on a boundary would: the timers due by a boundary, then the tweens up to it, then that
// frame; then steps 2 and 3 for the rest of the tick. Every frame is stepped however long the
// tick, as long as the frames up to the last kMaxFramesPerTick change nothing (the loop slept
// for msToNextChange()); when more than that would change things, the oldest are dropped.
// Drawing is separate. Between ticks a platform takes the damage (the stage rects whose pixels
// changed since it last drew) and draws only those, each with render(painter, rect), onto the
// pixels it kept; a still frame has no damage and draws nothing.
// Anything added during a step starts on a later step; anything removed never fires again.
#pragma once

#include "callback.h"
#include "clip.h"
#include "compositor.h"
#include "damage.h"
#include "events.h"
#include "host.h"
#include "library.h"
#include "painter.h"
#include "scheduler.h"
#include "tween.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace rt {

/// Makes the C++ object for a clip class: behaviour classes register here by class name;
/// classes without one get a plain Clip.
class ClipFactory {
  public:
    template <class T> void add(const std::string& className) {
        makers_[className] = [] { return std::make_shared<T>(); };
    }
    /// A maker of one's own, for a behaviour class built with arguments.
    void addMaker(const std::string& className, Callback<std::shared_ptr<Clip>()> make) {
        makers_[className] = std::move(make);
    }
    bool has(const std::string& className) const { return makers_.count(className) != 0; }
    std::shared_ptr<Clip> make(const std::string& className) const;
    const std::map<std::string, Callback<std::shared_ptr<Clip>()>>& all() const { return makers_; }

  private:
    std::map<std::string, Callback<std::shared_ptr<Clip>()>> makers_;
};

class Stage {
  public:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 640;
    static constexpr int kFps = 30; ///< timeline frames per second
    static constexpr int kMaxFramesPerTick = 4;
    /// Clips alive at once, at most: instantiate() refuses the next (ContentError), so content
    /// whose placements multiply (a class placing ten of a class placing ten ...) ends with a
    /// message, not with all the memory.
    static constexpr std::int64_t kMaxClips = 100000;

    Stage(const Library& lib, const ClipFactory& factory, Host& host);
    ~Stage();

    /// Build the root from a class and enter its frame 1. Replaces any previous root.
    Clip* setRoot(const std::string& className);
    Clip* root() const { return root_.get(); }
    /// The root as behaviour class T (clipAs: T answers Clip::isKind), or nullptr.
    template <class T> T* rootAs() const { return clipAs<T>(root_.get()); }

    const Library& library() const { return lib_; }
    Host& host() { return host_; }
    Scheduler& scheduler() { return scheduler_; }
    Tweener& tweens() { return tweens_; }

    /// Create an instance of a class outside the tree (its frame 1 is entered once it is
    /// added); used by the timeline and by tools such as the gallery. Throws ContentError when
    /// the class is unknown or kMaxClips are alive.
    std::shared_ptr<Clip> instantiate(const std::string& className, const std::string& name);
    /// Clips made by instantiate() and not yet destroyed.
    std::int64_t liveClips() const { return liveClips_; }

    // ---- input (queued; handled at the start of the next tick) ---------------------------
    void pointerDown(Point stagePos);
    void pointerMove(Point stagePos);
    void pointerUp(Point stagePos);
    void keyDown(int keyCode);
    void lifecycle(EventType type); ///< Activate, Deactivate, NetworkChange, Invoke
    /// Handle everything queued now, without advancing time (tick step 1 alone).
    void flushInput();

    Point pointer() const { return pointer_; }
    bool pointerIsDown() const { return pointerDown_; }

    /// Stage-level handlers (above the root: the input lock does not reach them).
    void on(EventType type, const std::string& key, Handler h);
    void off(EventType type, const std::string& key);
    bool hasHandler(EventType type, const std::string& key) const;

    void showSystemPointer(bool shown);
    bool systemPointerShown() const { return systemPointerShown_; }
    /// The cursor the pointer's position asks for (hand over an armed, hand-cursor clip).
    Cursor cursorAtPointer() const;

    // ---- time ---------------------------------------------------------------------------
    void advance(double ms);
    double now() const { return nowMs_; }
    /// Milliseconds until the next timeline frame boundary.
    double msToNextFrame() const;
    /// Milliseconds until anything can next change without input, which is how long a loop
    /// may sleep (input wakes it): 0 while input waits; the next frame boundary while a tween
    /// runs, a clip is dragged or an EnterFrame handler listens; else the earlier of the next
    /// timer and the boundary of the first frame step that may change a playing timeline's
    /// clip (ClipInternals::stepsToChange). Infinite when nothing will change on its own.
    /// Advancing by that much steps through every frame up to it, changing nothing on the way.
    double msToNextChange() const;

    // ---- drawing ------------------------------------------------------------------------
    /// What changed on screen since the last takeDamage() or full render(), and forget it:
    /// empty when nothing did. A clip's change of transform, alpha, visibility, z-order, frame
    /// content or text gives the stage rects it covered and covers; a new or removed clip
    /// its rect. Everything after setRoot() or markDirty().
    Damage takeDamage() { return compositor_.takeDamage(root_.get(), nowMs_); }
    /// Whether takeDamage() would give anything.
    bool needsRedraw() { return compositor_.needsRedraw(root_.get(), nowMs_); }
    /// The next damage is everything (the platform lost its pixels).
    void markDirty() { compositor_.markDirty(); }
    /// Draws the whole tree, directly; clears the damage. The target is not cleared first.
    void render(Painter& p) { compositor_.render(root_.get(), nowMs_, p); }
    /// Draws the stage's black and every item that meets `clip` (stage units; whole device
    /// pixels, see toStage), clipped to it, onto what the painter kept: the pixels outside
    /// `clip` are not touched and those inside come out as render(p) over black makes them.
    /// Keeps the damage for takeDamage(). With a painter that keeps caches, the still part of
    /// the picture comes from the backdrop cache, and a moving clip from its layer, which is
    /// only close to its direct picture (approximateRects(); runtime/compositor.h).
    void render(Painter& p, const Rect& clip) { compositor_.render(root_.get(), nowMs_, p, clip); }
    /// A platform's frame, when it keeps its pixels between frames: takes the damage and draws
    /// each rect of it, rounded out to whole device pixels (stage units scaled by sx, sy onto a
    /// target of w x h pixels). Returns the pixel rects drawn; none on a still frame.
    std::vector<PixelRect> drawDamage(Painter& p, double sx, double sy, int w, int h) {
        return compositor_.drawDamage(root_.get(), nowMs_, p, sx, sy, w, h);
    }
    /// Stage rects where the picture drawn last came from the layers of moving clips,
    /// composited under a transform they were not drawn for: there it is within a filter's
    /// blur of render(p); elsewhere it is the same to the bit. They are drawn directly at the
    /// first frame their clips neither move nor float over the backdrop.
    std::vector<Rect> approximateRects() const { return compositor_.approximateRects(); }
    /// The clips the player can reach with one tap (a room's close-ups), replacing those named
    /// before: the pictures of their layers are kept for their next showing, within a bound
    /// (Compositor::prepare).
    void prepareAhead(std::vector<ClipRef> clips) { compositor_.prepare(std::move(clips)); }

    /// Topmost clip that would receive a press at this point (honours the pointer switches),
    /// or nullptr for the bare stage.
    Clip* hitTarget(Point stagePos) const;

    /// Exact-fit scaling: window pixels -> stage units, each axis on its own.
    static Point windowToStage(Point win, double winW, double winH) {
        return {win.x * kWidth / winW, win.y * kHeight / winH};
    }

  private:
    friend class Clip;
    struct QueuedInput {
        EventType type;
        Point pos;
        int key;
        bool down, up, move;
    };
    void handleInput(const QueuedInput& in);
    void dispatchPointer(EventType type, Clip* target, Point pos);
    void dispatchStage(EventType type, Point pos, int key, Clip* target);
    void stepFrame();
    /// Moves the clock to `to` (no earlier than now): the timers due by then, then the tweens.
    void passTime(double to);
    bool enterFrameHeard() const;
    /// How many frame steps from the next one on are known to change nothing (kNeverChanges
    /// of ClipInternals: all of them).
    std::int64_t stillSteps() const;
    void retire(std::shared_ptr<Clip> c);
    /// A rect changed on screen because of `source` (a child that left the tree).
    void addDamage(const Rect& r, const Clip& source) { compositor_.addDamage(r, source, nowMs_); }
    void followDrag();

    const Library& lib_;
    const ClipFactory& factory_;
    Host& host_;
    Scheduler scheduler_;
    Tweener tweens_;
    std::shared_ptr<Clip> root_;

    std::deque<QueuedInput> queue_;
    Point pointer_;
    bool pointerDown_ = false;
    ClipRef pressTarget_;
    ClipRef dragged_;
    bool systemPointerShown_ = true;

    struct Listener {
        EventType type;
        std::string key;
        Handler fn;
    };
    std::vector<Listener> listeners_;

    double nowMs_ = 0;
    std::int64_t framesRun_ = 0;
    bool inFrameStep_ = false;
    std::int64_t liveClips_ = 0;

    Compositor compositor_;
    int dispatchDepth_ = 0;
    std::vector<std::shared_ptr<Clip>> graveyard_;
};

} // namespace rt
