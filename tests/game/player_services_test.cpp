// The services around the game: set-up order and its log lines, the rate buttons, the
// more-games panel, the privacy link and the scroller.
#include "game/services/push_service.h"
#include "game_fixture.h"

using namespace game;
using game::test::GameFixture;

namespace {

// The length test comes first because size() is unsigned: with a tail longer than s the
// subtraction would wrap round to a huge position and compare() would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// An empty string stands for "nothing opened yet", so a test that expected a page fails on the
// comparison instead of calling back() on an empty list.
std::string lastOpened(const GameFixture& fx) {
    return fx.host.openedUrls().empty() ? "" : fx.host.openedUrls().back();
}

// The wait is 5000 ms, then 274 frames at 30 a second (about 9133 ms), then 100 ms to spare: some
// 14.2 s of game time. A failed ASSERT here leaves this helper, not the calling test.
void toTitle(GameFixture& fx) {
    fx.wait(5000 + 274 * 1000.0 / 30 + 100);
    ASSERT_EQ(fx.label(), "playpage");
}

/// Press without release: what a press handler alone hears.
void press(GameFixture& fx, rt::Clip* c) {
    ASSERT_TRUE(c);
    fx.stage->pointerDown(c->boundsOnStage().centre());
    fx.stage->flushInput();
}
// The point is the caller's, so a press on a clip can be ended away from it, as with {0, 0}, and
// make no click there.
void release(GameFixture& fx, rt::Point at) {
    fx.stage->pointerUp(at);
    fx.stage->flushInput();
}

const std::string kRatingLine = "[services] Showing ratings page now...";

} // namespace

TEST(ServiceSetUp, PushThenRatingEachSayWhatTheyAre) {
    GameFixture fx;
    const auto& lines = fx.host.debugLines();
    // Gives the index of the first log line holding the text, or -1. Comparing two indexes then
    // tells which line was written first.
    auto at = [&](const std::string& part) {
        for (size_t k = 0; k < lines.size(); ++k)
            if (lines[k].find(part) != std::string::npos) return static_cast<int>(k);
        return -1;
    };
    int push = at("[services] Push notifications are not supported on this platform");
    int rating = at("[services] rating prompt: ");
    // Both lines must be found before the order is compared: a missing push line gives -1, which
    // would pass the test below.
    ASSERT_GE(push, 0);
    ASSERT_GE(rating, 0);
    EXPECT_LT(push, rating);

    // No rating page configured: one line, and the rate button does nothing more.
    auto cfg = std::make_shared<ServiceConfig>(*game::test::fixtureServices());
    // cfg is a copy, so emptying the page here does not alter the settings that other fixtures
    // start from.
    cfg->settings.ratingPage = "";
    GameFixture bare("x86_64", cfg);
    // Counted before anything is tapped, so the line comes from set-up, and a second one would
    // fail the test.
    EXPECT_EQ(std::count_if(bare.host.debugLines().begin(), bare.host.debugLines().end(),
                            [](const std::string& l) {
                                return l.find("rating prompt is not supported") !=
                                       std::string::npos;
                            }),
              1);
    toTitle(bare);
    bare.tap(bare.ads->c("rateBtn"));
    // The tap still logs its usual line. As that line is also the last, the empty page was not
    // followed by a message about a refused address.
    EXPECT_EQ(bare.host.debugLines().back(), kRatingLine);
    EXPECT_TRUE(bare.host.openedUrls().empty());
}

