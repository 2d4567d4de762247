// Running play scripts: pointer commands as real pointer events, virtual time in frame-sized
// steps, expectation lines and exit codes, providers.
#include "runtime/script.h"
#include "test_support.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using namespace rt;

namespace {

// A stopped three-frame room: a button at (100,100)-(200,150) with a lid over its middle,
// a hidden clip, three dots, a family of one lamp, a text field.
const char* kRoom = R"({ "classes": {
  "Room": { "frames": 3, "labels": { "one": 1, "two": 2, "three": 3 }, "layers": [
    { "name": "bg", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 960, 640], "fill": "#000" } ] } ] },
    { "name": "btn", "keys": [ { "frame": 1, "instance": { "name": "btn", "class": "Box", "x": 100, "y": 100 } } ] },
    { "name": "lid", "keys": [ { "frame": 1, "instance": { "name": "lid", "class": "Half", "x": 140, "y": 100 } } ] },
    { "name": "ghost", "keys": [ { "frame": 1, "instance": { "name": "ghost", "class": "Box", "x": 500, "y": 100, "visible": false } } ] },
    { "name": "d1", "keys": [ { "frame": 1, "instance": { "name": "dot1", "class": "Dot", "x": 300, "y": 400 } } ] },
    { "name": "d2", "keys": [ { "frame": 1, "instance": { "name": "dot2", "class": "Dot", "x": 340, "y": 400 } } ] },
    { "name": "d3", "keys": [ { "frame": 1, "instance": { "name": "dot3", "class": "Dot", "x": 340, "y": 500 } } ] },
    { "name": "lamp", "keys": [ { "frame": 1, "instance": { "name": "lamp1", "class": "Dot", "x": 700, "y": 300 } } ] },
    { "name": "msg", "keys": [ { "frame": 1, "instance": { "name": "msg", "class": "@text",
        "text": { "value": "hello there", "size": 20, "box": [0, 0, 100, 30] } } } ] } ] },
  "Box": { "frames": 2, "labels": { "shut": 1, "open": 2 }, "layers": [
    { "name": "art", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 100, 50], "fill": "#fff" } ] } ] } ] },
  "Half": { "layers": [
    { "name": "art", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 50, 50], "fill": "#f00" } ] } ] } ] },
  "Dot": { "layers": [
    { "name": "art", "keys": [ { "frame": 1, "shapes": [ { "ellipse": [0, 0, 4, 4], "fill": "#fff" } ] } ] } ] }
} })";

/// A game-side expectation: `count N` holds when N or more clicks were counted.
struct CountExpectation : script::Expectations {
    int clicks = 0;
    // The three ways out mean different things to the runner: nullopt says the words belong to
    // some other provider, an exception says they are malformed and ends the script with exit code
    // 2, and a Check says whether the expectation held.
    std::optional<script::Check> check(const std::vector<std::string>& w) override {
        if (w[0] != "count") return std::nullopt;
        if (w.size() != 2) throw std::invalid_argument("expected 'count N'");
        // The second member is the text reported as found. With 2 clicks and `count 5` the check
        // is false and the failure line reads "found 2".
        return script::Check{clicks >= std::stoi(w[1]), std::to_string(clicks)};
    }
};

/// A platform-side command: `ring N` records N; anything else is not its verb.
struct RingCommand : script::Commands {
    std::vector<std::string> rung;
    // Only names the verb for the runner; parse() doesn't ask providers, so the run() helper of
    // the fixture passes "ring" to it separately.
    std::vector<std::string> verbs() const override { return {"ring"}; }
    bool run(const script::Command& c) override {
        // Returning false leaves the verb unclaimed; when no provider claims it, the runner
        // reports an unknown command.
        if (c.verb != "ring") return false;
        // Thrown as a plain invalid_argument; the runner puts the file and line in front, giving
        // "t.play:1: expected 'ring N'".
        if (c.args.size() != 1) throw std::invalid_argument("expected 'ring N'");
        rung.push_back(c.args[0]);
        return true;
    }
};

// Runs script text against the room and keeps what the runner prints. Stage, counters and options
// live as long as the fixture, so several run() calls in one test continue from the state the
// previous one left, including the clock and the pointer.
struct ScriptRun : ::testing::Test {
    test::StageFixture fx{kRoom};
    Clip* root = nullptr;
    std::vector<std::string> out;
    std::vector<std::string> shots;
    CountExpectation counter;
    RingCommand ring;
    script::RunOptions opts;

