#include "platform/desktop/desktop_loop.h"

#include "platform/desktop/display_scale.h"
#include "platform/desktop/window_frame.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

namespace {

/// Longest advance beyond the sleep the loop chose: time lost to a stall is not replayed.
constexpr double kMaxStallMs = 250;

double clockMs() {
    return double(SDL_GetPerformanceCounter()) * 1000.0 / double(SDL_GetPerformanceFrequency());
}

std::optional<std::set<std::string>>
activeNames(const std::optional<std::vector<rt::NetInterface>>& list) {
    if (!list) return std::nullopt;
    std::set<std::string> out;
    for (const rt::NetInterface& n : *list)
        if (n.active) out.insert(n.name);
    return out;
}

class Loop {
  public:
    Loop(rt::Stage& stage, DesktopHost& host, SDL_Window* window, SDL_Renderer* renderer,
         double netPollMs)
        : stage_(stage), host_(host), window_(window), frame_(window, renderer),
          netPollMs_(netPollMs) {}
    void run();

  private:
    void handle(const SDL_Event& e);
    void handleWindow(const SDL_WindowEvent& e);
    void toggleFullScreen();
    void setActive(bool active);
    rt::Point fromWindow(int x, int y) const;
    void pollNetwork(double now);
    void present();
    /// Milliseconds the loop may sleep before the stage needs time again.
    double idleMs(double now) const;

    rt::Stage& stage_;
    DesktopHost& host_;
    SDL_Window* window_;
    WindowFrame frame_;
    bool quit_ = false;
    bool redraw_ = true;      ///< the window lost its pixels (resize, expose): present again
    bool drawFailed_ = false; ///< a drawing failure was reported; later ones stay quiet
    std::optional<bool> active_;
    std::optional<SDL_FingerID> finger_; ///< the one touch that acts as the pointer
    const double netPollMs_;
    std::optional<std::set<std::string>> netActive_; ///< nothing until a list could be read
    double nextNetPoll_ = 0;
    std::optional<bool> pointerShown_;
};

void Loop::run() {
    stage_.lifecycle(rt::EventType::Invoke);
    setActive(true);
    double last = clockMs();
    double plannedSleep = 0; ///< ms the loop last chose to sleep; an idle sleep is real time
    netActive_ = activeNames(host_.networkInterfaces());
    nextNetPoll_ = last + netPollMs_;
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            handle(e);
        if (quit_ || host_.quitRequested()) return;

        const double now = clockMs();
        const double step = std::clamp(now - last, 0.0, plannedSleep + kMaxStallMs);
        last = now;
        if (now >= nextNetPoll_) pollNetwork(now);
        stage_.advance(step);
        host_.reapChildren();
        if (host_.quitRequested()) return;

        if (pointerShown_ != stage_.systemPointerShown()) {
            pointerShown_ = stage_.systemPointerShown();
            host_.showSystemPointer(*pointerShown_);
        }
        host_.setCursor(stage_.cursorAtPointer());
        present();

        plannedSleep = idleMs(clockMs());
        if (SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(plannedSleep)))) handle(e);
    }
}

double Loop::idleMs(double now) const {
    double wait = nextNetPoll_ - now;
    wait = std::min(wait, stage_.msToNextChange()); // timers, tweens and the timelines' next change
    return std::clamp(wait, 0.0, netPollMs_);
}

// Only the damage is drawn and uploaded; a still frame draws and presents nothing. While the
// window is minimized the damage waits and is drawn once it is restored.
void Loop::present() {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) return;
    std::string error;
    if (!frame_.draw(stage_, redraw_, error)) {
        if (!drawFailed_) host_.warn("window: " + error);
        drawFailed_ = true;
    }
    redraw_ = false;
}

void Loop::pollNetwork(double now) {
    nextNetPoll_ = now + netPollMs_;
    auto names = activeNames(host_.networkInterfaces());
    if (!names) return; // unreadable this time: no news, not a change
    const bool changed = netActive_ && *names != *netActive_;
    netActive_ = std::move(names);
    if (changed) stage_.lifecycle(rt::EventType::NetworkChange);
}

void Loop::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    stage_.lifecycle(active ? rt::EventType::Activate : rt::EventType::Deactivate);
}

rt::Point Loop::fromWindow(int x, int y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return {};
    return rt::Stage::windowToStage({double(x), double(y)}, w, h);
}

