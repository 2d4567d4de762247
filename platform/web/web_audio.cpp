/*
 * Renders a sound to samples on its first start and plays it through Web Audio in the page. The
 * samples are copied into a page-wide object, which builds an audio buffer from them when a voice
 * first needs one; each voice is a source feeding its own gain. Browsers can hold sound back until
 * a user gesture, so until the context runs, one-shots are dropped and only the latest loop asked
 * for is remembered. load creates the page object that the other calls rely on.
 */
#include "platform/web/web_audio.h"

#include "runtime/sound_synth.h"

#include <emscripten/emscripten.h>

// The page's half: window.TollivarAudio holds the samples, the context and the playing voices.
// clang-format off
EM_JS(void, tv_audio_init, (), {
    if (window.TollivarAudio) return;
    const A = {ctx: null, defs: {}, buffers: {}, voices: new Set(), loop: null, wantLoop: ""};
    window.TollivarAudio = A;
    const gestures = ["touchstart", "touchend", "pointerdown", "mousedown", "keydown"];
    A.buffer = function(name) {
        if (A.buffers[name]) return A.buffers[name];
        const d = A.defs[name];
        if (!d) return null;
        const b = A.ctx.createBuffer(1, d.data.length, d.rate);
        b.getChannelData(0).set(d.data);
        A.buffers[name] = b;
        return b;
    };
    A.running = function() { return A.ctx && A.ctx.state === "running"; };
    A.fadeOut = function(v, seconds) {
        const t = A.ctx.currentTime;
        // A linear ramp starts from the previous event, so pending ones are cancelled and the
        // present gain is pinned at t; a voice caught halfway through its fade-in falls from
        // there.
        v.gain.gain.cancelScheduledValues(t);
        v.gain.gain.setValueAtTime(v.gain.gain.value, t);
        v.gain.gain.linearRampToValueAtTime(0, t + seconds);
        try { v.source.stop(t + seconds + 0.01); } catch (e) {}
        // Removed now rather than when the source ends, so a loop that is fading no longer counts
        // as playing and can be started afresh over its own tail.
        A.voices.delete(v);
    };
    A.voice = function(name, fadeIn) {
        const b = A.buffer(name);
        if (!b) return null;
        const source = A.ctx.createBufferSource();
        source.buffer = b;
        const gain = A.ctx.createGain();
        source.connect(gain);
        gain.connect(A.ctx.destination);
        const v = {name: name, source: source, gain: gain};
        const t = A.ctx.currentTime;
        if (fadeIn > 0) {
            gain.gain.setValueAtTime(0, t);
            gain.gain.linearRampToValueAtTime(1, t + fadeIn);
        }
        source.onended = function() { A.voices.delete(v); };
        A.voices.add(v);
        return v;
    };
    A.play = function(name) {
        const d = A.defs[name];
        if (!d) return;
        if (!A.running()) {
            if (d.loop) A.wantLoop = name; // started once sound is allowed
            return;
        }
        if (d.loop) {
            // Asking for the loop already playing leaves it running without a restart; a different
            // one cross-fades, both ramps taking half a second.
            if (A.loop && A.loop.name === name && A.voices.has(A.loop)) return;
            if (A.loop && A.voices.has(A.loop)) A.fadeOut(A.loop, 0.5);
            const v = A.voice(name, 0.5);
            if (!v) return;
            v.source.loop = true;
            v.source.start();
            A.loop = v;
            return;
        }
        if (d.stopsLoop && A.loop && A.voices.has(A.loop)) {
            A.fadeOut(A.loop, 0.5);
            A.loop = null;
        }
        const v = A.voice(name, 0);
        if (v) v.source.start();
    };
    A.stopAll = function() {
        // Without this, a loop requested before sound was allowed would still start at the next
        // gesture.
        A.wantLoop = "";
        A.loop = null;
        if (!A.ctx) return;
        // fadeOut deletes from the set, so a copy is walked; the 5 ms ramp avoids the click of a
        // hard cut.
        Array.from(A.voices).forEach(function(v) { A.fadeOut(v, 0.005); });
    };
    const unlock = function() {
        try {
            if (!A.ctx) {
                const Ctx = window.AudioContext || window.webkitAudioContext;
                if (!Ctx) return;
                A.ctx = new Ctx();
            }
            if (A.ctx.state !== "running") A.ctx.resume();
            // Older mobile browsers open the output only for a sound started in the gesture.
            const s = A.ctx.createBufferSource();
            s.buffer = A.ctx.createBuffer(1, 1, 22050);
            s.connect(A.ctx.destination);
            s.start(0);
        } catch (e) {
            return;
        }
        // The listeners go only once the context really runs, so a gesture that fails to unlock it
        // leaves the next one to try again.
        const started = function() {
            if (!A.running()) return;
            gestures.forEach(function(g) { window.removeEventListener(g, unlock, true); });
            if (A.wantLoop) {
                const name = A.wantLoop;
                A.wantLoop = "";
                A.play(name);
            }
        };
        if (A.running()) started();
        else if (A.ctx.resume) A.ctx.resume().then(started, function() {});
    };
    gestures.forEach(function(g) { window.addEventListener(g, unlock, true); });
});

// `data` is a byte address, so shifting by 2 gives the float index (4096 becomes 1024). slice
// copies the samples, as the caller's vector is freed soon after.
EM_JS(void, tv_audio_define, (const char* name, const float* data, int count, int rate, int loop,
                              int stopsLoop), {
    const samples = HEAPF32.slice(data >> 2, (data >> 2) + count);
    window.TollivarAudio.defs[UTF8ToString(name)] =
        {data: samples, rate: rate, loop: !!loop, stopsLoop: !!stopsLoop};
});

EM_JS(void, tv_audio_play, (const char* name), { window.TollivarAudio.play(UTF8ToString(name)); });
EM_JS(void, tv_audio_stop_all, (), { window.TollivarAudio.stopAll(); });
// clang-format on

void WebAudio::load(const rt::Library& lib) {
    tv_audio_init();
    lib_ = &lib;
}

void WebAudio::start(const std::string& name) {
    if (!lib_) return;
    auto it = lib_->sounds().find(name);
    if (it == lib_->sounds().end()) return;
    // insert reports true only for a new name, so later starts skip the rendering and the copy.
    if (rendered_.insert(name).second) {
        const rt::SoundDef& def = it->second;
        std::vector<float> samples = rt::renderSound(def, rt::kSoundRate);
        tv_audio_define(name.c_str(), samples.data(), static_cast<int>(samples.size()),
                        rt::kSoundRate, def.loop ? 1 : 0, def.stopsLoop ? 1 : 0);
    }
    // Known names are noted on every start, repeats included, even if the page then drops the
    // sound.
    sinceStop_.push_back(name);
    tv_audio_play(name.c_str());
}

void WebAudio::stopAll() {
    sinceStop_.clear();
    tv_audio_stop_all();
}
