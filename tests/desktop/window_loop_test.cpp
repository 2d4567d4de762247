// The desktop loop on SDL's dummy video driver: input mapping, lifecycle, network polling and
// time, driven by SDL events pushed from the stage's own timers.
#include "platform/desktop/desktop_loop.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// A single key and one rectangle of 960x640, so nothing moves by itself. The same size gives the
// scale factors that the input test expects.
const char* kContent = R"({ "classes": {
  "Root": { "layers": [ { "name": "a", "keys": [ { "frame": 1, "shapes": [
      { "rect": [0, 0, 960, 640], "fill": "#204060" } ] } ] } ] }
} })";

/// A desktop host whose interface list the test scripts, one answer per poll.
class ScriptedNetHost : public DesktopHost {
  public:
    std::vector<std::optional<std::vector<rt::NetInterface>>> answers;
    std::size_t polls = 0;
    // Each poll takes the next answer, and once the list runs out the last one repeats while polls
    // keeps counting: with 7 answers, the 8th poll reads index 6 again. An empty script reports no
    // interfaces and counts nothing.
    std::optional<std::vector<rt::NetInterface>> networkInterfaces() override {
        if (answers.empty()) return std::vector<rt::NetInterface>{};
        return answers[std::min(polls++, answers.size() - 1)];
    }
};

// Each test arms timers with at(), then calls run(), which blocks until the loop ends, and
// afterwards compares the whole log, so an extra event fails a test as surely as a missing one.
// The stage is declared after the library, factory and host it is built on, so it is destroyed
// before them.
struct WindowLoopTest : ::testing::Test {
    rt::Library lib;
    rt::ClipFactory factory;
    ScriptedNetHost host;
    std::unique_ptr<rt::Stage> stage;
    std::vector<std::string> log;

    void SetUp() override {
        // Both variables have to be set before SDL starts its video; the final 1 replaces a value
        // already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        rt::loadContentText(lib, kContent, "test.json");
        stage = std::make_unique<rt::Stage>(lib, factory, host);
        stage->setRoot("Root");
        // Builds one handler per event type. The handlers keep only the pointer to the name, which
        // is enough because string literals are passed.
        auto rec = [this](const char* what, bool withPos) {
            return [this, what, withPos](rt::Event& e) {
                std::string s = what;
                if (withPos)
                    s += " " + std::to_string(int(std::lround(e.stagePos.x))) + "," +
                         std::to_string(int(std::lround(e.stagePos.y)));
                if (e.type == rt::EventType::KeyDown) s += " " + std::to_string(e.keyCode);
                log.push_back(s);
            };
        };
        using T = rt::EventType;
        stage->on(T::Press, "t", rec("press", true));
        stage->on(T::Release, "t", rec("release", true));
        stage->on(T::KeyDown, "t", rec("key", false));
        stage->on(T::Activate, "t", rec("activate", false));
        stage->on(T::Deactivate, "t", rec("deactivate", false));
        stage->on(T::Invoke, "t", rec("invoke", false));
        stage->on(T::NetworkChange, "t", rec("net", false));
    }
    /// Runs `fn` `ms` into the run, on the stage's clock.
    void at(double ms, std::function<void()> fn) { stage->scheduler().delay(ms, std::move(fn)); }
    int run(WindowOptions opts) { return runWindow(*stage, host, opts); }
};

void push(SDL_Event e) {
    // SDL copies the event into its queue, so a local one may be pushed. The result is 1 when
    // queued, 0 when filtered out and negative on an error.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Positions are in window pixels, before any scaling to the stage.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Unlike the mouse, a finger's position is a fraction of the window from 0 to 1.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

using Log = std::vector<std::string>;

// The mouse pair and the finger pair must give the same stage points: 120*2, 80*4 and 0.25*960,
// 0.5*640 are both 240,320. The copied touch, the right button and the second finger would each
// add a log entry if they got through.
TEST_F(WindowLoopTest, InputMapsByExactFitAndTouchIsOnePointer) {
    at(20, [] {
        // The window is 480x160: x doubles, y quadruples.
        push(mouse(SDL_MOUSEBUTTONDOWN, 120, 80));
        push(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID)); // SDL's copy of a touch
        push(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT));
        push(mouse(SDL_MOUSEBUTTONUP, 240, 40));
        push(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
        push(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f)); // a second finger is not the pointer
        push(finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
        push(finger(SDL_FINGERUP, 7, 0.5f, 0.25f));
    });
    // The gap after the pushes at 20 ms lets the loop take them from the queue before it ends.
    at(60, [this] { host.quit(); });
    ASSERT_EQ(run({480, 160, "test"}), 0);
    EXPECT_EQ(log, (Log{"invoke", "activate", "press 240,320", "release 480,160", "press 240,320",
                        "release 480,160"}));
}