TEST(ServiceSetUp, PushAndRatingEventsWriteOneLineEachAndNeverTheToken) {
    GameFixture fx;
    PushEvent note;
    note.eventType = "notification";
    note.payload = "{\"a\":1}";
    note.badge = "3";
    note.title = "Hi";
    PushEvent token;
    // A marker text: the last loop searches the log for its first word.
    token.token = "SECRET-TOKEN";
    PushEvent failed;
    failed.errorId = "7";
    failed.errorMessage = "no network";
    PushEvent alert;
    alert.alert = "Ok";
    struct Case {
        std::function<void()> fire;
        std::string line;
    } cases[] = {
        {[&] { fx.ads->services.onNotification(note); }, "[services] notification={\"a\":1},3,Hi"},
        {[&] { fx.ads->services.onTokenRegistered(token); }, "[services] token registered:"},
        {[&] { fx.ads->services.onRegFailed(failed); }, "[services] reg failed: 7=no network"},
        {[&] { fx.ads->services.onAlertDismissed(alert); }, "[services] dismissed alert Ok"},
        {[&] { fx.ads->services.onDidRate(); }, "[services] User did rate!"},
        {[&] { fx.ads->services.onDeclinedToRate(); }, "[services] user declined to rate."},
        {[&] { fx.ads->services.onWillNeverRate(); }, "[services] user will never rate!"},
        {[&] { fx.ads->services.onRateDisplayed(); }, "[services] Prompt is showing"},
        {[&] { fx.ads->services.onRateNotDisplayed(); },
         "[services] Prompt could not be shown (internet connection?)"},
    };
    for (const Case& c : cases) {
        // The count is taken afresh before the event, so one that writes nothing or two lines
        // fails. Whole lines are compared below, so a token printed after "token registered:"
        // fails too.
        size_t before = fx.host.debugLines().size();
        c.fire();
        ASSERT_EQ(fx.host.debugLines().size(), before + 1);
        EXPECT_EQ(fx.host.debugLines().back(), c.line);
    }
    // Goes over the whole log, set-up lines included, not just the lines the events wrote.
    for (const auto& l : fx.host.debugLines())
        EXPECT_EQ(l.find("SECRET"), std::string::npos);
}

TEST(RateButtons, EveryScreensRateButtonOpensTheRatingPage) {
    GameFixture fx;
    const std::string page = fx.ads->services.serviceConfig->settings.ratingPage;
    toTitle(fx);
    fx.tap(fx.ads->c("rateBtn"));
    EXPECT_EQ(lastOpened(fx), page);
    EXPECT_EQ(fx.host.debugLines().back(), kRatingLine);
    fx.tap(fx.ads->c("play_btn"));
    fx.tap(fx.ads->c("rateBtn"));
    // The same page opens each time, so its address cannot show that this tap did anything; the
    // growing count does.
    EXPECT_EQ(fx.host.openedUrls().size(), 2u);
    fx.tap(fx.ads->c("next_btns"));
    fx.tap(fx.ads->c("rateBtn"));
    EXPECT_EQ(fx.host.openedUrls().size(), 3u);
    fx.ads->clock.allremovedfuns();
    // Jumps straight to the end screen without playing to it. The label is checked again at the
    // end, since the rate button must not leave the screen.
    fx.ads->gotoAndStop("finalpages");
    fx.tap(fx.ads->c("rateBtn"));
    EXPECT_EQ(fx.host.openedUrls().size(), 4u);
    EXPECT_EQ(lastOpened(fx), page);
    EXPECT_EQ(fx.label(), "finalpages");
}

TEST(MoreGames, EachTitleButtonOpensItsOwnStorePage) {
    GameFixture fx;
    toTitle(fx);
    rt::Clip* panel = fx.ads->c("morebg_7copy_8");
    ASSERT_TRUE(panel);
    const Settings& s = fx.ads->services.serviceConfig->settings;
    // Buttons count from 1 and titles from 0, so b1 goes with titles[0] and b4 with titles[3].
    for (int n = 1; n <= 4; ++n) {
        fx.tap(panel->child("b" + std::to_string(n)));
        EXPECT_EQ(lastOpened(fx),
                  s.store + "/store/apps/details?id=" + s.storeIdPrefix + s.titles[n - 1]);
    }
    // The panel's own rate button asks for the rating page, then pops; yes and no only pop.
    fx.tap(panel->child("rateBtn"));
    EXPECT_EQ(lastOpened(fx), s.ratingPage);
    // Taken after the rate button's page was opened, so a page opened by yes or no would raise it.
    size_t opened = fx.host.openedUrls().size();
    for (const char* n : {"yes", "no"}) {
        rt::Clip* b = panel->child(n);
        fx.tap(b);
        EXPECT_NEAR(b->scaleX(), 0.7, 1e-9) << n << " pops";
        fx.wait(300);
        EXPECT_DOUBLE_EQ(b->scaleX(), 1.0);
    }
    EXPECT_EQ(fx.host.openedUrls().size(), opened);
}

