#include "platform/web/web_loop.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>
#include <limits>

// Gives the canvas a backing store of its CSS size times devicePixelRatio (each axis at most
// 4096 pixels). Writes the backing size to out[0..1]; 1 when the canvas lost its pixels since
// the last call (its size changed, or the browser threw its context away and gave it back).
// clang-format off
EM_JS(int, tv_js_fit_canvas, (const char* selector, int* out), {
    var c = document.querySelector(UTF8ToString(selector));
    var r = c.getBoundingClientRect();
    var dpr = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.min(4096, Math.round(r.width * dpr)));
    var h = Math.max(1, Math.min(4096, Math.round(r.height * dpr)));
    var changed = c.width !== w || c.height !== h;
    if (changed) {
        c.width = w;
        c.height = h;
    }
    HEAP32[out >> 2] = w;
    HEAP32[(out >> 2) + 1] = h;
    var wiped = TollivarPage.takeScreenWiped();
    return changed || wiped ? 1 : 0;
});
// clang-format on

// The online and offline events call back into the loop (a C function and its argument).
// clang-format off
EM_JS(void, tv_js_listen_network, (void* callback, void* self), {
    var call = function() { wasmTable.get(callback)(self); };
    window.addEventListener('online', call);
    window.addEventListener('offline', call);
});
// clang-format on

// What changes the picture from outside the game wakes the loop: a new window size (also a
// turned phone or a new zoom) and a restored canvas context.
// clang-format off
EM_JS(void, tv_js_listen_wakes, (const char* selector, void* callback, void* self), {
    var call = function() { wasmTable.get(callback)(self); };
    window.addEventListener('resize', call);
    document.querySelector(UTF8ToString(selector)).addEventListener('contextrestored', call);
});
// clang-format on

// clang-format off
// The page's upright-phone screen hides the game as hiding the page does; the page announces
// each change of it as a visibilitychange (web/page.js).
EM_JS(int, tv_js_page_hidden, (), { return document.hidden || TollivarPage.covered() ? 1 : 0; });
EM_JS(void, tv_js_first_frame, (), { TollivarPage.firstFrame(); });
EM_JS(void, tv_js_ended, (), { TollivarPage.ended(); });
// clang-format on

WebLoop::WebLoop(rt::Stage& stage, WebHost& host, const char* canvasSelector, bool realTime)
    : stage_(stage), host_(host), canvas_(canvasSelector), realTime_(realTime) {}

void WebLoop::start() {
    online_ = host_.online();
    send(rt::EventType::Invoke, "invoke");
    setActive(!tv_js_page_hidden());
    emscripten_set_visibilitychange_callback(this, true, &WebLoop::onVisibility);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebLoop::onKey);
    void (*changed)(void*) = [](void* self) { static_cast<WebLoop*>(self)->networkMaybeChanged(); };
    tv_js_listen_network(reinterpret_cast<void*>(changed), this);
    void (*woken)(void*) = [](void* self) { static_cast<WebLoop*>(self)->wake(); };
    tv_js_listen_wakes(canvas_, reinterpret_cast<void*>(woken), this);
    requestFrame();
}

EM_BOOL WebLoop::onFrame(double nowMs, void* self) {
    auto* loop = static_cast<WebLoop*>(self);
    loop->frameAsked_ = false;
    ++loop->framesRun_;
    if (loop->frame(nowMs)) loop->schedule();
    return EM_FALSE;
}

void WebLoop::onTimeout(void* self) {
    auto* loop = static_cast<WebLoop*>(self);
    loop->timeout_ = 0;
    loop->sleptOut_ = true;
    loop->requestFrame();
}

void WebLoop::requestFrame() {
    if (ended_ || frameAsked_) return;
    frameAsked_ = true;
    emscripten_request_animation_frame(&WebLoop::onFrame, this);
}

void WebLoop::stop() {
    ended_ = true;
    if (timeout_) emscripten_clear_timeout(timeout_);
    timeout_ = 0;
}

// Woken early, the frame still plays the real time since the last one: the sleep was planned.
void WebLoop::wake() {
    woken_ = true;
    if (timeout_) emscripten_clear_timeout(timeout_);
    timeout_ = 0;
    requestFrame();
}

// Only real time moves the stage by itself: on the scripts' clock the loop sleeps until woken.
void WebLoop::schedule() {
    plannedSleep_ = 0;
    if (ended_ || frameAsked_ || timeout_ || !realTime_) return;
    // Nothing can change before msToNextChange() without input: sleep that long (a playing
    // timeline that holds still, as a pickup's glint between shows, sleeps too).
    const double quiet = stage_.msToNextChange();
    if (quiet < kAwakeBelowMs) {
        requestFrame();
        return;
    }
    if (std::isinf(quiet)) {
        plannedSleep_ = std::numeric_limits<double>::infinity();
        return;
    }
    // The timeout runs out when the change is due; the animation frame after it plays it.
    plannedSleep_ = quiet;
    timeout_ = emscripten_set_timeout(&WebLoop::onTimeout, plannedSleep_, this);
}

