// What the headless platform adds to play scripts: switching the fake network, lifecycle
// events and the back key (commands), and what the host recorded (expectations).
//
// Other services plug in beside these as their own providers, handed to runScriptFile: the
// local video service takes the `video` verb that way, so nothing here knows of it.
#pragma once

#include "platform/headless/headless_host.h"
#include "runtime/script.h"

/// `net on|off`, `app activate|deactivate`, `key back`. Each acts at once: the event it sends
/// is flushed before the next command, without advancing time.
class HeadlessCommands : public rt::script::Commands {
  public:
    HeadlessCommands(rt::Stage& stage, HeadlessHost& host) : stage_(stage), host_(host) {}
    std::vector<std::string> verbs() const override { return {"net", "app", "key"}; }
    bool run(const rt::script::Command& cmd) override;

  private:
    rt::Stage& stage_;
    HeadlessHost& host_;
};

/// `opened URL-SUFFIX` (the last address handed to the browser ends so) and `log "TEXT"` (a
/// debug line written so far contains TEXT).
class HeadlessExpectations : public rt::script::Expectations {
  public:
    explicit HeadlessExpectations(const HeadlessHost& host) : host_(host) {}
    std::optional<rt::script::Check> check(const std::vector<std::string>& words) override;

  private:
    const HeadlessHost& host_;
};
