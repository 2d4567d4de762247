// rt::Host for headless runs (play scripts, gallery, tests): records every request instead of
// acting on it (the sounds it is asked to play are its recording sink), and fakes one network
// interface and a browser that scripts switch.
#pragma once

#include "runtime/host.h"

#include <string>
#include <vector>

class HeadlessHost : public rt::Host {
  public:
    std::string architecture = "x86_64"; ///< what cpuArchitecture() answers
    bool verbose = false;                ///< also echo debug lines to standard error

    std::string cpuArchitecture() override { return architecture; }
    void setKeepAwake(bool on) override { keepAwake_ = on; }
    void stopAllSounds() override {
        ++stopAllSoundsCalls_;
        sinceStop_.clear();
    }
    void playSound(const std::string& name) override {
        sounds_.push_back(name);
        sinceStop_.push_back(name);
    }
    void showSystemPointer(bool shown) override { pointerShown_ = shown; }
    void setCursor(rt::Cursor c) override { cursor_ = c; }
    /// One interface, "wlan0", active until setNetwork(false).
    std::optional<std::vector<rt::NetInterface>> networkInterfaces() override;
    /// Records the address as opened while the fake browser is there; without it (a script's
    /// `browser off`) nothing is recorded and the answer is false.
    bool openUrl(const std::string& url) override {
        if (!browser_) return false;
        urls_.push_back(url);
        return true;
    }
    void quit() override { quitRequested_ = true; }
    void debug(const std::string& line) override;

    /// Switches the fake interface; true when that changed it.
    bool setNetwork(bool active);
    bool networkActive() const { return networkActive_; }
    /// Whether a browser takes the addresses handed to it (true at start).
    void setBrowser(bool present) { browser_ = present; }
    bool browser() const { return browser_; }

    bool keepAwake() const { return keepAwake_; }
    int stopAllSoundsCalls() const { return stopAllSoundsCalls_; }
    const std::vector<std::string>& sounds() const { return sounds_; } ///< in order played
    /// The sounds started since the last stopAllSounds (or since the start), in order.
    const std::vector<std::string>& soundsSinceStop() const { return sinceStop_; }
    bool pointerShown() const { return pointerShown_; }
    rt::Cursor cursor() const { return cursor_; }
    const std::vector<std::string>& openedUrls() const { return urls_; }  ///< oldest first
    const std::vector<std::string>& debugLines() const { return lines_; } ///< oldest first
    bool quitRequested() const { return quitRequested_; }

  private:
    bool keepAwake_ = false;
    int stopAllSoundsCalls_ = 0;
    std::vector<std::string> sounds_;
    std::vector<std::string> sinceStop_;
    bool pointerShown_ = true;
    rt::Cursor cursor_ = rt::Cursor::Arrow;
    std::vector<std::string> urls_;
    std::vector<std::string> lines_;
    bool networkActive_ = true;
    bool browser_ = true;
    bool quitRequested_ = false;
};
