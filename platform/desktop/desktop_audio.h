// The desktop's audio output: SDL's default output device fed by a SoundMixer from SDL's audio
// callback. The main thread hands starts and stops over under SDL's device lock, which the
// callback holds while it mixes; nothing is rendered on the audio thread. Each sound is
// rendered when it is first played, outside the lock, so the start does not wait for them.
#pragma once

#include "runtime/library.h"
#include "runtime/sound_mixer.h"

#include <SDL.h>

#include <set>
#include <string>

class DesktopAudio {
  public:
    DesktopAudio() = default;
    DesktopAudio(const DesktopAudio&) = delete;
    DesktopAudio& operator=(const DesktopAudio&) = delete;
    ~DesktopAudio();

    /// Takes the library's sound recipes (the library outlives this), then opens the output (mono
    /// 32-bit float at rt::kSoundRate; SDL converts to what the device takes) and starts it. False,
    /// with the reason in `error`, when there is no output: the game then plays silent. Once only.
    bool open(const rt::Library& lib, std::string* error);
    bool isOpen() const { return device_ != 0; }

    void start(const std::string& name);
    void stopAll();
    /// Voices that sound now (for tests).
    int voices();

  private:
    static void callback(void* self, Uint8* stream, int bytes);

    const rt::Library* lib_ = nullptr;
    std::set<std::string> rendered_; ///< sounds handed to the mixer (main thread only)
    rt::SoundMixer mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
};
