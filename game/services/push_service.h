// The push-notification service as the game uses it: asked whether it is supported and whether
// notifications are available, initialised with the settings' ids, and heard through five
// events that the game only writes to the diagnostic output.
#pragma once

#include "runtime/callback.h"

#include <string>

namespace game {

enum class PushEventType {
    AlertDismissed,
    ForegroundNotification, ///< a notification arrived while the game runs
    ResumedFromNotification,
    TokenRegistered,
    RegistrationFailed,
};

/// What an event carries; each type fills its own members.
struct PushEvent {
    PushEventType type = PushEventType::AlertDismissed;
    std::string alert;                            ///< AlertDismissed
    std::string eventType, payload, badge, title; ///< the two notification events
    std::string token;                            ///< TokenRegistered
    std::string errorId, errorMessage;            ///< RegistrationFailed
};

class PushService {
  public:
    virtual ~PushService() = default;
    virtual bool isSupported() const = 0;
    virtual bool notificationsAvailable() const = 0;
    virtual void init(const std::string& appId, const std::string& sender, bool flag) = 0;
    virtual void subscribe(PushEventType type, rt::Callback<void(const PushEvent&)> handler) = 0;
};

/// Desktop, web and headless: no push service exists there.
class NoPushService : public PushService {
  public:
    bool isSupported() const override { return false; }
    bool notificationsAvailable() const override { return false; }
    void init(const std::string&, const std::string&, bool) override {}
    void subscribe(PushEventType, rt::Callback<void(const PushEvent&)>) override {}
};

} // namespace game
