// Ads: the root clip, the application itself. Its ten frames hold every screen; its frame
// actions and handlers run the game. Other clips reach it through root() and call its
// operations by name. The operations are spread over files by concern:
//   ads_screens.cpp   construction, set-up, title/instructions/end screens, replay, lifecycle
//   ads_clock.cpp     first-room set-up, the play clock, pause, allremovedfuns
//   connectivity.cpp  the connectivity watch
//   navigation.cpp    the input lock, the navigation buttons, room changes
//   closeups.cpp      room entries, arming, opening and closing close-ups
//   pickups.cpp       the pickups lying in rooms
//   bar.cpp           the inventory bar and the pickup flight
//   drag.cpp          pressing and dragging bar items, use-up and give-back
//   use_rules.cpp     the rule table: which item acts on which target
//   examine_panel.cpp the examine panel and the removal of spent items
//   stacks.cpp        the counted stacks of icons and lights
//   services/hint.cpp the walkthrough hint by video
//   services/push_rating.cpp  push notifications, the rating prompt, the rate handler, log
#pragma once

#include "game/services/service_config.h"
#include "runtime/clip.h"
#include "runtime/scheduler.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct PushEvent;
struct VideoAd;
struct VideoEvent;
class PushService;
class RatingService;
class VideoService;

class Ads : public rt::Clip {
public:
    // ---- root fields (reset at set-up; most again by resetvaribl) ----------------------------
    bool gametimeStart = false; ///< play in progress: from leaving the instructions to the end
    bool timedeactive = false;  ///< went to the background during play (ARM only)
    std::vector<rt::ClipRef> array; ///< bar order: index 0 = slot 0 = the newest item
    int total = 21;
    int score = 0;
    int timerunss = 0;
    bool once = false;
    bool coomonboo = false;
    bool abcdefgh = false;
    int ans = 0;
    int valx = 0, valy = 0;
    int i = 0, a = 0;

    rt::TimerId gid = 0;
    bool gametimePause = false;
    bool timeback = false;
    bool gameStatus = false;

    bool hasWifi = false;
    bool hasMobile = false;

    bool downPressed = false;
    rt::ClipRef MClip;
    rt::ClipRef anothermov;
    rt::ClipRef dummymovieclip;
    bool DragClip = false;

    /// A root field's value as text, for play scripts ("true", "false", a number, a name).
    std::optional<std::string> describeField(const std::string& name) const;

    // ---- screens, replay, lifecycle ---------------------------------------------------------
    void playNow1(rt::Event&);
    void nxtpage(rt::Event&);
    void playNow(rt::Event&);
    void resetvaribl();
    void onResume(rt::Event&);
    void handleActivate(rt::Event&);
    void handleDeactivate(rt::Event&);
    void handleKeys(rt::Event&);
    void soundFun_new() {}
    void createUI() {}
    void playSound(const std::string&) {}
    void popn(rt::Event&) {}
    void Up_btnFun(rt::Event&) {}

    // ---- clock and pause --------------------------------------------------------------------
    void coomonfunscalls();
    void gametimer();
    void pauseGame(rt::Event&);
    void allremovedfuns();

    // ---- connectivity -------------------------------------------------------------------------
    void isConnectionOn();
    void onNetwork_ChangeHandler(rt::Event&);

    // ---- navigation ---------------------------------------------------------------------------
    void DisabledFunc();
    void EnabledFunc();
    bool inputLocked() const { return !mouseEnabled() && !mouseChildren(); }
    void BtnVisible_Fun();
    /// A solved close-up's reveal begins: input locked, the down button gone, and the player
    /// counts as standing in the room again while the opened object stays on show.
    void revealLeavesCloseup();
    /// The reveal's end: the room's side arrows again (their handlers never left).
    void showSideArrows(bool left);
    void Right_btnFun(rt::Event&);
    void Left_btnFun(rt::Event&);

    // ---- close-ups ----------------------------------------------------------------------------
    void BgFun(int room); ///< Bg1_Fun .. Bg6_Fun: arm the close-ups of room 1..6
    void Bg1_Fun() { BgFun(1); }
    void Bg2_Fun() { BgFun(2); }
    void Bg3_Fun() { BgFun(3); }
    void Bg4_Fun() { BgFun(4); }
    void Bg5_Fun() { BgFun(5); }
    void Bg6_Fun() { BgFun(6); }
    void bgFun(rt::Event&); ///< bg1_fun .. bg6_fun: the click on an armed close-up
    void BlackTweenFun1();
    void Down_btnFun(rt::Event&);
    void BlackTweenFun();

    // ---- room pickups -------------------------------------------------------------------------
    void icon1Fun(rt::Event&);
    void icon2Fun(rt::Event&);
    void icon3Fun(rt::Event&);
    void scroll1Fun(rt::Event&);
    void hammerFun(rt::Event&);

    // ---- inventory bar ----------------------------------------------------------------------
    void subtakeInv(int id);
    void funloop();
    void inventrys();

    // ---- drag and use (drag.cpp, use_rules.cpp) ------------------------------------------
    void pannalscontentclicks(rt::Event&);
    void hitfunscheck(rt::Event&);
    void coomonremo();
    void allhidefun();
    void showobjects();
    void boolabcdstru() { abcdefgh = false; }
    void Round_Fun();
    void Icon1_Fun();
    void Icon2_Fun();
    void TireFun();
    /// The dragged item's picture: the proxy `called`.
    rt::Clip* proxy() const { return c("called"); }
    /// Set the release cool-down and clear it after `ms`.
    void coolDown(double ms);

