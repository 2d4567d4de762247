/*
 * Answers lookups by frame, label and name over loaded content. A miss gives null, 0 or an empty
 * string, while adding a name already present throws and leaves the first definition in place.
 */
#include "library.h"

#include <algorithm>

namespace rt {

const Keyframe* Layer::at(int frame) const {
    // Finds the first key starting after the frame, so the one before it is the candidate; keys
    // must be sorted by frame. With keys spanning 1-4 and 10-12, frame 6 picks the first, but 6 >
    // 4 gives null.
    auto it = std::upper_bound(keys.begin(), keys.end(), frame,
                               [](int f, const Keyframe& k) { return f < k.frame; });
    if (it == keys.begin()) return nullptr;
    const Keyframe& k = *(it - 1);
    return frame <= k.endFrame ? &k : nullptr;
}

int ClipClass::frameOf(const std::string& label) const {
    auto it = labels.find(label);
    return it == labels.end() ? 0 : it->second;
}

std::string ClipClass::labelAt(int frame) const {
    const std::string* best = nullptr;
    int bestFrame = 0;
    for (const auto& [label, f] : labels) {
        // The strict comparison keeps the first label visited when several share a frame, and
        // passes over labels at frame 0 or below.
        if (f <= frame && f > bestFrame) {
            best = &label;
            bestFrame = f;
        }
    }
    return best ? *best : std::string();
}

const ClipClass* Library::find(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
}

void Library::add(ClipClass cls) {
    auto it = classes_.find(cls.name);
    if (it != classes_.end())
        throw ContentError(cls.file + ": class " + cls.name + ": defined twice, first in " +
                           it->second->file);
    // Copied first, because moving cls into the new object would take its name along.
    std::string name = cls.name;
    classes_.emplace(std::move(name), std::make_shared<const ClipClass>(std::move(cls)));
}

const SoundDef* Library::findSound(const std::string& name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : &it->second;
}

void Library::addSound(SoundDef sound) {
    auto it = sounds_.find(sound.name);
    if (it != sounds_.end())
        throw ContentError(sound.file + ": sounds: " + sound.name + ": defined twice, first in " +
                           it->second.file);
    std::string name = sound.name;
    sounds_.emplace(std::move(name), std::move(sound));
}

} // namespace rt
