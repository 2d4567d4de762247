#include "platform/web/web_input.h"

#include <emscripten/emscripten.h>

// The canvas's CSS box in client coordinates: left, top, width, height.
// clang-format off
EM_JS(void, tv_js_canvas_box, (const char* selector, double* out), {
    var r = document.querySelector(UTF8ToString(selector)).getBoundingClientRect();
    HEAPF64[out >> 3] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
});
// clang-format on

void WebInput::attach(const char* canvasSelector) {
    // Only the pointer is kept, and toStage() reads it on each event, so the string must live as
    // long as this object.
    canvas_ = canvasSelector;
    // The browser holds `this` as user data, so the object must stay alive while events can
    // arrive.
    emscripten_set_mousedown_callback(canvas_, this, true, &WebInput::onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                      &WebInput::onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebInput::onMouse);
    emscripten_set_touchstart_callback(canvas_, this, true, &WebInput::onTouch);
    emscripten_set_touchmove_callback(canvas_, this, true, &WebInput::onTouch);
    emscripten_set_touchend_callback(canvas_, this, true, &WebInput::onTouch);
    emscripten_set_touchcancel_callback(canvas_, this, true, &WebInput::onTouch);
}

EM_BOOL WebInput::onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* in = static_cast<WebInput*>(self);
    const EM_BOOL consumed = in->mouse(type, *e);
    if (in->wake_) in->wake_();
    return consumed;
}

EM_BOOL WebInput::onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* in = static_cast<WebInput*>(self);
    const EM_BOOL consumed = in->touch(type, *e);
    if (in->wake_) in->wake_();
    return consumed;
}

rt::Point WebInput::toStage(double clientX, double clientY) const {
    double box[4] = {0, 0, 0, 0};
    // Measured afresh for each event, so scrolling or resizing the page cannot leave a stale
    // offset.
    tv_js_canvas_box(canvas_, box);
    if (!(box[2] > 0) || !(box[3] > 0)) return {kCancelAt, kCancelAt}; // no box: nowhere
    return rt::Stage::windowToStage({clientX - box[0], clientY - box[1]}, box[2], box[3]);
}

// A press or release is handled at once, inside the browser's event: what its handlers hand
// to the page (a window opened, full screen asked) happens during the user's gesture, where
// the browser allows it, rather than on the next animation frame, where it no longer does. The
// queue's order and the clock are as at the next frame's start: no time passes in a flush.
void WebInput::down(rt::Point p) {
    stage_.pointerDown(p);
    stage_.flushInput();
    ++presses_;
}

void WebInput::up(rt::Point p) {
    stage_.pointerUp(p);
    stage_.flushInput();
    ++releases_;
}

EM_BOOL WebInput::mouse(int type, const EmscriptenMouseEvent& e) {
    // A touch stamped 5000 shadows a mouse event at 5400, but not one at 6000. A shadowed press is
    // still consumed, to prevent its default action.
    if (finger_ || e.timestamp - lastTouchMs_ < kTouchShadowMs)
        return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    const rt::Point p = toStage(double(e.clientX), double(e.clientY));
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (e.button != 0 || mouseDown_) return EM_FALSE;
        mouseDown_ = true;
        down(p);
        return EM_TRUE; // no text selection, no drag of the canvas image
    case EMSCRIPTEN_EVENT_MOUSEUP:
        // Releases come from the whole window, so one whose press was not taken on the canvas is
        // dropped here.
        if (e.button != 0 || !mouseDown_) return EM_FALSE;
        mouseDown_ = false;
        up(p);
        return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        // Moves are passed on with no button held too.
        stage_.pointerMove(p);
        return EM_FALSE;
    default:
        return EM_FALSE;
    }
}

EM_BOOL WebInput::touch(int type, const EmscriptenTouchEvent& e) {
    // Stamped for ignored fingers and for lifts as well, so the shadow runs from the latest touch
    // event of any kind.
    lastTouchMs_ = e.timestamp;
    for (int i = 0; i < e.numTouches; ++i) {
        const EmscriptenTouchPoint& t = e.touches[i];
        // The event also lists fingers that did not change.
        if (!t.isChanged) continue;
        const rt::Point p = toStage(double(t.clientX), double(t.clientY));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            // Only a touchstart can claim the pointer: if finger 7 is followed and 9 lands, 9
            // stays ignored even after 7 lifts.
            if (finger_ || mouseDown_) continue; // one pointer: later fingers are not it
            finger_ = t.identifier;
            down(p);
        } else if (finger_ && *finger_ == t.identifier) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                stage_.pointerMove(p);
            } else {
                finger_.reset();
                up(type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? rt::Point{kCancelAt, kCancelAt} : p);
            }
        }
    }
    // Cancelling keeps the page from scrolling, zooming, selecting or making up mouse events.
    // A touchcancel cannot be cancelled (the browser reports the attempt as an error).
    return type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? EM_FALSE : EM_TRUE;
}
