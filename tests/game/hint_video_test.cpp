// The walkthrough hint: the offer panel's answers against what the video service has done, the
// video's own life (shown, closed, asked again) and the play clock around it.
#include "game/services/local_video.h"
#include "game/services/video_card.h"
#include "game_fixture.h"

#include <functional>

using namespace game;
using game::test::GameFixture;

namespace {

// Nothing of the game is done in these tests: the page opens at its first step.
constexpr const char* kWalkthrough = "/site/videos/Tollivar.html#study-picture";

// Drives the hint by the same taps a player makes, and reaches past them to the video service, so
// that a test decides when a request is filled and when a video closes. The inherited constructors
// let a test swap the service configuration or pass none.
struct HintFixture : GameFixture {
    using GameFixture::GameFixture;

    // Needs a fixture built with a service configuration. The test that passes nullptr asks
    // ads->services.videoService() directly instead.
    LocalVideoService& video() {
        auto* v = dynamic_cast<LocalVideoService*>(ads->services.videoService());
        EXPECT_TRUE(v);
        return *v;
    }
    // Walks root, watch_vid, buttons, name, and gives null as soon as one of them is absent. tap()
    // then reports that null as a failed assertion.
    rt::Clip* panelButton(const char* name) {
        rt::Clip* panel = ads->c("watch_vid");
        rt::Clip* buttons = panel ? panel->child("buttons") : nullptr;
        return buttons ? buttons->child(name) : nullptr;
    }
    // These taps go in at a clip's centre on the stage, so whatever lies on top there takes the
    // press. A test must have the main room showing before offer(), and the panel uncovered before
    // yes() or no().
    void offer() { tap(ads->c("walk_btn")); }
    void yes() { tap(panelButton("vid_Btn")); }
    void no() { tap(panelButton("vidNo_Btn")); }
    HintVideoCard* card() { return ads->childAs<HintVideoCard>("videoAd"); }
    bool videoShown() { return card() && card()->shownOnStage(); }
    std::string lastOpened() const {
        return host.openedUrls().empty() ? "" : host.openedUrls().back();
    }
    // Compares only the end of the address, because the site resolves to a folder that differs
    // between machines. The length test comes first, since the unsigned subtraction would wrap for
    // an address shorter than the suffix.
    bool opened(const std::string& suffix) const {
        const std::string u = lastOpened();
        return u.size() >= suffix.size() &&
               u.compare(u.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
    /// Yes on the offer, the video watched to its close.
    void watchHint() {
        offer();
        yes();
        wait(10);
        // Closes through the service, without waiting for the video's length or tapping close_btn.
        // A failed assertion here leaves this helper, not the test that called it.
        ASSERT_TRUE(video().close());
    }
};

} // namespace

TEST(HintVideo, TheAnswerOnThePanelAgainstWhatTheServiceHasDone) {
    // The three expected results are independent. A video shown keeps the panel open behind it, a
    // page opened closes the panel, and a yes with nothing to act on changes neither.
    struct Case {
        const char* what;
        std::function<void(HintFixture&)> before; ///< after play began, before the offer
        bool videoShows, pageOpens, panelStaysOpen;
    } cases[] = {
        {"a video delivered, online: the video plays, the panel waits behind it",
         [](HintFixture& f) { f.video().answer(true); }, true, false, true},
        {"the request not filled: the page at once",
         [](HintFixture& f) { f.video().answer(false); }, false, true, false},
        {"no answer yet: nothing, the panel stays", [](HintFixture&) {}, false, false, true},
        {"a video delivered but offline: nothing",
         [](HintFixture& f) {
             f.video().answer(true);
             f.host.setNetwork(false);
             // The result is dropped. The call makes the game's own connectivity object look at
             // the network after it went off and before the yes is tapped.
             f.ads->connectivity.isConnectionOn();
         },
         false, false, true},
        {"a hint already watched in this game: the page at once, the new video stays unshown",
         [](HintFixture& f) {
             f.video().answer(true);
             // The order matters: the first answer fills the splash's request, the watched hint's
             // close makes a new request, and the second answer fills that one. A video is
             // therefore ready at the yes, and the page still wins.
             f.watchHint();
             f.video().answer(true); // the close asked for the next one
         },
         false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game per case, since a watched hint or a lost network would otherwise carry over
        // into the next row.
        HintFixture fx;
        fx.playToMain();
        c.before(fx);
        // The watched-hint case has already opened the page once at this point, so the check below
        // looks for growth in the count, not for a non-empty list.
        size_t openedBefore = fx.host.openedUrls().size();
        fx.offer();
        EXPECT_TRUE(fx.ads->myVar.Hint_clicked);
        EXPECT_TRUE(fx.shown("watch_vid"));
        fx.yes();
        fx.wait(10);
        EXPECT_EQ(fx.videoShown(), c.videoShows);
        EXPECT_EQ(fx.host.openedUrls().size() > openedBefore, c.pageOpens);
        if (c.pageOpens) {
            EXPECT_TRUE(fx.opened(kWalkthrough)) << fx.lastOpened();
        }
        EXPECT_EQ(fx.shown("watch_vid"), c.panelStaysOpen);
        // Hint_clicked follows the panel: set by the offer, kept while the panel is open, cleared
        // when it closes. yes_Clicked is expected to be down again in all five cases, even where
        // the yes did nothing.
        EXPECT_EQ(fx.ads->myVar.Hint_clicked, c.panelStaysOpen);
        EXPECT_FALSE(fx.ads->myVar.yes_Clicked);
        // The case with a video on screen is left out because the card covers the no button.
        if (c.panelStaysOpen && !c.videoShows) {
            fx.no(); // no always closes the panel
            EXPECT_FALSE(fx.shown("watch_vid"));
            EXPECT_FALSE(fx.ads->myVar.Hint_clicked);
            EXPECT_FALSE(fx.ads->myVar.no_Clicked);
        }
    }
}

TEST(HintVideo, TheCloseOfTheFirstHintOpensThePageAndAsksForTheNext) {
    HintFixture fx;
    fx.playToMain();
    ASSERT_EQ(fx.video().pendingZone(), fx.ads->services.android_video_zone) << "the splash asked";
    fx.video().answer(true);
    EXPECT_TRUE(fx.ads->services.RequestFilled);
    fx.offer();
    fx.yes();
    fx.wait(10);
    ASSERT_TRUE(fx.videoShown());
    EXPECT_TRUE(fx.host.openedUrls().empty());
    // No new request is made while the video plays; the next one comes with the close, as checked
    // further down.
    EXPECT_TRUE(fx.video().pendingZone().empty());
    // The close button appears only once the video's length has passed.
    rt::Clip* closeBtn = fx.card()->child("close_btn");
    ASSERT_TRUE(closeBtn);
    // Counted from the yes, 10 ms have passed already, so this wait ends at the length less 10 ms
    // and the next 20 ms end 10 ms beyond it. The button is thus checked on both sides of the
    // limit.
    fx.wait(fx.ads->services.serviceConfig->settings.localVideo.hintLengthMs - 20);
    EXPECT_FALSE(closeBtn->shownOnStage());
    fx.wait(20);
    ASSERT_TRUE(closeBtn->shownOnStage());
    fx.tap(closeBtn);
    EXPECT_FALSE(fx.videoShown());
    EXPECT_TRUE(fx.opened(kWalkthrough)) << fx.lastOpened();
    EXPECT_EQ(fx.lastOpened().rfind("file://", 0), 0u) << "the shipped site is the game's folder";
    EXPECT_TRUE(fx.ads->myVar.screenDismiss);
    EXPECT_FALSE(fx.ads->myVar.Hint_clicked);
    EXPECT_FALSE(fx.shown("watch_vid"));
    EXPECT_FALSE(fx.ads->services.RequestFilled);
    // Closing drops the used video, so RequestFilled is down, and the same zone is pending again.
    EXPECT_EQ(fx.video().pendingZone(), fx.ads->services.android_video_zone);
    const auto& lines = fx.host.debugLines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "Ad Opened: " + fx.ads->services.android_video_zone),
        lines.end());
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "Ad Closing: " + fx.ads->services.android_video_zone),
        lines.end());
    // The replay clears screenDismiss: the next game's first yes shows a video again.
    fx.video().answer(true);
    // Jumps to the end screen instead of playing the whole game. The three taps then lead through
    // the title and the instructions back to the main room, where walk_btn can be tapped. The
    // video answered just above has to survive this replay.
    fx.ads->clock.allremovedfuns();
    fx.ads->gotoAndStop("finalpages");
    fx.tap(fx.ads->c("again_btn"));
    fx.tap(fx.ads->c("play_btn"));
    fx.tap(fx.ads->c("next_btns"));
    fx.offer();
    fx.yes();
    fx.wait(10);
    EXPECT_TRUE(fx.videoShown());
}

