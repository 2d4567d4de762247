// Delays and intervals: due times, handles, order, timers added while running, dead owners.
#include "test_support.h"

#include "runtime/scheduler.h"

#include <string>
#include <vector>

using namespace rt;

// b100 and c100 share a due time, so the log also pins that ties run in the order they were added,
// while a50, added second, runs first.
TEST(Scheduler, DelaysFireOnceAtTheirDueTimeEarliestFirst) {
    Scheduler s;
    std::vector<std::string> log;
    s.delay(100, [&] { log.push_back("b100"); });
    s.delay(50, [&] { log.push_back("a50"); });
    s.delay(100, [&] { log.push_back("c100"); });
    // 99.9 falls just short of 100, so only a50 runs here; the next call, at exactly 100, shows
    // that a timer is due at its time and not only after it.
    s.runUntil(99.9);
    EXPECT_EQ(log, (std::vector<std::string>{"a50"}));
    s.runUntil(100);
    EXPECT_EQ(log, (std::vector<std::string>{"a50", "b100", "c100"}));
    s.runUntil(1000);
    EXPECT_EQ(log.size(), 3u);
    // A negative nextDue() means no timer is waiting, so fired delays must leave the scheduler.
    EXPECT_LT(s.nextDue(), 0);
}

TEST(Scheduler, IntervalsRepeatUntilCancelledAndRunAtMostOncePerCall) {
    Scheduler s;
    int ticks = 0;
    TimerId id = s.interval(1000, [&] { ++ticks; });
    // Thirty steps of 100 ms reach the due times 1000, 2000 and 3000 once each, hence three ticks.
    for (int ms = 100; ms <= 3000; ms += 100)
        s.runUntil(ms);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(s.active(id));
    s.cancel(id);
    s.runUntil(10000);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(s.active(id));
    s.cancel(id); // cancelling twice is harmless
}

TEST(Scheduler, ATimerAddedWhileRunningWaitsForTheNextCall) {
    Scheduler s;
    std::vector<int> log;
    s.delay(10, [&] {
        log.push_back(1);
        // A delay of 0 is due at once. Held back to the next call, it cannot keep a runUntil()
        // going by adding timers from within timers.
        s.delay(0, [&] { log.push_back(2); });
    });
    s.runUntil(20);
    EXPECT_EQ(log, (std::vector<int>{1}));
    s.runUntil(20);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST(Scheduler, ATimerCanCancelAnotherDueInTheSameCall) {
    Scheduler s;
    int second = 0;
    // Declared before the first delay because that lambda captures it by reference; it reads the
    // second timer's id when it runs, not when it is added.
    TimerId b = 0;
    s.delay(10, [&] { s.cancel(b); });
    b = s.delay(10, [&] { ++second; });
    s.runUntil(10);
    EXPECT_EQ(second, 0);
}

TEST(Scheduler, ADelayWhoseClipWasDestroyedDoesNothing) {
    rt::test::StageFixture fx(R"({ "classes": {
      "Root": { "frames": 2, "layers": [ { "name": "k", "keys": [
          { "frame": 1, "instance": { "name": "kid", "class": "Kid" } }, { "frame": 2 } ] } ] },
      "Kid": { "layers": [] } } })");
    Clip* root = fx.start("Root");
    root->stop();
    int fired = 0;
    Clip* kid = root->child("kid");
    fx.stage->scheduler().delay(
        100, [&] { ++fired; }, kid->ref());
    fx.stage->scheduler().interval(
        50, [&] { ++fired; }, kid->ref());
    // Frame 2 has an empty key, so the kid is gone before either timer, at 50 or 100 ms, comes
    // due.
    root->gotoAndStop(2); // the kid leaves the tree
    fx.wait(500);
    EXPECT_EQ(fired, 0);
    EXPECT_LT(fx.stage->scheduler().nextDue(), 0) << "dead owners' timers are dropped";
}