void Loop::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events; SDL's mouse copies of them would press twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (e.type == SDL_MOUSEBUTTONDOWN)
            stage_.pointerDown(fromWindow(e.button.x, e.button.y));
        else
            stage_.pointerUp(fromWindow(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            stage_.pointerMove(fromWindow(e.motion.x, e.motion.y));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break; // a mouse pretending to be a touch
        const rt::Point p{e.tfinger.x * rt::Stage::kWidth, e.tfinger.y * rt::Stage::kHeight};
        if (e.type == SDL_FINGERDOWN) {
            if (finger_) break; // further fingers while one is down are not the pointer
            finger_ = e.tfinger.fingerId;
            stage_.pointerDown(p);
        } else if (finger_ == e.tfinger.fingerId) {
            if (e.type == SDL_FINGERMOTION) {
                stage_.pointerMove(p);
            } else {
                stage_.pointerUp(p);
                finger_.reset();
            }
        }
        break;
    }
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        // The window's own keys; the game never hears them.
        if (e.key.keysym.sym == SDLK_F11 ||
            ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
             (e.key.keysym.mod & KMOD_ALT))) {
            toggleFullScreen();
            break;
        }
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
            stage_.keyDown(rt::kKeyBack);
        else
            stage_.keyDown(e.key.keysym.sym);
        break;
    case SDL_WINDOWEVENT:
        handleWindow(e.window);
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        setActive(false);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        setActive(true);
        break;
    default:
        break;
    }
}

// The desktop's full screen (no mode change): the window grows to the display, and the new
// size arrives as a size change, on which the picture is made afresh at the new size.
void Loop::toggleFullScreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        host_.debug(std::string("window: no full screen: ") + SDL_GetError());
    redraw_ = true;
}

void Loop::handleWindow(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
        setActive(true);
        redraw_ = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
        setActive(false);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
        redraw_ = true;
        break;
    default:
        break;
    }
}

/// The renderer to show the frames through, or null to show them through the window's own
/// framebuffer. The framebuffer is the way where the video driver has one: a frame then sends
/// only its damaged rects to the screen, where a renderer presents the whole window (under
/// software OpenGL, such as llvmpipe, that costs a whole-window composite per frame). A renderer
/// is used where there is no framebuffer, or when SDL_RENDER_DRIVER names one (SDL reads it).
SDL_Renderer* chooseOutput(SDL_Window* window, bool& failed) {
    failed = false;
    const char* asked = SDL_getenv("SDL_RENDER_DRIVER");
    if (!(asked && *asked) && SDL_GetWindowSurface(window)) return nullptr;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    failed = renderer == nullptr;
    return renderer;
}

/// The icon as an SDL surface over the options' pixels (which outlive it); null without one.
SDL_Surface* iconSurface(const WindowOptions& opts) {
    const int n = opts.iconSize;
    if (n <= 0 || opts.icon.size() != std::size_t(n) * std::size_t(n)) return nullptr;
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(opts.icon.data()), n, n,
                                              32, n * 4, SDL_PIXELFORMAT_ARGB8888);
}

} // namespace

bool displayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

void scaledWindowSize(int& w, int& h) {
    double scale = 1;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0)
        if (std::optional<double> s = x11DisplayScale()) scale = windowScale(*s);
    w = int(std::lround(w * scale));
    h = int(std::lround(h * scale));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const double fit = std::min({1.0, double(usable.w) / w, double(usable.h) / h});
    w = std::max(1, int(std::lround(w * fit)));
    h = std::max(1, int(std::lround(h * fit)));
}

int runWindow(rt::Stage& stage, DesktopHost& host, const WindowOptions& opts) {
    // A mouse is a mouse: no touch copies of its clicks.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The window's framebuffer is the video driver's own (X11: shared-memory images), never an
    // OpenGL texture that SDL would make behind it: that would bring back the whole-window
    // composite the framebuffer is there to avoid. The environment wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        host.warn(std::string("window: SDL cannot start: ") + SDL_GetError());
        return 1;
    }
    int w = opts.width > 0 ? opts.width : rt::Stage::kWidth;
    int h = opts.height > 0 ? opts.height : rt::Stage::kHeight;
    scaledWindowSize(w, h);
    // The icon as soon as the window exists, before its first frame. (On X11 SDL_CreateWindow
    // returns only once the window is mapped: under a window manager that does not yet serve
    // map requests it waits for it.)
    SDL_Window* window =
        SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (SDL_Surface* icon = window ? iconSurface(opts) : nullptr) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    bool failed = true;
    SDL_Renderer* renderer = window ? chooseOutput(window, failed) : nullptr;
    int rc = 1;
    if (failed) {
        host.warn(std::string("window: SDL cannot open a window: ") + SDL_GetError());
    } else {
        host.attachVideo();
        {
            Loop loop(stage, host, window, renderer,
                      opts.networkPollMs > 0 ? opts.networkPollMs : 3000);
            loop.run();
        }
        host.detachVideo();
        rc = 0;
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return rc;
}
