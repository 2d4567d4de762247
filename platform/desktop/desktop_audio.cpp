/*
 * Plays named sounds through one SDL device whose callback pulls samples from the mixer. After
 * open, a start renders the sound if its name is new, adds it to the mixer and then starts it. The
 * main thread's calls into the mixer's voices and sounds take the device lock, because the
 * callback uses the same mixer on SDL's thread.
 */
#include "platform/desktop/desktop_audio.h"

#include "runtime/sound_synth.h"

#include <vector>

DesktopAudio::~DesktopAudio() {
    // After SDL_Quit (the window loop's end) the device is closed already; closing it again
    // is refused by SDL without harm.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool DesktopAudio::open(const rt::Library& lib, std::string* error) {
    // `subsystem_` stays set when the device fails to open, so a later call returns false without
    // another attempt.
    if (device_ != 0 || subsystem_) return device_ != 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    subsystem_ = true;
    lib_ = &lib;
    SDL_AudioSpec want{};
    want.freq = rt::kSoundRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024; // about 23 ms a callback
    want.callback = &DesktopAudio::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The final 0 allows no format changes, so the callback keeps getting mono floats whatever the
    // hardware uses.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        if (error) *error = std::string("no audio output: ") + SDL_GetError();
        return false;
    }
    // SDL opens devices paused.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void DesktopAudio::callback(void* self, Uint8* stream, int bytes) {
    auto* audio = static_cast<DesktopAudio*>(self);
    // The mixer takes a count of floats: 4096 bytes are 1024 samples.
    audio->mixer_.mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void DesktopAudio::start(const std::string& name) {
    if (device_ == 0) return;
    // The name is recorded even when the library has no such sound, so the lookup happens once per
    // name.
    if (rendered_.insert(name).second) {
        if (const rt::SoundDef* def = lib_->findSound(name)) {
            std::vector<float> samples = rt::renderSound(*def, mixer_.rate());
            SDL_LockAudioDevice(device_);
            mixer_.add(name, std::move(samples), def->loop, def->stopsLoop);
            SDL_UnlockAudioDevice(device_);
        }
    }
    SDL_LockAudioDevice(device_);
    mixer_.start(name);
    SDL_UnlockAudioDevice(device_);
}

void DesktopAudio::stopAll() {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_.stopAll();
    SDL_UnlockAudioDevice(device_);
}

int DesktopAudio::voices() {
    if (device_ == 0) return 0;
    SDL_LockAudioDevice(device_);
    int n = mixer_.voices();
    SDL_UnlockAudioDevice(device_);
    return n;
}