TEST(MoreGames, APopAlwaysEndsAtTheScaleRecordedAtSetUp) {
    GameFixture fx;
    toTitle(fx);
    rt::Clip* b = fx.ads->c("morebg_7copy_8")->child("b2");
    for (int k = 0; k < 3; ++k) {
        fx.tap(b);
        EXPECT_NEAR(b->scaleY(), 0.7, 1e-9);
        // A pop is still running 160 ms after a press, as shown below, so after 60 ms the next
        // press catches the button part way. A pop that took the scale it found as its resting
        // scale would end below 1.
        fx.wait(60); // pressed again long before the pop ends
    }
    // Now 160 ms after the last press, and 260 ms after the next wait: the pop ends somewhere
    // between the two.
    fx.wait(100);
    EXPECT_NE(b->scaleX(), 1.0) << "still popping";
    fx.wait(100);
    EXPECT_DOUBLE_EQ(b->scaleX(), 1.0);
    EXPECT_DOUBLE_EQ(b->scaleY(), 1.0);
    EXPECT_FALSE(b->mouseChildren());
}

TEST(PrivacyLink, OpensThePolicyPageOfTheGamesOwnSite) {
    GameFixture fx;
    toTitle(fx);
    fx.tap(fx.ads->c("Symbol109copy_25"));
    std::string url = lastOpened(fx);
    EXPECT_TRUE(endsWith(url, "/site/m/privacy-policy.html")) << url;
    // rfind with position 0 looks at the start alone, so this is a "starts with" test.
    EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
}

TEST(Scroller, FourStepsEachWayUnderTheInputLockAndNothingPastTheBounds) {
    GameFixture fx;
    toTitle(fx);
    fx.tap(fx.ads->c("play_btn"));
    rt::Clip* river = fx.ads->c("river_77");
    ASSERT_TRUE(river);
    rt::Clip* strip = river->child("content");
    rt::Clip* up = river->child("Up_Arr");
    rt::Clip* down = river->child("Down_Arr");
    // A step is 347 units, and four of them make the lower bound: 4 * 347 = 1388.
    const double ups[] = {-347, -694, -1041, -1388};
    for (double want : ups) {
        press(fx, up); // the press alone moves it
        release(fx, {0, 0});
        EXPECT_TRUE(fx.ads->nav.inputLocked());
        // The two waits make 510 ms, by which the step is over and the lock released. The tap
        // between them falls at 250 ms, inside the lock; had it counted, the strip would not rest
        // at the wanted place.
        fx.wait(250);
        fx.tap(down); // locked: ignored
        fx.wait(260);
        EXPECT_FALSE(fx.ads->nav.inputLocked());
        EXPECT_DOUBLE_EQ(strip->y(), want);
    }
    fx.tap(up);
    fx.wait(600);
    EXPECT_DOUBLE_EQ(strip->y(), -1388) << "a fifth step up does nothing";
    // A refused step must not leave the lock set, or the screen would stay deaf to the taps that
    // follow.
    EXPECT_FALSE(fx.ads->nav.inputLocked());
    // Down answers a click only: a press released elsewhere does nothing.
    press(fx, down);
    release(fx, {5, 5});
    fx.wait(600);
    EXPECT_DOUBLE_EQ(strip->y(), -1388);
    const double downs[] = {-1041, -694, -347, 0};
    for (double want : downs) {
        fx.tap(down);
        // Waiting out the lock matters here: a tap sent sooner would be ignored and the strip
        // would miss a step.
        fx.wait(510);
        EXPECT_DOUBLE_EQ(strip->y(), want);
    }
    fx.tap(down);
    fx.wait(600);
    EXPECT_DOUBLE_EQ(strip->y(), 0) << "a fifth step down does nothing";
    EXPECT_FALSE(fx.ads->nav.inputLocked());
}
