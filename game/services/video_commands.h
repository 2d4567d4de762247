// The play script's `video` verb: `video fill` and `video nofill` answer the pending request of
// the root's local video service, `video close` closes the video it shows.
#pragma once

#include "runtime/script.h"

namespace game {

class VideoCommands : public rt::script::Commands {
  public:
    explicit VideoCommands(rt::Stage& stage) : stage_(stage) {}
    std::vector<std::string> verbs() const override { return {"video"}; }
    /// Throws std::invalid_argument for a malformed command, and when there is nothing to
    /// answer or close (no request pending, no video shown, no local video service).
    bool run(const rt::script::Command& cmd) override;

  private:
    rt::Stage& stage_;
};

} // namespace game