TEST(HintVideo, ANotFilledRequestIsAskedAgainAfterTheRetryDelayOnly) {
    HintFixture fx;
    const double retry = fx.ads->services.serviceConfig->settings.localVideo.retryDelayMs;
    // Pins the shipped setting, so a changed delay fails here first.
    ASSERT_EQ(retry, 30000);
    fx.playToMain();
    ASSERT_TRUE(fx.video().answer(false));
    EXPECT_FALSE(fx.ads->services.RequestFilled);
    EXPECT_EQ(fx.ads->services.zoneStr, fx.ads->services.android_video_zone);
    const auto& lines = fx.host.debugLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Request Not Filled: " + fx.ads->services.android_video_zone),
              lines.end());
    // No stage time passes between the refusal and this wait, so the checks fall at 29990 ms, with
    // nothing pending, and at 30000 ms, with the zone asked again.
    fx.wait(retry - 10);
    EXPECT_TRUE(fx.video().pendingZone().empty()) << "not asked again at once";
    fx.wait(10);
    EXPECT_EQ(fx.video().pendingZone(), fx.ads->services.android_video_zone);
    // A yes after the not-filled answer opened the page without setting screenDismiss, so a
    // video delivered later is still shown.
    fx.offer();
    fx.yes();
    EXPECT_FALSE(fx.ads->myVar.screenDismiss);
    // Fills the request that the retry made, which is still pending here.
    fx.video().answer(true);
    fx.offer();
    fx.yes();
    fx.wait(10);
    EXPECT_TRUE(fx.videoShown());
}