    // ---- examine panel (examine_panel.cpp) ---------------------------------------------------
    void btncloserfuns(rt::Event&);
    void Scroll1TakeFun() { removeFromBar(3); }
    void Scroll2TakeFun() { removeFromBar(18); }
    void Scroll3TakeFun() { removeFromBar(21); }
    void WheelpaperTakeFun() { removeFromBar(4); }
    void Stick1TakeFun() { removeFromBar(11); }
    void TireTakeFun();
    /// Park the item at x 1500, drop it from the bar order and close the gap.
    void removeFromBar(int id);
    /// Drop every entry with this item's name from the bar order.
    void eraseFromArray(const rt::Clip* item);

    // ---- counted stacks (icons: item 1, lights: item 19) -----------------------------------
    void ItextFun();
    void LtextFun();
    void IconCountFun1();
    void IconCountFun2();
    void LightCountFun1();
    void LightCountFun2();
    void IconStartFun1();
    void LightStartFun1();
    void IconTakeFun();
    void LightTakeFun();
    /// A counted piece taken from a scene (its taken counter already set): the first of a stack
    /// flies into the bar, later ones only to the centre. Hides the pickup, detaches `key`.
    void takeCountedPiece(int stackId, rt::Clip* pickup, rt::EventType type, const std::string& key);

    // ---- player services (game/services) --------------------------------------------------
    /// Settings and platform choices for the services, set before construction (null: no
    /// services; each set-up then finds its service unsupported).
    std::shared_ptr<const ServiceConfig> serviceConfig;
    bool RequestFilled = false;                      ///< a hint video is delivered, not shown
    std::shared_ptr<VideoAd> interstitialVideoAd;    ///< the video held for showing
    std::string zoneStr;                             ///< the zone of the last video event
    std::string android_app_id, android_video_zone, android_video_zone_sec; ///< settings
    std::string cur_app_id, cur_video_zone, cur_video_zone_sec;             ///< ids in use

    void videoSetUp();        ///< construction, after pushSetUp and ratingSetUp
    void requestHintVideo();  ///< a video for the primary zone (the splash, retries, closes)
    void walk_fun(rt::Event&);
    void playVideo();
    void handleInterstitialEvent(const VideoEvent& e);
    void openWalkthrough();
    /// The last video event was for the primary zone.
    bool answeredForZone() const;
    VideoService* videoService() const { return video_.get(); }

    void pushSetUp();
    void pushStartUp();
    void onTokenRegistered(const PushEvent& e);
    void onRegFailed(const PushEvent& e);
    void onAlertDismissed(const PushEvent& e);
    void onNotification(const PushEvent& e);
    void ratingSetUp();
    void onInvoke(rt::Event&);
    void onDidRate();
    void onDeclinedToRate();
    void onWillNeverRate();
    void onRateDisplayed();
    void onRateNotDisplayed();
    void showRatingsPageNow();
    void rateHandler(rt::Event&); ///< press handler of every rate button
    /// A diagnostic line behind the services' fixed tag ("[services] ...").
    void log(const std::string& text);
    /// Hands an address to the browser through the game's one checked path; when no browser
    /// takes it, the page notice shows the address (services/page_notice.h).
    bool openPage(const std::string& url);

    // ---- helpers ------------------------------------------------------------------------------
    /// A child of the root by name (nullptr when the current frame does not place it).
    rt::Clip* c(const std::string& name) const { return child(name); }
    /// The bar item "md" + id inside pannals.content, or nullptr.
    rt::Clip* barItem(int id) const;
    /// The room container of room 1..6 ("Clip1".."Clip6").
    rt::Clip* roomContainer(int room) const;
    /// 1..6 for the room labels "main".."f5", else 0.
    static int roomNumber(const std::string& label);
    /// Arm a control: out of the focus order, hand cursor, handler attached under `key`.
    static void arm(rt::Clip* c, rt::EventType type, const std::string& key, rt::Handler h);
    /// The opposite: no hand cursor, handler detached.
    static void disarm(rt::Clip* c, rt::EventType type, const std::string& key);

protected:
    void construct() override;

private:
    void setUpFrame();      // frame 1
    void titleEntry();      // frame 2
    void instructionsEntry(); // frame 3
    void roomEntry(int room); // frames 4..9
    void endEntry();        // frame 10
    void armRateButton();
    void offerPickup(const std::string& name, int taken, rt::EventType type,
                     void (Ads::*handler)(rt::Event&));
    void iconPickup(const std::string& name, int& taken, void (Ads::*handler)(rt::Event&));
    void changeRoom(const char* target);
    void delay(double ms, std::function<void()> fn);

    std::shared_ptr<PushService> push_;
    std::shared_ptr<RatingService> rating_;
    std::shared_ptr<VideoService> video_;
    bool ratingCreated_ = false;
};

/// A drop target's hit area `mchit1` is for the rule table's overlap test only: it never takes
/// the pointer, so a pickup or a button under it still gets its taps.
void dropAreaOnly(rt::Clip& owner);

/// The root of the stage a clip stands on, as the game's root class (nullptr if it is not).
Ads* root(const rt::Clip& c);

} // namespace game
