// The browser's main loop: one frame function on requestAnimationFrame, the page's lifecycle,
// the network events and the back key.
#pragma once

#include "platform/web/canvas_painter.h"
#include "platform/web/web_host.h"
#include "runtime/callback.h"
#include "runtime/stage.h"

#include <emscripten/html5.h>

#include <optional>
#include <string>
#include <vector>

/// Each animation frame runs the same one step as the desktop loop: advance the stage by the
/// real time since the last frame, then draw what changed. A frame is asked for only when the
/// game has something to run: while a change is due within a frame (Stage::msToNextChange: a
/// timeline frame that changes the picture, a tween, a drag, a per-frame handler), the next
/// animation frame; else, with a change due later (a timer, a still timeline's next change),
/// an animation frame once a timeout of that delay ran out; else none until something wakes
/// the loop (wake(): input, a key, visibility, the network, a resize, a restored canvas, the
/// test hook), as the desktop loop sleeps in SDL_WaitEventTimeout. The screen canvas keeps its
/// pixels between frames, so a frame draws only the stage's damage (Stage::drawDamage) and a still
/// frame draws nothing and sends nothing to the page; whatever wipes the canvas (a new backing
/// size, a lost context, the page shown again) makes the next frame draw everything, and
/// forgets what the painter kept for the screen (caches()): the runtime then builds it again.
/// Lifecycle: Invoke once at start; Activate while the page is shown, Deactivate when it is
/// hidden or the page's upright-phone screen covers it (visibilitychange); NetworkChange when
/// navigator.onLine turns (online/offline events); Escape is the back key.
class WebLoop {
  public:
    /// Without `realTime` only play scripts move the stage's clock (the frames still draw).
    WebLoop(rt::Stage& stage, WebHost& host, const char* canvasSelector, bool realTime = true);
    WebLoop(const WebLoop&) = delete;
    WebLoop& operator=(const WebLoop&) = delete;

    /// Sends Invoke (and Activate when the page is visible), subscribes to the page's events
    /// and asks for the first animation frame.
    void start();
    /// Stops the loop for good (the game cannot go on): no frame runs after this one.
    void stop();
    /// `f` runs once, right after the first frame was drawn and shown to the page.
    void afterFirstFrame(rt::Callback<void()> f) { firstFrame_ = std::move(f); }
    /// `f(ms, woken)` runs before each step of the stage: `ms` is the time it will advance,
    /// `woken` whether something outside the stage's time (wake()) asked for this frame.
    void beforeStep(rt::Callback<void(double, bool)> f) { beforeStep_ = std::move(f); }
    /// `f(message)` runs when a step of the stage refuses the content (rt::ContentError: clips
    /// that multiply past the stage's most); the loop has stopped for good by then.
    void onContentFault(rt::Callback<void(const char*)> f) { contentFault_ = std::move(f); }
    /// Something may have changed outside the stage's own time (input, the page's events): the
    /// next animation frame runs a step, whatever the loop was sleeping for.
    void wake();
    /// The one step; `nowMs` is the animation frame's time stamp. False once the game quit.
    bool frame(double nowMs);
    /// The next frame advances no time: time that passed while a play script drove the stage
    /// on its own virtual clock is not played again.
    void resyncClock() {
        resync_ = true;
        wake();
    }
    /// Reads the network again and sends NetworkChange when the active state turned.
    void networkMaybeChanged();
    /// The test hook's frame: advances the stage by `ms` of virtual time, then draws as an
    /// animation frame does. Returns the screen's pixel rects drawn (none on a still frame).
    std::vector<rt::PixelRect> step(double ms);

    /// Longest real-time step one frame takes beyond the sleep the loop chose (ms). The
    /// browser stops animation frames while the page is hidden; that time, and any other
    /// stall, is not replayed.
    static constexpr double kMaxStepMs = 250;
    /// A change due sooner than this (a timeline's next frame at 30 fps) is met by animation
    /// frames; a later one by a timeout first.
    static constexpr double kAwakeBelowMs = 1000.0 / 30 + 1;

    /// Animation frames the browser called back since the start (the still room asks for
    /// none between its changes).
    int framesRun() const { return framesRun_; }

    // What the test hook reports.
    int framesDrawn() const { return framesDrawn_; }
    int backKeys() const { return backKeys_; } ///< Escape presses sent as the back key
    /// Mean milliseconds of drawing a frame (the stage's drawing and the canvas's replay).
    double meanDrawMs() const { return framesDrawn_ ? drawMsTotal_ / framesDrawn_ : 0; }
    bool active() const { return active_.value_or(false); }
    const std::vector<std::string>& lifecycleSent() const { return sent_; }
    int backingWidth() const { return backingW_; }
    int backingHeight() const { return backingH_; }
    /// What the screen's painter keeps (the backdrop, the memos, layers).
    CanvasCaches& caches() { return caches_; }

  private:
    static EM_BOOL onFrame(double nowMs, void* self);
    static void onTimeout(void* self);
    /// After a frame: asks for the next animation frame now, after the next timer's delay,
    /// or not at all.
    void schedule();
    void requestFrame();
    static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    /// Advances by `ms`, then draws the damage; false once the game quit.
    bool advanceAndDraw(double ms);
    void send(rt::EventType type, const char* name);
    void setActive(bool active);
    void draw();

    rt::Stage& stage_;
    WebHost& host_;
    const char* canvas_;
    const bool realTime_;
    double last_ = 0;
    bool resync_ = true;
    bool frameAsked_ = false; ///< an animation frame is requested and has not run
    long timeout_ = 0;        ///< the pending timeout's id, 0 for none
    double plannedSleep_ = 0; ///< ms the loop chose to sleep before the next frame
    bool sleptOut_ = false;   ///< the timeout of that sleep ran out (real time slept it whole)
    int framesRun_ = 0;
    bool ended_ = false;
    std::optional<bool> active_;
    bool online_ = true;
    std::optional<bool> pointerShown_;
    int framesDrawn_ = 0;
    int backKeys_ = 0;
    double drawMsTotal_ = 0;
    int backingW_ = 0, backingH_ = 0;
    rt::Callback<void()> firstFrame_;
    rt::Callback<void(double, bool)> beforeStep_;
    rt::Callback<void(const char*)> contentFault_;
    bool woken_ = false;               ///< wake() was called since the last step
    std::vector<rt::PixelRect> drawn_; ///< the screen's pixel rects the latest frame drew
    std::vector<std::string> sent_;    ///< lifecycle events sent, oldest first (the latest 100)
    CanvasCaches caches_{int(CanvasPainter::Target::Screen)};
};

/// Draws the whole stage on an off-page target of width x height pixels (cleared first); the
/// stage keeps its damage, so the screen's next frame is not changed by it. The stage's kept
/// pictures are the screen's: with the screen's `caches` (Build for a target of its size,
/// Forget for another) whatever the runtime makes or drops of them while drawing here is made
/// or dropped for the screen, and the picture here is still drawn whole.
void drawStageOn(rt::Stage& stage, CanvasPainter::Target target, int width, int height,
                 CanvasCaches* caches = nullptr,
                 CanvasPainter::Kept kept = CanvasPainter::Kept::Forget);