    // Some tests also call this by hand in mid-test to start the room again. It does not clear
    // `out`, `shots` or the counters, so such tests clear what they compare.
    void SetUp() override {
        root = fx.start("Room");
        // Without the stop, the three-frame room would play on during waits and the label and
        // frame expectations would depend on time.
        root->stop();
        opts.out = [this](const std::string& l) { out.push_back(l); };
    }
    // Gives the exit code: 0 when the script completes, 1 when an expectation fails, 2 for a
    // script error. Parsing happens outside script::run, so a malformed line throws out of this
    // helper instead of returning 2; the error cases below therefore have the right shape and fail
    // only when run.
    int run(const std::string& text) {
        auto s = script::parse(text, "t.play", {"ring"});
        return script::run(*fx.stage, s, opts, {&counter}, {&ring});
    }
    Clip* clip(const char* name) { return root->child(name); }
    // Gives "" when nothing was printed, so a failed comparison shows an empty line rather than
    // reading back() of an empty vector.
    std::string lastLine() const { return out.empty() ? "" : out.back(); }
};

} // namespace

TEST_F(ScriptRun, TapHitsWhateverCoversTheClipsCentre) {
    // The lid covers the button's centre (150,125).
    std::vector<std::string> clicks;
    clip("btn")->on(EventType::Click, "t", [&](Event&) { clicks.push_back("btn"); });
    clip("lid")->on(EventType::Click, "t", [&](Event&) { clicks.push_back("lid"); });
    // The lid spans x 140 to 190 and y 100 to 150, so the point (150,125) lies on it. The tap is a
    // real pointer event at that point, and the button underneath gets no click.
    EXPECT_EQ(run("tap btn"), 0);
    EXPECT_EQ(clicks, std::vector<std::string>{"lid"});
    EXPECT_EQ(fx.stage->pointer().x, 150);
    EXPECT_EQ(fx.stage->pointer().y, 125);

    // A hidden clip no longer takes the pointer, so the same tap now reaches the button.
    clip("lid")->setVisible(false);
    // `tapat` takes stage coordinates instead of a PATH; (120,110) is on the button, which spans x
    // 100 to 200 and y 100 to 150.
    EXPECT_EQ(run("tap btn\ntapat 120 110"), 0);
    EXPECT_EQ(clicks, (std::vector<std::string>{"lid", "btn", "btn"}));
    EXPECT_EQ(fx.stage->now(), 0) << "pointer commands take no time";
}

TEST_F(ScriptRun, PressMoveAndReleaseAreSeparateEvents) {
    std::vector<std::string> log;
    // Makes a handler that logs its event under the given name. The name is captured by copy
    // because the parameter is gone once rec returns, while the log is shared by reference.
    // Coordinates are cut to whole numbers to keep the expected text simple.
    auto rec = [&](const char* what) {
        return [&log, what](Event& e) {
            log.push_back(std::string(what) + " " + std::to_string(int(e.stagePos.x)) + "," +
                          std::to_string(int(e.stagePos.y)));
        };
    };
    // Listening on the stage rather than on a clip catches the events wherever the pointer is,
    // including (10,20), where only the background lies.
    fx.stage->on(EventType::Press, "t", rec("press"));
    fx.stage->on(EventType::Move, "t", rec("move"));
    fx.stage->on(EventType::Release, "t", rec("release"));
    // `release` takes no position: it happens where the last move left the pointer, hence "release
    // 10,20". The dot's ellipse is centred on its origin, so `moveto dot1` goes to (300,400).
    EXPECT_EQ(run("press btn\nmoveto dot1\nmoveat 10 20\nrelease"), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"press 150,125", "move 300,400", "move 10,20",
                                             "release 10,20"}));
}

TEST_F(ScriptRun, WaitStepsNeverCrossAFrameBoundary) {
    // Handlers of each frame see the clock at that frame's boundary, as they would live; a
    // timer due between boundaries runs in the step that reaches it, not at the end of the
    // wait.
    std::vector<double> frameTimes;
    double timerAt = -1;
    fx.stage->on(EventType::EnterFrame, "t",
                 [&](Event&) { frameTimes.push_back(fx.stage->now()); });
    // 50 lies between the boundaries at 33.3 and 66.7, so the timer runs in the second step and
    // reads 66.7 from the clock.
    fx.stage->scheduler().delay(50, [&] { timerAt = fx.stage->now(); });
    // At 30 frames a second, `wait 100` is three steps of 33.3 ms. The further 10 ms end at 110,
    // short of the fourth boundary at 133.3, so no fourth frame is entered.
    EXPECT_EQ(run("wait 100\nwait 10"), 0);
    ASSERT_EQ(frameTimes.size(), 3u);
    // Compared with a tolerance because 1000/30 has no exact double value and the steps add up
    // rounding.
    EXPECT_NEAR(frameTimes[0], 1000.0 / 30, 1e-6);
    EXPECT_NEAR(frameTimes[1], 2000.0 / 30, 1e-6);
    EXPECT_NEAR(frameTimes[2], 100, 1e-6);
    EXPECT_NEAR(timerAt, 2000.0 / 30, 1e-6);
    EXPECT_NEAR(fx.stage->now(), 110, 1e-6);
}

