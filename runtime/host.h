// What the runtime asks of the platform it runs on. Desktop, web and headless each implement
// it; game code reaches it through Stage::host().
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rt {

struct NetInterface {
    std::string name;
    bool active = false; ///< up and running (and not loopback)
};

enum class Cursor { Arrow, Hand };

class Host {
  public:
    virtual ~Host() = default;

    /// "ARM" on ARM processors (and phone browsers); e.g. "x86_64" elsewhere.
    virtual std::string cpuArchitecture() = 0;
    virtual void setKeepAwake(bool on) = 0;
    /// Stop every sound that plays, at once.
    virtual void stopAllSounds() = 0;
    /// Start a named sound of the content; unknown names are ignored. The runtime calls it
    /// only while soundOn().
    virtual void playSound(const std::string& name) = 0;
    virtual void showSystemPointer(bool shown) = 0;
    virtual void setCursor(Cursor c) = 0;
    /// The network interfaces, or nothing when the platform cannot list them.
    virtual std::optional<std::vector<NetInterface>> networkInterfaces() = 0;
    /// Hand an address to the system's browser as a new window. The caller has checked it.
    /// False when no browser took it (none is installed, or the system's opener gave up), so
    /// that the game can tell the player where the page is instead.
    virtual bool openUrl(const std::string& url) = 0;
    /// End the application.
    virtual void quit() = 0;
    /// One diagnostic line (standard error on desktop, the console on the web).
    virtual void debug(const std::string& line) = 0;

    /// The player's sound switch, kept by the host for its life (the process's): while it is
    /// off no sound starts, and turning it off stops every sound that plays.
    void setSoundOn(bool on) {
        bool was = soundOn_;
        soundOn_ = on;
        if (was && !on) stopAllSounds();
    }
    bool soundOn() const { return soundOn_; }

  private:
    bool soundOn_ = true;
};

} // namespace rt