// Escape and the back key both arrive as code 27. Three signs of leaving (focus lost, minimized,
// background) collapse into one deactivate and two signs of returning into one activate, because
// only a change of the active state is reported.
TEST_F(WindowLoopTest, KeysAndLifecycleWithoutRepeats) {
    at(20, [] {
        push(key(SDLK_ESCAPE));
        push(key(SDLK_AC_BACK));
        push(key(SDLK_a));
        push(key(SDLK_a, true));                    // auto-repeat
        push(window(SDL_WINDOWEVENT_FOCUS_GAINED)); // already active
        push(window(SDL_WINDOWEVENT_FOCUS_LOST));
        push(window(SDL_WINDOWEVENT_MINIMIZED));
        SDL_Event bg{};
        bg.type = SDL_APP_WILLENTERBACKGROUND;
        push(bg);
        push(window(SDL_WINDOWEVENT_RESTORED));
        bg.type = SDL_APP_DIDENTERFOREGROUND;
        push(bg);
    });
    // This run ends through SDL's own quit event instead of host.quit(), and must still return 0.
    at(60, [] {
        SDL_Event q{};
        q.type = SDL_QUIT;
        push(q);
    });
    ASSERT_EQ(run({}), 0);
    EXPECT_EQ(log,
              (Log{"invoke", "activate", "key 27", "key 27", "key 97", "deactivate", "activate"}));
}

// Two "net" entries are expected: one for the fifth answer, where wlan0 joins the active set, and
// one for the last, where the set becomes empty.
TEST_F(WindowLoopTest, NetworkChangeOnlyWhenTheActiveSetChanges) {
    using L = std::vector<rt::NetInterface>;
    host.answers = {
        std::nullopt,                        // unreadable at start: no baseline yet
        L{{"lo", false}, {"eth0", true}},    // the baseline, not a change
        L{{"eth0", true}, {"wlan0", false}}, // same active set
        std::nullopt,                        // unreadable: no news
        L{{"eth0", true}, {"wlan0", true}},  // wlan0 came up
        L{{"wlan0", true}, {"eth0", true}},  // same set, other order
        L{},                                 // all gone
    };
    // Seven polls 50 ms apart span 300 ms from the first to the last, which leaves 40 ms to spare.
    at(340, [this] { host.quit(); });
    WindowOptions opts;
    opts.networkPollMs = 50;
    ASSERT_EQ(run(opts), 0);
    // More polls than answers do no harm, since the repeated last answer is no change.
    EXPECT_GE(host.polls, 7u);
    EXPECT_EQ(log, (Log{"invoke", "activate", "net", "net"}));
}

// User and system time of the whole process, all threads included, in milliseconds.
double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Three clocks are checked against each other: the stage's, real time and CPU time. A loop that
// spins would use CPU for nearly the whole wall time, while one that loses its sleeps would fire
// the timer late in real time.
TEST_F(WindowLoopTest, AStillScreenSleepsUntilTheTimerInRealTime) {
    // Nothing plays: the loop sleeps until the timer, neither spinning nor losing the sleep.
    double firedStage = -1, firedReal = -1;
    const auto t0 = Clock::now();
    at(600, [&] {
        firedStage = stage->now();
        firedReal = msSince(t0);
        host.quit();
    });
    const double cpu0 = cpuMs();
    ASSERT_EQ(run({}), 0);
    const double wall = msSince(t0), cpu = cpuMs() - cpu0;
    EXPECT_GE(firedStage, 600);
    EXPECT_LT(firedStage, 650);
    EXPECT_GE(firedReal, 590);
    EXPECT_LT(firedReal, 700) << "stage time fell behind real time while idle";
    EXPECT_LT(cpu, 0.25 * wall) << "cpu " << cpu << " ms over " << wall << " ms";
}

// The bound of 284 ms after the stall lies well above one frame (about 33 ms) and well below 800
// ms, so a slow machine passes but a replayed stall does not.
TEST_F(WindowLoopTest, AStallIsNotReplayed) {
    // A frame handler keeps the stage busy; a handler that blocks for 800 ms must not make the
    // next tick jump the whole 800 ms.
    double stalledAt = -1, nextTick = -1;
    // Keeps only the first frame whose stage time is past the stall; nextTick < 0 stops later
    // frames from overwriting it.
    stage->on(rt::EventType::EnterFrame, "watch", [&](rt::Event&) {
        if (stalledAt >= 0 && nextTick < 0 && stage->now() > stalledAt) nextTick = stage->now();
    });
    at(100, [&] {
        SDL_Delay(800);
        stalledAt = stage->now();
    });
    at(600, [this] { host.quit(); });
    ASSERT_EQ(run({}), 0);
    ASSERT_GE(stalledAt, 100);
    EXPECT_GT(nextTick, stalledAt);
    EXPECT_LT(nextTick, stalledAt + 34 + 250);
}

// 500 ms at 30 frames per second is 15 frames; the margin of 2 absorbs the frames at either end of
// the run.
TEST_F(WindowLoopTest, APlayingStageGetsEveryTimelineFrame) {
    int frames = 0;
    stage->on(rt::EventType::EnterFrame, "count", [&](rt::Event&) { ++frames; });
    at(500, [this] { host.quit(); });
    ASSERT_EQ(run({}), 0);
    EXPECT_NEAR(frames, 15, 2); // 30 per second
}

} // namespace
