/*
 * Loads the content files below a folder as text and parsed JSON, indexes their classes by name,
 * and works out what a layer shows on a frame. A caller goes from a class name to its JSON, from a
 * frame token to a number, then from layer and frame to the covering keyframe. The index that
 * keyAt reports is what placementAt and insideTween take, and both rely on tweenTarget to decide
 * whether that keyframe tweens.
 */
#include "svg/content_source.h"

#include "runtime/ease.h"
#include "runtime/library.h"
#include "runtime/text_file.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>

namespace svg {

ContentSource ContentSource::load(const std::string& dir) {
    ContentSource src;
    for (const std::string& rel : rt::contentFiles(dir)) {
        ContentFile f;
        f.path = (std::filesystem::path(dir) / rel).string();
        std::string why;
        auto text = rt::readTextFile(f.path, 16u << 20, why);
        if (!text) throw rt::ContentError(f.path + ": " + why);
        f.text = std::move(*text);
        try {
            f.doc = rt::parseJson(f.text, f.path);
        } catch (const rt::JsonError& e) {
            throw rt::ContentError(e.what());
        }
        src.files_.push_back(std::move(f));
    }
    // The index holds positions rather than pointers, so it stays right when the source is moved
    // or copied. A class name found in two files ends up pointing at the later one.
    for (std::size_t i = 0; i < src.files_.size(); ++i) {
        const Json& doc = src.files_[i].doc;
        if (!doc.is_object() || !doc.contains("classes")) continue;
        for (const auto& [name, cls] : doc["classes"].items())
            src.fileIndex_[name] = i;
    }
    return src;
}

const ContentFile* ContentSource::fileOf(const std::string& name) const {
    auto it = fileIndex_.find(name);
    return it == fileIndex_.end() ? nullptr : &files_[it->second];
}

// The pointer leads into files_, so it is good only as long as this source lives.
const Json* ContentSource::classJson(const std::string& name) const {
    const ContentFile* f = fileOf(name);
    return f ? &f->doc["classes"][name] : nullptr;
}

int resolveFrame(const Json& cls, const std::string& className, std::string_view token) {
    const int frames = cls.value("frames", 1);
    int n = 0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), n);
    // The token is a number only if all of it parses: "12" is a frame, while "12a" or a number too
    // big for int is looked up as a label.
    if (ec == std::errc() && end == token.data() + token.size()) {
        if (n < 1 || n > frames)
            throw std::runtime_error("class " + className + " has frames 1 to " +
                                     std::to_string(frames) + ", not " + std::string(token));
        return n;
    }
    if (cls.contains("labels") && cls["labels"].contains(std::string(token)))
        return cls["labels"][std::string(token)].get<int>();
    throw std::runtime_error("class " + className + " has no frame or label '" +
                             std::string(token) + "'");
}

const Json* keyAt(const Json& layer, int frame, std::size_t* index) {
    const Json* found = nullptr;
    if (!layer.contains("keys")) return nullptr;
    const Json& keys = layer["keys"];
    // The last match wins, so keys must be in rising frame order: with keys at 1, 5 and 10, frame
    // 7 gives index 1. Before the first key the result is null and *index is left untouched.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i]["frame"].get<int>() <= frame) {
            found = &keys[i];
            if (index) *index = i;
        }
    return found;
}

namespace {

Placed placedOf(const Json& inst) {
    Placed p;
    p.x = inst.value("x", 0.0);
    p.y = inst.value("y", 0.0);
    p.sx = inst.value("sx", 1.0);
    p.sy = inst.value("sy", 1.0);
    p.rot = inst.value("rot", 0.0);
    p.alpha = inst.value("alpha", 1.0);
    p.visible = inst.value("visible", true);
    return p;
}

/// The keyframe after `ki` when `ki` tweens towards it (the same name and class).
const Json* tweenTarget(const Json& layer, std::size_t ki) {
    const Json& keys = layer["keys"];
    const Json& key = keys[ki];
    if (!key.contains("tween") || !key.contains("instance") || ki + 1 >= keys.size())
        return nullptr;
    const Json& next = keys[ki + 1];
    if (!next.contains("instance")) return nullptr;
    const Json &a = key["instance"], &b = next["instance"];
    if (a.value("name", "") != b.value("name", "") || a["class"] != b["class"]) return nullptr;
    return &next;
}

} // namespace

Placed placementAt(const Json& layer, std::size_t ki, int frame) {
    const Json& key = layer["keys"][ki];
    Placed p = placedOf(key["instance"]);
    if (const Json* next = tweenTarget(layer, ki)) {
        auto ease = rt::easeFromName(key["tween"].get<std::string>());
        const int f0 = key["frame"].get<int>(), f1 = (*next)["frame"].get<int>();
        // The next keyframe must lie on a later frame, or this divides by zero. With keys at 1 and
        // 5, frame 3 gives 0.5 to the ease.
        const double e =
            rt::applyEase(ease.value_or(rt::kDefaultEase), double(frame - f0) / double(f1 - f0));
        const Placed q = placedOf((*next)["instance"]);
        auto mix = [e](double u, double v) { return u + (v - u) * e; };
        // Visibility is not mixed: p keeps the value of the keyframe that starts the tween.
        p.x = mix(p.x, q.x), p.y = mix(p.y, q.y), p.sx = mix(p.sx, q.sx), p.sy = mix(p.sy, q.sy);
        p.rot = mix(p.rot, q.rot), p.alpha = mix(p.alpha, q.alpha);
    }
    return p;
}

bool insideTween(const Json& layer, std::size_t ki, int frame) {
    return tweenTarget(layer, ki) && frame != layer["keys"][ki]["frame"].get<int>();
}

} // namespace svg
