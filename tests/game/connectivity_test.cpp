// The connectivity watch: what counts as connected, and the offline state with its notice over
// time (armed only once play has begun; the notice only when still offline 2000 ms later).
#include "game_fixture.h"

#include <functional>

using namespace game;
using game::test::GameFixture;

namespace {

using List = std::optional<std::vector<rt::NetInterface>>;

/// A host whose interface list the test writes.
struct ListHost : HeadlessHost {
    // One active interface by default, so a stage built on this host starts out connected until a
    // test calls change().
    List list = std::vector<rt::NetInterface>{{"wlan0", true}};
    List networkInterfaces() override { return list; }
};

/// The fixture's library and classes on a stage whose host lists what the test says.
struct ListFixture {
    // Lends its library and factory to the second stage below. It and the host are declared before
    // that stage because members are built in order and the stage's initializer uses all three.
    GameFixture base;
    ListHost host;
    rt::Stage stage{base.lib, base.factory, host};
    Ads* ads = dynamic_cast<Ads*>(stage.setRoot("Ads"));

    // Goes frame by frame, so no advance spans more than one frame. The 1e-3 floor keeps the loop
    // moving when the next frame is due at once, and the 1e-9 limit ignores rounding left by the
    // subtractions.
    void wait(double ms) {
        while (ms > 1e-9) {
            double step = std::min(ms, std::max(stage.msToNextFrame(), 1e-3));
            stage.advance(step);
            ms -= step;
        }
    }
    void tap(const char* name) {
        rt::Clip* c = ads->c(name);
        ASSERT_TRUE(c) << name;
        rt::Point p = c->boundsOnStage().centre();
        stage.pointerDown(p);
        stage.pointerUp(p);
        stage.flushInput();
    }
    void toMain() {
        // 274 is the frame count of the fixture's splash clip: 5000 + 9133.3 + 100 is about 14233
        // ms.
        wait(5000 + 274 * 1000.0 / 30 + 100);
        tap("play_btn");
        tap("next_btns");
        ASSERT_EQ(ads->currentLabel(), "main");
    }
    void change(List l) {
        // The list is replaced before the event is sent, so a handler that asks the host reads the
        // new one.
        host.list = std::move(l);
        stage.lifecycle(rt::EventType::NetworkChange);
        stage.flushInput();
    }
    // The root places popUp on all of its frames, so its visibility is what tells, not whether it
    // exists.
    bool notice() const { return ads->c("popUp")->shownOnStage(); }
};

} // namespace

TEST(Connectivity, WhatCountsAsConnected) {
    struct Case {
        const char* what;
        List list;
        bool connected;
    } cases[] = {
        {"one active interface", std::vector<rt::NetInterface>{{"wlan0", true}}, true},
        {"only a later interface active",
         std::vector<rt::NetInterface>{{"lo", false}, {"eth0", false}, {"wlan0", true}}, true},
        {"loopback only (never active)", std::vector<rt::NetInterface>{{"lo", false}}, false},
        {"an empty list", std::vector<rt::NetInterface>{}, false},
        {"no list at all: the platform cannot tell", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each case, so no offline state or running delay carries over.
        ListFixture fx;
        fx.toMain();
        fx.change(c.list);
        EXPECT_EQ(fx.ads->connectivity.hasWifi, c.connected);
        EXPECT_EQ(fx.ads->myVar.monVal, !c.connected);
        EXPECT_FALSE(fx.ads->connectivity.hasMobile);
        fx.wait(2000);
        EXPECT_EQ(fx.notice(), !c.connected);
    }
}

TEST(Connectivity, LostOnTheTitleThenPlayBegunOfflineAndTheNoticeFollows) {
    ListFixture fx;
    fx.wait(5000 + 274 * 1000.0 / 30 + 100);
    fx.change(std::vector<rt::NetInterface>{{"lo", false}});
    // Longer than the 2000 ms delay, so a missing notice means that none was pending.
    fx.wait(3000);
    EXPECT_FALSE(fx.ads->myVar.monVal) << "not armed before play";
    EXPECT_FALSE(fx.notice());
    fx.tap("play_btn");
    fx.tap("next_btns");
    EXPECT_TRUE(fx.ads->myVar.monVal) << "offline as play begins";
    // 1990 and then 20 more put the two checks on either side of the 2000 ms mark.
    fx.wait(1990);
    EXPECT_FALSE(fx.notice());
    int silenced = fx.host.stopAllSoundsCalls();
    fx.wait(20);
    EXPECT_TRUE(fx.notice());
    EXPECT_GT(fx.host.stopAllSoundsCalls(), silenced);
    // Some 2010 ms of play have passed, yet the clock has not counted one second while offline.
    EXPECT_EQ(fx.ads->clock.timerunss, 0);
    fx.change(std::vector<rt::NetInterface>{{"lo", false}, {"wlan0", true}});
    EXPECT_FALSE(fx.notice());
    EXPECT_FALSE(fx.ads->myVar.monVal);
    fx.wait(1000);
    EXPECT_EQ(fx.ads->clock.timerunss, 1);
}

TEST(Connectivity, AConnectionBackWithinTheDelayShowsNoNotice) {
    ListFixture fx;
    fx.toMain();
    fx.wait(2000);
    EXPECT_EQ(fx.ads->clock.timerunss, 2);
    fx.change(std::vector<rt::NetInterface>{});
    EXPECT_TRUE(fx.ads->myVar.monVal);
    fx.wait(1500);
    EXPECT_EQ(fx.ads->clock.timerunss, 2) << "the clock holds at once";
    int silenced = fx.host.stopAllSoundsCalls();
    fx.change(std::vector<rt::NetInterface>{{"wlan0", true}});
    // 1500 + 1000 passes the 2000 ms mark, so the delayed step has had its turn by the checks
    // below.
    fx.wait(1000);
    EXPECT_FALSE(fx.notice());
    EXPECT_EQ(fx.host.stopAllSoundsCalls(), silenced) << "the delayed step found the game online";
    EXPECT_GT(fx.ads->clock.timerunss, 2);
}
