// HintVideoCard: the local video service's full-screen video, a short animated hint card with a
// close button `close_btn`. It stands hidden on the root (`videoAd`, room frames) and is driven
// only by the local video service.
#pragma once

#include "runtime/callback.h"
#include "runtime/clip.h"

namespace game {

class HintVideoCard : public rt::Clip {
  public:
    bool isKind(const void* kind) const override {
        return kind == rt::clipKind<HintVideoCard>() || rt::Clip::isKind(kind);
    }
    static constexpr const char* kRootName = "videoAd";

    /// Shown and playing from frame 2, its close button hidden.
    void start();
    /// The close button appears; a click on it calls `onClose` once.
    void offerClose(rt::Callback<void()> onClose);
    /// Hidden and back on its resting frame 1, the close button disarmed.
    void finish();
    bool showing() const { return visible(); }

  protected:
    /// Frame 1: stop (the card rests there, hidden). Last frame: stop (the video's last image
    /// stays until it is closed).
    void construct() override;
};

} // namespace game
