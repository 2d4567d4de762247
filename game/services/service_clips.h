// The player services' clip classes: the hint panel's buttons, the more-games panel, the
// privacy link, the scroller and the local video service's card.
#pragma once

#include "runtime/stage.h"

#include <array>
#include <string>

namespace game {

/// Symbol2copy17_117, inside the offer panel: yes (`vid_Btn`) and no (`vidNo_Btn`).
class HintPanelButtons : public rt::Clip {
  public:
    void videocall_Fun(rt::Event&);
    void videoNo_Fun(rt::Event&);

  protected:
    void construct() override;
};

/// morebg_7copy_8, a direct child of the root: four title buttons b1..b4 that open their
/// store pages, its own rateBtn, and yes / no that only pop.
class MoreGamesPanel : public rt::Clip {
  public:
    static constexpr double kPopDepth = 0.3;   ///< scale taken off at the press
    static constexpr double kPopSeconds = 0.2; ///< back-out tween back to the recorded scale

    std::array<std::string, 5> linkArr; ///< [0] blank, [1..4] the titles' store names

    void init();
    void inReuseFun(rt::Clip* button);
    void popy(rt::Event& e);
    void popn(rt::Event& e);
    void downFun(rt::Event& e);

  protected:
    void construct() override;

  private:
    void pop(rt::Clip* button);
};

/// Symbol109copy_25: the whole clip opens the privacy-policy page.
class PrivacyLink : public rt::Clip {
  public:
    void policyfun(rt::Event&);

  protected:
    void construct() override;
};

/// river_77: the strip `content` moves by 347 units in 0.5 s under the input lock; up while its
/// y is above -1300 (`Up_Arr`, press: the next tip, from below; drawn as a down chevron under
/// the strip), down while below 0 (`Down_Arr`, click: the tip before). An arrow that cannot
/// move the strip now is dimmed to kDimmed.
class Scroller : public rt::Clip {
  public:
    static constexpr double kStep = 347;
    static constexpr double kUpperBound = -1300; ///< moves up only while y > this
    static constexpr double kLowerBound = 0;     ///< moves down only while y < this
    static constexpr double kMoveSeconds = 0.5;
    static constexpr double kDimmed = 0.35;

    void arr_Fun();
    void udown_fun(rt::Event&);
    void ddown_fun(rt::Event&);
    void endFun();

  protected:
    void construct() override;

  private:
    void move(double dy);
};

/// One line each, from game::registerClasses.
void registerServiceClasses(rt::ClipFactory& f);

} // namespace game