TEST(HintVideo, ADeliveredVideoHoldsTheClockOnlyWhileItIsOnScreen) {
    HintFixture fx;
    fx.playToMain();
    fx.video().answer(true); // delivered soon after start-up, and waiting
    fx.wait(3000);
    EXPECT_FALSE(fx.ads->clock.timeback);
    // Three seconds in the main room count as 3. The next 3000 ms pass under the card and add
    // nothing, and the 2000 ms after the close bring the count to 5.
    EXPECT_EQ(fx.ads->clock.timerunss, 3) << "a waiting video does not hold the clock";
    fx.offer();
    fx.yes();
    fx.wait(10);
    EXPECT_TRUE(fx.ads->clock.timeback);
    fx.no(); // not reachable under the card: the video covers the panel
    // A no that reached its button would have cleared this flag, so its staying set shows that the
    // card took the tap.
    EXPECT_TRUE(fx.ads->myVar.Hint_clicked);
    fx.wait(3000);
    EXPECT_EQ(fx.ads->clock.timerunss, 3);
    fx.video().close();
    EXPECT_FALSE(fx.ads->clock.timeback);
    fx.wait(2000);
    EXPECT_EQ(fx.ads->clock.timerunss, 5);
}

TEST(HintVideo, OnDesktopTheServiceAnswersAfterTheFillDelay) {
    for (bool fills : {true, false}) {
        SCOPED_TRACE(fills ? "fills" : "does not fill");
        auto cfg = std::make_shared<ServiceConfig>(*game::test::fixtureServices());
        // The shared configuration is const and has scripted video on, so a copy is changed. With
        // scripting off the service answers by itself, and no test code calls answer().
        cfg->scriptedVideo = false;
        cfg->settings.localVideo.fills = fills;
        const int fill = cfg->settings.localVideo.fillDelayMs;
        HintFixture fx("x86_64", cfg);
        // The delay runs from launch, so the waits follow the constructor directly; playToMain()
        // alone would use up about 14.2 seconds.
        fx.wait(fill - 10); // the splash asked at launch
        EXPECT_EQ(fx.video().pendingZone(), fx.ads->services.android_video_zone);
        fx.wait(10);
        EXPECT_TRUE(fx.video().pendingZone().empty());
        EXPECT_EQ(fx.ads->services.RequestFilled, fills);
        EXPECT_EQ(fx.ads->services.zoneStr, fx.ads->services.android_video_zone);
    }
}

