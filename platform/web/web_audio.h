// Sound in the browser. Every sound of the content is rendered once, at start, by the runtime's
// synthesiser (the same samples as on the desktop) and handed to the page, which keeps it for
// Web Audio. Browsers let a page make sound only after a user gesture: the audio context is
// made (or resumed) on the first touch, click or key press, and sounds asked for before that
// are dropped, except that a loop asked for is started then.
//
// Playback follows rt::SoundMixer's rules: one-shots play once, at most one loop plays (a new
// one replaces it with a fade; the one that plays already goes on), a stopsLoop one-shot fades
// the loop out, and stopAll silences every voice within a few milliseconds and forgets the loop.
#pragma once

#include "runtime/library.h"

#include <string>
#include <vector>

class WebAudio {
  public:
    /// Renders the library's sounds, hands them to the page and waits for the first gesture.
    void load(const rt::Library& lib);
    /// Unknown names are ignored.
    void start(const std::string& name);
    void stopAll();

    /// The sounds started since the last stopAll (or since the start), in order, for play
    /// scripts' `expect sound` (rt::script::SoundExpectations).
    const std::vector<std::string>& sinceStop() const { return sinceStop_; }

  private:
    std::vector<std::string> known_;
    std::vector<std::string> sinceStop_;
};
