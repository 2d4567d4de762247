// The six selector locks: dials (or wheels) that open when every selector shows its target and
// the lock's clue has been met. One class serves all six, each described by a LockSpec.
#pragma once

#include "game/state/my_var.h"
#include "runtime/callback.h"
#include "runtime/stage.h"

#include <string>
#include <vector>

namespace game {

class Ads;

struct LockReward {
    const char* pickup;
    int itemId;
    int MyVar::*taken;
    rt::Callback<void(MyVar&)> alsoSets; ///< the close-up done flag, with its condition
    bool countedLight = false;           ///< a light piece: answers a press and joins the stack
};

struct LockSpec {
    const char* className;
    int selectorFrame; ///< where the selectors are armed (1 for the dot lock, else 2)
    int revealFrame;   ///< its label ("a3"; the dot lock's "a2") starts the reveal
    int inputBackFrame;
    int openedFrame; ///< the opened state ("a4"; the dot lock's "a3")
    bool wheels;     ///< selectors are wheels c1..cN pressed through areas d1..dN
    std::vector<std::vector<std::string>> targets; ///< per selector: accepted frames or labels
    std::vector<bool MyVar::*> clues;
    bool MyVar::*closeupDone; ///< the close-up that held the clue
    bool MyVar::*done;
    bool leavesCloseup; ///< the reveal hides Down_btn and brings the arrows back
    bool showsLeft;     ///< ... the left arrow as well as the right
    bool hasDoor;       ///< the colour lock's door1 on frame 1
    std::vector<LockReward> rewards;
};

class SelectorLock : public rt::Clip {
  public:
    explicit SelectorLock(const LockSpec& def) : spec_(def) {}
    /// Whether every selector shows its target now (the clue not considered).
    bool onTarget() const;

  protected:
    void construct() override;

  private:
    void arm();
    void FunCall(rt::Event& e);
    void check();
    void offerRewards();
    rt::Clip* selector(int n) const;
    const LockSpec& spec_;
};

const std::vector<LockSpec>& lockSpecs();
void registerLocks(rt::ClipFactory& f);

} // namespace game