TEST_F(ScriptRun, ExpectationsPrintOkLinesAndStopAtTheFirstFailure) {
    // Puts the room on "two" and the button on "open", its second frame, so the first three
    // expectations have something other than the starting state to find.
    root->gotoAndStop(2);
    clip("btn")->gotoAndStop("open");
    int rc = run("expect label two\n"
                 "expect frame btn 2\n"
                 "expect at btn open\n"
                 "expect shown btn true\n"
                 "expect shown ghost false\n"
                 "expect shown nowhere false\n"
                 "expect text msg \"hello there\"\n"
                 "expect count 0\n"
                 "expect text msg \"hello\"\n"
                 "expect label two\n");
    EXPECT_EQ(rc, 1);
    // Nine lines for ten commands: the run ends at the failure. The echoed command is rebuilt from
    // its words, so quotes appear only where a word needs them: "hello there" keeps them, hello
    // loses them.
    EXPECT_EQ(out, (std::vector<std::string>{
                       "ok t.play:1 expect label two",
                       "ok t.play:2 expect frame btn 2",
                       "ok t.play:3 expect at btn open",
                       "ok t.play:4 expect shown btn true",
                       "ok t.play:5 expect shown ghost false",
                       "ok t.play:6 expect shown nowhere false",
                       "ok t.play:7 expect text msg \"hello there\"",
                       "ok t.play:8 expect count 0",
                       "FAIL t.play:9: expect text msg hello: found \"hello there\"",
                   }));
}

