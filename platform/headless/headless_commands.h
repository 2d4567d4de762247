// What the headless platform adds to play scripts: switching the fake network, lifecycle
// events and the back key (commands), and what the host recorded (expectations).
//
// Other services plug in beside these as their own providers, handed to runScriptFile: the
// local video service takes the `video` verb that way, so nothing here knows of it.
#pragma once

#include "platform/headless/headless_host.h"
#include "runtime/script.h"

/// `net on|off`, `app activate|deactivate`, `key back`, `browser on|off`
/// (rt::script::HostCommands) on the fake network and browser: NetworkChange when the switch
/// changed the set of active interfaces.
class HeadlessCommands : public rt::script::HostCommands {
  public:
    HeadlessCommands(rt::Stage& stage, HeadlessHost& host)
        : HostCommands(
              stage,
              [&stage, &host](bool on) {
                  if (host.setNetwork(on)) stage.lifecycle(rt::EventType::NetworkChange);
              },
              [&host](bool present) { host.setBrowser(present); }) {}
};

/// `opened URL-SUFFIX` and `log "TEXT"` (rt::script::HostExpectations) over the host's record.
class HeadlessExpectations : public rt::script::HostExpectations {
  public:
    explicit HeadlessExpectations(const HeadlessHost& host)
        : HostExpectations(host.openedUrls(), host.debugLines()) {}
};
