// Mouse and touch on the page's canvas, as the stage's one pointer.
#pragma once

#include "runtime/callback.h"
#include "runtime/stage.h"

#include <emscripten/html5.h>

#include <optional>

/// Positions are fitted exactly to the stage over the canvas's CSS box, each axis on its own.
/// A touch is the pointer: the first finger down is followed until it lifts, other fingers are
/// ignored, and the page neither scrolls, zooms nor selects (every touch event but the
/// touchcancel, which cannot be, is default-prevented). The mouse events a browser makes up after a
/// touch are ignored, and so is every mouse event while a finger is down. A cancelled touch
/// releases the pointer far off the stage, where it clicks nothing.
class WebInput {
  public:
    explicit WebInput(rt::Stage& stage) : stage_(stage) {}
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    /// Registers the callbacks: touch and mouse-down on the canvas (a CSS selector), mouse
    /// moves and releases on the window, so that a drag that leaves the canvas still ends.
    void attach(const char* canvasSelector);
    /// Called after every mouse or touch event handed over, so that a sleeping loop runs the
    /// frame that delivers it.
    void onInput(rt::Callback<void()> wake) { wake_ = std::move(wake); }

    int presses() const { return presses_; }   ///< pointer presses handed to the stage
    int releases() const { return releases_; } ///< pointer releases handed to the stage

    /// How long after a touch the mouse is not believed (ms, event time stamps).
    static constexpr double kTouchShadowMs = 1000;
    /// Where a cancelled touch lets go (stage units): far beyond anything drawn or parked.
    static constexpr double kCancelAt = -1.0e6;

  private:
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self);
    EM_BOOL mouse(int type, const EmscriptenMouseEvent& e);
    EM_BOOL touch(int type, const EmscriptenTouchEvent& e);
    rt::Point toStage(double clientX, double clientY) const;
    void down(rt::Point p);
    void up(rt::Point p);

    rt::Stage& stage_;
    const char* canvas_ = "#canvas";
    std::optional<long> finger_; ///< the touch that is the pointer
    bool mouseDown_ = false;
    double lastTouchMs_ = -1e300;
    int presses_ = 0;
    int releases_ = 0;
    rt::Callback<void()> wake_;
};