// Beyond the planned sleep (any length for a sleep until woken), at most kMaxStepMs is played.
// A sleep whose timeout ran out is played whole: the animation frame after the timeout may be
// stamped with its display frame's start, before the timeout ran out, and would otherwise wake
// the stage just short of the change it slept for (a second animation frame for each change).
// The clock then runs ahead of the time stamps by that much, and the next steps wait for them.
bool WebLoop::frame(double nowMs) {
    if (ended_) return false;
    double step = 0;
    if (resync_ || !realTime_) {
        last_ = nowMs;
    } else {
        step = std::clamp(nowMs - last_, 0.0, plannedSleep_ + kMaxStepMs);
        if (sleptOut_) step = std::max(step, plannedSleep_);
        last_ = std::max(nowMs, last_ + step);
    }
    resync_ = false;
    sleptOut_ = false;
    return advanceAndDraw(step);
}

std::vector<rt::PixelRect> WebLoop::step(double ms) {
    if (ended_) return {};
    advanceAndDraw(ms);
    wake();
    return drawn_;
}

bool WebLoop::advanceAndDraw(double ms) {
    drawn_.clear();
    const bool woken = woken_;
    woken_ = false;
    if (beforeStep_) beforeStep_(ms, woken);
    if (ended_) return false;
    try {
        stage_.advance(ms);
    } catch (const rt::ContentError& e) {
        ended_ = true;
        if (contentFault_) contentFault_(e.what());
        return false;
    }
    if (host_.quitRequested()) {
        ended_ = true;
        tv_js_ended();
        return false;
    }
    int size[2] = {0, 0};
    if (tv_js_fit_canvas(canvas_, size)) {
        // Whatever was kept is gone with the pixels, or no longer fits the target.
        caches_.forget();
        stage_.markDirty();
    }
    backingW_ = size[0];
    backingH_ = size[1];
    caches_.fit(backingW_, backingH_);
    if (stage_.needsRedraw()) draw();
    return true;
}

// The painter's commands reach the page only when some rect was drawn: a frame whose damage
// rounds to no pixels leaves the canvas alone.
void WebLoop::draw() {
    if (pointerShown_ != stage_.systemPointerShown()) {
        pointerShown_ = stage_.systemPointerShown();
        host_.showSystemPointer(*pointerShown_);
    }
    host_.setCursor(stage_.cursorAtPointer());
    const double started = emscripten_get_now();
    const double sx = double(backingW_) / rt::Stage::kWidth;
    const double sy = double(backingH_) / rt::Stage::kHeight;
    CanvasPainter painter(CanvasPainter::Target::Screen, backingW_, backingH_, sx, sy,
                          CanvasPainter::Start::Keep, &caches_);
    drawn_ = stage_.drawDamage(painter, sx, sy, backingW_, backingH_);
    if (drawn_.empty()) {
        if (painter.keptChanged()) painter.flush();
        return;
    }
    painter.show(drawn_);
    painter.flush();
    drawMsTotal_ += emscripten_get_now() - started;
    if (++framesDrawn_ == 1) {
        tv_js_first_frame();
        if (firstFrame_) firstFrame_();
    }
}

void drawStageOn(rt::Stage& stage, CanvasPainter::Target target, int width, int height,
                 CanvasCaches* caches, CanvasPainter::Kept kept) {
    CanvasPainter painter(target, width, height, double(width) / rt::Stage::kWidth,
                          double(height) / rt::Stage::kHeight, CanvasPainter::Start::Clear, caches,
                          kept);
    stage.render(painter, {0, 0, rt::Stage::kWidth, rt::Stage::kHeight});
    painter.flush();
}

void WebLoop::send(rt::EventType type, const char* name) {
    stage_.lifecycle(type);
    if (sent_.size() >= 100) sent_.erase(sent_.begin());
    sent_.emplace_back(name);
}

void WebLoop::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    if (active)
        send(rt::EventType::Activate, "activate");
    else
        send(rt::EventType::Deactivate, "deactivate");
}

void WebLoop::networkMaybeChanged() {
    const bool now = host_.online();
    if (now == online_) return;
    online_ = now;
    send(rt::EventType::NetworkChange, "network");
    wake();
}

// A browser may drop a hidden page's canvas pixels; shown again, it is drawn whole.
EM_BOOL WebLoop::onVisibility(int, const EmscriptenVisibilityChangeEvent*, void* self) {
    auto* loop = static_cast<WebLoop*>(self);
    const bool hidden = tv_js_page_hidden() != 0;
    if (!hidden) {
        loop->caches_.forget();
        loop->stage_.markDirty();
    }
    loop->setActive(!hidden);
    loop->plannedSleep_ = 0; // the hidden time is a stall, not a sleep: not played
    loop->wake();
    return EM_FALSE;
}

EM_BOOL WebLoop::onKey(int, const EmscriptenKeyboardEvent* e, void* self) {
    // The back key is not consumed: the browser's own handling of Escape still applies.
    auto* loop = static_cast<WebLoop*>(self);
    if (!e->repeat && std::string(e->key) == "Escape") {
        loop->stage_.keyDown(rt::kKeyBack);
        ++loop->backKeys_;
        loop->wake();
    }
    return EM_FALSE;
}
