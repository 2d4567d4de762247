// rt::Host in a browser page: navigator, window.open, the Screen Wake Lock and the console.
#pragma once

#include "platform/web/web_audio.h"
#include "runtime/host.h"

#include <optional>
#include <string>
#include <vector>

class WebHost : public rt::Host {
  public:
    /// "ARM" when the user agent is a phone or tablet (Android, iPhone, iPad, iPod, "Mobile", or
    /// a Mac that reports touch points, as iPads do), else "wasm". Read once, at construction.
    WebHost();

    std::string cpuArchitecture() override { return architecture_; }
    /// Holds a screen wake lock while on, where the browser has the API; the browser drops
    /// it when the page is hidden, and the game asks again on activation.
    void setKeepAwake(bool on) override;
    /// Sounds go to Web Audio (see web_audio.h).
    void stopAllSounds() override { audio_.stopAll(); }
    void playSound(const std::string& name) override { audio_.start(name); }
    WebAudio& audio() { return audio_; }
    void showSystemPointer(bool shown) override;
    void setCursor(rt::Cursor c) override;
    /// One interface, "browser", active while navigator.onLine says so (or as a play script
    /// forced it with forceOnline).
    std::optional<std::vector<rt::NetInterface>> networkInterfaces() override;
    /// A new window cut from this one (web/page.js), opened inside the press or release that
    /// asked for it (the input is handled in the browser's event); a finger just touched down
    /// is no gesture yet, and its address opens as that finger lifts. False when the page has
    /// no way to open a window (no window.open), its opener failed, or the browser blocked it.
    bool openUrl(const std::string& url) override;
    void quit() override { quitRequested_ = true; }
    /// console.log, and kept for play scripts' `log` expectations (the latest kMaxLines).
    void debug(const std::string& line) override;

    bool online();
    /// A play script's `net on|off`: answer `online` instead of navigator.onLine (nullopt:
    /// stop forcing).
    void forceOnline(std::optional<bool> online) { forcedOnline_ = online; }

    bool quitRequested() const { return quitRequested_; }
    bool keepAwake() const { return keepAwake_; }
    const std::vector<std::string>& openedUrls() const { return urls_; }  ///< oldest first
    const std::vector<std::string>& debugLines() const { return lines_; } ///< oldest first

    static constexpr std::size_t kMaxLines = 10000;

  private:
    void applyCursor();

    std::string architecture_;
    bool keepAwake_ = false;
    bool pointerShown_ = true;
    rt::Cursor cursor_ = rt::Cursor::Arrow;
    std::optional<bool> forcedOnline_;
    bool quitRequested_ = false;
    std::vector<std::string> urls_;
    std::vector<std::string> lines_;
    WebAudio audio_;
};