TEST_F(ScriptRun, FailuresSayWhatWasFound) {
    // Each line has the right shape and names something the room can answer, so it fails as an
    // expectation (exit code 1), not as a script error. `found` is what the failure line must
    // report; a hidden clip and a missing one are told apart here, although both satisfy `shown
    // ... false`.
    struct Case {
        const char* line;
        const char* found;
    } cases[] = {
        {"expect label three", "found one"},
        {"expect frame btn 2", "found 1"},
        {"expect at btn open", "found shut"},
        {"expect shown ghost true", "found hidden"},
        {"expect shown nowhere true", "found no such clip"},
        {"expect shown btn false", "found shown"},
        {"expect text btn \"x\"", "found no text field"},
        {"expect count 2", "found 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        out.clear();
        EXPECT_EQ(run(c.line), 1);
        // rfind with position 0 tests only the start of the string, so this checks the prefix.
        EXPECT_EQ(lastLine().rfind("FAIL t.play:1: expect ", 0), 0u) << lastLine();
        EXPECT_NE(lastLine().find(c.found), std::string::npos) << lastLine();
    }
}

TEST_F(ScriptRun, ScriptErrorsExitTwoNamingLineAndPath) {
    // These scripts all pass parse(); they fail on what only a running stage can tell, such as a
    // missing or hidden clip, a family where one clip is needed, the pointer's state or the
    // stage's size. An x of 961 is out because the stage is 960 wide. A `message` may be only part
    // of the line, since it is searched for and not compared whole.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"tap nowhere", "t.play:1: no clip 'nowhere'"},
        {"wait 1\ntap ghost", "t.play:2: ghost is not shown"},
        {"press ghost", "t.play:1: ghost is not shown"},
        {"drag btn ghost", "t.play:1: ghost is not shown"},
        {"steer dot1 ghost", "t.play:1: ghost is not shown"},
        {"tap dot*", "t.play:1: PATH 'dot*' names 3 clips; one is needed here"},
        {"expect frame nowhere 1", "t.play:1: no clip 'nowhere'"},
        {"expect at dot* x", "names 3 clips"},
        {"expect var x 1", "t.play:1: unknown expectation 'var'"},
        {"expect count", "t.play:1: expected 'count N'"},
        {"ring", "t.play:1: expected 'ring N'"},
        {"release", "t.play:1: release: the pointer is not down"},
        {"press btn\ntap btn", "t.play:2: tap: the pointer is down already"},
        {"tapat 961 10", "t.play:1: 961 10 is outside the stage"},
        {"moveat -1 10", "t.play:1: -1 10 is outside the stage"},
        {"steer lamp*", "steer needs two clips or more; lamp* names one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp(); // a fresh root: the pointer is up again
        out.clear();
        EXPECT_EQ(run(c.text), 2);
        EXPECT_NE(lastLine().find(c.message), std::string::npos) << lastLine();
    }
}

TEST_F(ScriptRun, TapUntilRepeatsTapAndWaitUntilTheExpectationHolds) {
    clip("lid")->on(EventType::Click, "t", [&](Event&) { ++counter.clicks; });
    // Each round taps, waits 100 ms and then checks. Three rounds leave the clock at 300, and the
    // check after the third tap ends the loop. The clicks are counted on the lid because it covers
    // the button's centre.
    EXPECT_EQ(run("tap btn until count 3"), 0);
    EXPECT_EQ(counter.clicks, 3);
    EXPECT_NEAR(fx.stage->now(), 300, 1e-6);
    EXPECT_EQ(lastLine(), "ok t.play:1 tap btn until count 3 (3 taps)");

    counter.clicks = 0;
    // When `max` taps pass without the check holding, that is a failed expectation with exit code
    // 1, not a script error. The message gives the last value found and the number of taps made.
    EXPECT_EQ(run("tap btn until count 5 max 2"), 1);
    EXPECT_EQ(counter.clicks, 2);
    EXPECT_EQ(lastLine(), "FAIL t.play:1: tap btn until count 5: found 2 after 2 taps");
}

TEST_F(ScriptRun, TapUntilWaitsForAClipThatIsNotThereYet) {
    // The third press hides the lid, so the third check holds. A missing clip inside the
    // until-check is "not yet", not an error: the taps go on to the max.
    int taps = 0;
    fx.stage->on(EventType::Press, "t", [&](Event&) {
        // Tests for exactly the third press, so the presses of the second script, which carry
        // `taps` on to 5, don't touch the lid again.
        if (++taps == 3) clip("lid")->setVisible(false);
    });
    EXPECT_EQ(run("tap btn until shown lid false"), 0);
    EXPECT_EQ(taps, 3);
    // The same check as a plain `expect frame nowhere 1` is a script error with exit code 2. Under
    // `until` the clip may still appear, so the run ends with 1 once both taps are used, and the
    // reason is kept as the thing found.
    EXPECT_EQ(run("tap btn until frame nowhere 1 max 2"), 1);
    EXPECT_NE(lastLine().find("found no clip 'nowhere'"), std::string::npos) << lastLine();
}

TEST_F(ScriptRun, DragMovesInEightStepsOneFrameApart) {
    std::vector<Point> moves;
    std::vector<double> moveTimes;
    // Starts at a point off the stage, so a release that never came can't pass for one at the
    // target.
    Point released{-1, -1};
    fx.stage->on(EventType::Move, "t", [&](Event& e) {
        moves.push_back(e.stagePos);
        moveTimes.push_back(fx.stage->now());
    });
    fx.stage->on(EventType::Release, "t", [&](Event& e) { released = e.stagePos; });
    EXPECT_EQ(run("drag dot1 dot2"), 0); // centres (300,400) -> (340,400)
    // Stops the test here on a wrong count, before the loop indexes eight entries.
    ASSERT_EQ(moves.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        // 40 units in eight steps are 5 each: the first move goes to 305, not to the start at 300,
        // and the eighth lands on 340.
        EXPECT_NEAR(moves[i].x, 300 + 5 * (i + 1), 1e-9);
        EXPECT_NEAR(moves[i].y, 400, 1e-9);
        // Each move is handled at the start of the frame step that follows it.
        EXPECT_NEAR(moveTimes[i], i * 1000.0 / 30, 1e-6);
    }
    // Each of the eight moves is followed by one frame step, 266.7 ms in all, so the release comes
    // one frame after the last move.
    EXPECT_NEAR(fx.stage->now(), 8 * 1000.0 / 30, 1e-6);
    EXPECT_NEAR(released.x, 340, 1e-9);
    EXPECT_FALSE(fx.stage->pointerIsDown());
}

TEST_F(ScriptRun, SteerPassesEveryCentreAtMostEightUnitsAFrame) {
    std::vector<Point> trail;
    Point pressed{-1, -1}, released{-1, -1};
    fx.stage->on(EventType::Press, "t", [&](Event& e) { pressed = e.stagePos; });
    fx.stage->on(EventType::Move, "t", [&](Event& e) { trail.push_back(e.stagePos); });
    fx.stage->on(EventType::Release, "t", [&](Event& e) { released = e.stagePos; });
    // (300,400) -> (340,400) is 40 units: 5 moves; -> (340,500) is 100 units: 13 moves.
    EXPECT_EQ(run("steer dot*"), 0);
    EXPECT_NEAR(pressed.x, 300, 1e-9);
    // Each leg is divided evenly into the fewest moves of at most 8 units: 40 / 8 = 5, and 100 / 8
    // = 12.5 rounds up to 13 moves of about 7.7 units. Together they make 18.
    ASSERT_EQ(trail.size(), 18u);
    // Begins at the press so that the first move is measured too.
    Point prev = pressed;
    for (Point p : trail) {
        EXPECT_LE(std::hypot(p.x - prev.x, p.y - prev.y), 8 + 1e-9);
        prev = p;
    }
    // Index 4 is the fifth move, the last of the first leg. It must land exactly on the second
    // dot, as legs do not cut corners.
    EXPECT_NEAR(trail[4].x, 340, 1e-9);
    EXPECT_NEAR(trail[4].y, 400, 1e-9);
    EXPECT_NEAR(released.x, 340, 1e-9);
    EXPECT_NEAR(released.y, 500, 1e-9);
    // One frame for each of the 18 moves, 600 ms in all.
    EXPECT_NEAR(fx.stage->now(), 18 * 1000.0 / 30, 1e-6);

    // Explicit PATHs do the same as the family.
    std::vector<Point> first = trail;
    // The first trail was copied above, so the vector can be emptied and filled again for the
    // comparison.
    trail.clear();
    SetUp();
    fx.stage->on(EventType::Move, "t", [&](Event& e) { trail.push_back(e.stagePos); });
    EXPECT_EQ(run("steer dot1 dot2 dot3"), 0);
    ASSERT_EQ(trail.size(), first.size());
    for (size_t i = 0; i < trail.size(); ++i)
        EXPECT_NEAR(trail[i].x, first[i].x, 1e-9);
}

TEST_F(ScriptRun, OtherVerbsGoToTheCommandProviders) {
    EXPECT_EQ(run("ring 1\nring two"), 0);
    EXPECT_EQ(ring.rung, (std::vector<std::string>{"1", "two"}));
    // A verb no provider takes, in a script built by hand (parse would refuse it).
    script::Script s{"t.play", {{4, "jump", {}}}};
    // The command provider is asked first for `jump` and declines it by returning false. The line
    // number in the message is the 4 stored in the command, as there is no text to count lines in.
    EXPECT_EQ(script::run(*fx.stage, s, opts, {}, {&ring}), 2);
    EXPECT_EQ(lastLine(), "t.play:4: unknown command 'jump'");
    // A hand-built generic command is checked as parse would.
    script::Script w{"t.play", {{2, "wait", {"soon"}}}};
    // Runs without any provider: `wait` is the runner's own verb, and its argument is checked
    // again here because a script built by hand has not been through parse().
    EXPECT_EQ(script::run(*fx.stage, w, opts, {}, {}), 2);
    EXPECT_EQ(lastLine(), "t.play:2: wait: MS 'soon' is not a number");
}

TEST_F(ScriptRun, ShotsGoToTheFolderAndAreSkippedWithoutAWriter) {
    EXPECT_EQ(run("shot a"), 0); // no writer, no folder: nothing happens
    opts.shotsDir = "/tmp/shots";
    opts.writePng = [&](Stage&, const std::string& path) {
        // Lets one shot name stand for a write that fails, to see how the runner reports an
        // exception from the writer.
        if (path.find("bad") != std::string::npos) throw std::runtime_error("disk full");
        shots.push_back(path);
    };
    // The path is the folder, the shot's name and ".png"; the script itself gives only the name.
    EXPECT_EQ(run("shot a\nshot b"), 0);
    EXPECT_EQ(shots, (std::vector<std::string>{"/tmp/shots/a.png", "/tmp/shots/b.png"}));
    EXPECT_EQ(run("shot bad"), 2);
    EXPECT_EQ(lastLine(), "t.play:1: shot bad: disk full");
}

TEST_F(ScriptRun, AnExceptionFromGameCodeIsAScriptErrorNotACrash) {
    clip("btn")->on(EventType::Click, "t", [](Event&) { throw std::runtime_error("boom"); });
    // With the lid out of the way the tap reaches the button, whose handler throws.
    clip("lid")->setVisible(false);
    EXPECT_EQ(run("wait 1\ntap btn\nwait 1"), 2);
    EXPECT_EQ(lastLine(), "t.play:2: tap failed: boom");
}
