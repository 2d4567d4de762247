// Ads: the root clip, the application itself. Its ten frames hold every screen; its frame
// actions run the game, and its parts carry the rest, each in its own files:
//   ads_screens.cpp    construction, set-up, the screens, the room entry, replay, lifecycle
//   nav                the input lock, the navigation buttons, room changes (rooms/navigation)
//   closeupViews       room entries' arming, opening and closing close-ups (rooms/closeup_views)
//   pickups            the pickups lying in rooms (rooms/room_pickups)
//   bar                the inventory bar, drag and use, the examine panel, the counted stacks
//                      (inventory/inventory_bar)
//   clock              first-room set-up, the play clock, pause, allremovedfuns (shell/play_clock)
//   connectivity       the connectivity watch (shell/connectivity)
//   services           the walkthrough hint by video, push, rating (services/player_services)
// Other clips reach the root through root() and call its parts' operations by name.
#pragma once

#include "game/inventory/inventory_bar.h"
#include "game/rooms/closeup_views.h"
#include "game/rooms/navigation.h"
#include "game/rooms/room_pickups.h"
#include "game/services/player_services.h"
#include "game/shell/connectivity.h"
#include "game/shell/play_clock.h"
#include "game/state/my_var.h"
#include "runtime/clip.h"

#include <optional>
#include <string>

namespace game {

class Ads : public rt::Clip {
  public:
    bool isKind(const void* kind) const override {
        return kind == rt::clipKind<Ads>() || rt::Clip::isKind(kind);
    }
    /// The game's memory of progress, for the life of this root; back to its defaults only at
    /// the replay. Declared before the parts, which hold a reference to it.
    MyVar myVar;

    Navigation nav{*this};
    CloseupViews closeupViews{*this};
    RoomPickups pickups{*this};
    InventoryBar bar{*this};
    PlayClock clock{*this};
    ConnectivityWatch connectivity{*this};
    PlayerServices services{*this};

    /// A root field's value as text, for play scripts ("true", "false", a number, a name); the
    /// parts' fields answer by their own names.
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
    void setUpFrame();        // frame 1
    void titleEntry();        // frame 2
    void instructionsEntry(); // frame 3
    void roomEntry(int room); // frames 4..9
    void endEntry();          // frame 10
};

/// A drop target's hit area `mchit1` is for the rule table's overlap test only: it never takes
/// the pointer, so a pickup or a button under it still gets its taps.
void dropAreaOnly(rt::Clip& owner);

/// The root of the stage a clip stands on, as the game's root class (nullptr if it is not).
Ads* root(const rt::Clip& c);

/// The game-state record of the root that `c` stands under; a clip on a stage whose root is
/// not the game's gets a record that no game shares.
MyVar& myVarOf(const rt::Clip& c);
/// The record of game clips on a stage of their own (a class drawn alone, as the fuzzers and
/// the in-room view tests do): no game is played there, so no game shares it.
MyVar& detachedMyVar();

} // namespace game
