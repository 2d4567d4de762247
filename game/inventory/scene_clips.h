// The scene clips that items and clicks set moving: pickup boxes, clue reveals, the lens
// close-up, the scroll openers, the clue views, the in-room views and the two-look pictures.
// None keeps state between visits: each rebuilds its look from MyVar on its first frame.
#pragma once

#include "game/state/my_var.h"
#include "runtime/callback.h"
#include "runtime/stage.h"

#include <string>
#include <vector>

namespace game {

class Ads;
struct MyVar;

/// A box that an item opens and that then offers one pickup. Frame 1 ("a1") waits, frame 2
/// ("a2") takes the input lock, the frame before the last gives it back, the last ("a3")
/// offers the pickup while its taken counter is 0.
struct PickupBoxSpec {
    const char* className;
    bool MyVar::*opened; ///< the used flag that frame 1 waits for
    int unlockFrame;     ///< the last frame is unlockFrame + 1
    const char* pickup;
    int itemId; ///< its taken counter is the item catalogue's
    /// What a click sets before the pickup is hidden and flown (its taken counter is set first).
    rt::Callback<void(Ads&, rt::Clip& box)> onTake;
    /// Extra step when the last frame offers the pickup.
    rt::Callback<void(Ads&)> onOffer;
    /// Last step of a take, once the pickup is hidden and its flight into the bar has begun
    /// (the box may be taken off the stage by it).
    rt::Callback<void(Ads&)> afterTake = nullptr;
};

class PickupBox : public rt::Clip {
  public:
    explicit PickupBox(const PickupBoxSpec& def) : spec_(def) {}
    const PickupBoxSpec& def() const { return spec_; }

  protected:
    void construct() override;

  private:
    void take(rt::Event& e);
    const PickupBoxSpec& spec_;
};

/// Every pickup box of the game, by class name.
const std::vector<PickupBoxSpec>& pickupBoxes();

/// Registers the scene clip classes.
void registerSceneClips(rt::ClipFactory& f);

} // namespace game