// With no service the yes has neither a video nor a refusal to act on, so the panel stays until no
// is tapped.
TEST(HintVideo, WithoutAServiceYesWaitsAndNoCloses) {
    HintFixture fx("x86_64", nullptr);
    EXPECT_EQ(fx.ads->services.videoService(), nullptr);
    fx.playToMain();
    fx.offer();
    fx.yes();
    EXPECT_TRUE(fx.shown("watch_vid"));
    EXPECT_TRUE(fx.host.openedUrls().empty());
    fx.no();
    EXPECT_FALSE(fx.shown("watch_vid"));
}

TEST(HintVideo, EventsOfOtherZonesAndOtherTypes) {
    HintFixture fx;
    fx.playToMain();
    auto stray = std::make_shared<VideoAd>(VideoAd{"vz000000000000000000"});
    // Events are handed straight to the handler, bypassing the service. zoneStr takes the zone of
    // any filled request, but the video is held only if the zone is the game's own.
    fx.ads->services.handleInterstitialEvent({VideoEventType::RequestFilled, stray, ""});
    EXPECT_EQ(fx.ads->services.zoneStr, "vz000000000000000000");
    EXPECT_FALSE(fx.ads->services.RequestFilled) << "a video of another zone is not held";
    EXPECT_EQ(fx.ads->services.interstitialVideoAd, nullptr);
    auto mine = std::make_shared<VideoAd>(VideoAd{fx.ads->services.android_video_zone});
    fx.ads->services.handleInterstitialEvent({VideoEventType::RequestFilled, mine, ""});
    EXPECT_TRUE(fx.ads->services.RequestFilled);
    EXPECT_FALSE(fx.ads->clock.timeback);
    struct Line {
        VideoEventType type;
        const char* line;
    } lines[] = {{VideoEventType::Clicked, "Ad Clicked: "},
                 {VideoEventType::Expiring, "Ad Expiring: "},
                 {VideoEventType::LeftApplication, "Left App: "}};
    for (const Line& l : lines) {
        fx.ads->services.handleInterstitialEvent({l.type, mine, ""});
        EXPECT_EQ(fx.host.debugLines().back(), l.line + fx.ads->services.android_video_zone);
    }
    size_t count = fx.host.debugLines().size();
    // This event carries a null ad, so the handler has to get through it without reading a zone
    // from the ad, and it writes no debug line.
    fx.ads->services.handleInterstitialEvent({VideoEventType::Other, nullptr, "vz1"});
    EXPECT_EQ(fx.host.debugLines().size(), count);
    EXPECT_TRUE(fx.ads->services.RequestFilled) << "an expiring video stays held";
}
