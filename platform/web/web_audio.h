// Sound in the browser. Each sound of the content is rendered once, when it is first played, by
// the runtime's synthesiser (the same samples as on the desktop) and handed to the page, which
// keeps it for Web Audio; the start renders none, so it is not slowed by the sounds. Browsers let a
// page make sound only after a user gesture: the audio context is made (or resumed) on the first
// touch, click or key press, and sounds asked for before that are dropped, except that a loop asked
// for is started then.
//
// Playback follows rt::SoundMixer's rules: one-shots play once, at most one loop plays (a new
// one replaces it with a fade; the one that plays already goes on), a stopsLoop one-shot fades
// the loop out, and stopAll silences every voice within a few milliseconds and forgets the loop.
#pragma once

#include "runtime/library.h"

#include <set>
#include <string>
#include <vector>

class WebAudio {
  public:
    /// Takes the library's sound recipes (the library outlives this) and waits for the first
    /// gesture; nothing is rendered yet.
    void load(const rt::Library& lib);
    /// Unknown names are ignored.
    void start(const std::string& name);
    void stopAll();

    /// The sounds started since the last stopAll (or since the start), in order, for play
    /// scripts' `expect sound` (rt::script::SoundExpectations).
    const std::vector<std::string>& sinceStop() const { return sinceStop_; }

    /// Sounds rendered and handed to the page so far.
    int rendered() const { return static_cast<int>(rendered_.size()); }

  private:
    const rt::Library* lib_ = nullptr;
    std::set<std::string> rendered_;
    std::vector<std::string> sinceStop_;
};
