// rt::Host for the SDL2 desktop window.
#pragma once

#include "platform/desktop/desktop_audio.h"
#include "runtime/host.h"

#include <SDL.h>
#include <sys/types.h>

#include <string>
#include <vector>

/// Requests that need SDL video (pointer, cursor, screen saver) are remembered until the
/// window opens (attachVideo) and applied then; after detachVideo they are remembered again.
class DesktopHost : public rt::Host {
  public:
    DesktopHost() = default;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;
    ~DesktopHost() override;

    std::string cpuArchitecture() override;
    void setKeepAwake(bool on) override;
    void stopAllSounds() override;
    void playSound(const std::string& name) override;
    void showSystemPointer(bool shown) override;
    void setCursor(rt::Cursor c) override;
    std::optional<std::vector<rt::NetInterface>> networkInterfaces() override;
    /// Starts xdg-open with the address and waits up to kOpenerVerdictMs for it to give up:
    /// false when it could not start or exited with a failure in that time (no browser).
    bool openUrl(const std::string& url) override;
    static constexpr int kOpenerVerdictMs = 300;
    void quit() override { quitRequested_ = true; }
    /// A diagnostic line (the services, the connectivity watch, a failed browser start): on
    /// standard error only when `verbose`, so that a player's terminal stays quiet.
    void debug(const std::string& line) override;
    /// A fault the player should hear of (the window cannot be drawn): always on standard error.
    void warn(const std::string& line);

    bool verbose = false; ///< --verbose: debug lines go to standard error too

    bool quitRequested() const { return quitRequested_; }
    /// Renders the content's sounds and opens the audio output; without one (reported on
    /// debug) the game plays silent.
    void loadSounds(const rt::Library& lib);
    DesktopAudio& audio() { return audio_; }
    /// Called by the window loop once SDL video is up, and before it shuts SDL down.
    void attachVideo();
    void detachVideo();
    /// Collect browser launchers that have exited; the loop calls this every pass.
    void reapChildren();

  private:
    void applyCursor();

    bool video_ = false;
    bool keepAwake_ = false;
    bool pointerShown_ = true;
    rt::Cursor cursor_ = rt::Cursor::Arrow;
    SDL_Cursor* arrow_ = nullptr; ///< created once per attachVideo, freed by detachVideo
    SDL_Cursor* hand_ = nullptr;
    SDL_Cursor* applied_ = nullptr;
    bool quitRequested_ = false;
    std::vector<pid_t> children_; ///< launched xdg-open processes not yet reaped
    DesktopAudio audio_;
};
