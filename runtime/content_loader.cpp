// Content files into clip classes: classes, labels, layers, keyframes and instances. Shapes and
// paints are read in content_shapes.cpp / content_paint.cpp, the cross-file checks live in
// content_check.cpp.
#include "content_reader.h"
#include "text_file.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace rt {

using namespace content;

namespace {

// addBuiltins registers this class, and loadDocument refuses class names from files that start
// with '@', so no content file can define or replace it.
constexpr const char* kTextClass = "@text";

/// Instance names are joined by dots into play-script paths, and '*' there means "numbered".
constexpr std::string_view kNotInInstanceNames = ".*";

// Only the box is required. A member that is absent leaves the default of TextFieldDef or its
// style in place.
TextFieldDef textField(const Json& v, const Where& w) {
    expectObject(v, w, Place::TextField);
    TextFieldDef t;
    if (auto* s = member(v, "value")) t.text = string(*s, w / "value", kMaxText);
    if (auto* s = member(v, "size")) t.style.size = positive(*s, w / "size", kMaxFontSize);
    if (auto* b = member(v, "bold")) t.style.bold = boolean(*b, w / "bold");
    if (auto* c = member(v, "color")) t.style.color = color(*c, w / "color");
    if (auto* a = member(v, "align")) t.style.align = textAlign(*a, w / "align");
    const Json* box = member(v, "box");
    if (!box) (w / "box").fail("missing: a text field needs its box [x, y, w, h]");
    // One range serves all four numbers, so a negative width or height gets past it and needs the
    // test that follows. Zero is accepted.
    auto n = numbers(*box, w / "box", 4, -kMaxCoord, kMaxCoord);
    if (n[2] < 0 || n[3] < 0) (w / "box").fail("width and height must be >= 0");
    t.box = {n[0], n[1], n[2], n[3]};
    return t;
}

// Reads one instance. The class is checked only as a name here, because it may be defined further
// on or in a file that is loaded later. Members that are absent keep Placement's defaults.
Placement placement(const Json& v, const Where& w) {
    expectObject(v, w, Place::Instance);
    Placement p;
    if (auto* n = member(v, "name")) p.name = name(*n, w / "name", kNotInInstanceNames);
    const Json* cls = member(v, "class");
    if (!cls) (w / "class").fail("missing: an instance names its class");
    p.className = name(*cls, w / "class");
    if (auto* x = member(v, "x")) p.x = number(*x, w / "x", -kMaxCoord, kMaxCoord);
    if (auto* y = member(v, "y")) p.y = number(*y, w / "y", -kMaxCoord, kMaxCoord);
    // The scale ranges reach below zero, so an instance may be mirrored on either axis; zero is
    // accepted too.
    if (auto* s = member(v, "sx")) p.scaleX = number(*s, w / "sx", -kMaxScale, kMaxScale);
    if (auto* s = member(v, "sy")) p.scaleY = number(*s, w / "sy", -kMaxScale, kMaxScale);
    if (auto* r = member(v, "rot")) p.rotation = number(*r, w / "rot", -kMaxCoord, kMaxCoord);
    if (auto* a = member(v, "alpha")) p.alpha = number(*a, w / "alpha", 0, 1);
    if (auto* s = member(v, "visible")) p.visible = boolean(*s, w / "visible");
    if (auto* t = member(v, "text")) p.text = textField(*t, w / "text");
    // The built-in class has no layers of its own, so without a text field the instance would have
    // nothing to show. An instance of another class may carry a text field as well; that is not
    // refused here.
    if (p.className == kTextClass && !p.text)
        (w / "text").fail("missing: an instance of @text needs a text field");
    return p;
}

// Reads one keyframe of a layer; frames count from 1 up to and including frameCount. A keyframe
// with neither shapes nor an instance is accepted and places nothing. endFrame is not set here,
// since it depends on the next keyframe: layer() fills it in.
Keyframe keyframe(const Json& v, const Where& w, int frameCount) {
    expectObject(v, w, Place::Keyframe);
    Keyframe k;
    const Json* f = member(v, "frame");
    if (!f) (w / "frame").fail("missing: a keyframe names its frame");
    k.frame = integer(*f, w / "frame", 1, frameCount);
    const Json* shapes = member(v, "shapes");
    const Json* inst = member(v, "instance");
    if (shapes && inst) w.fail("a keyframe holds shapes or an instance, not both");
    if (shapes) {
        const auto& list = array(*shapes, w / "shapes", 0, kMaxShapes);
        k.shapes.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            k.shapes.push_back(shape(list[i], (w / "shapes")[i]));
    }
    if (inst) k.instance = placement(*inst, w / "instance");
    if (auto* t = member(v, "tween")) {
        const std::string& e = string(*t, w / "tween", kMaxName);
        // An unknown name gives an empty result, which the next test turns into an error that
        // quotes the name as written.
        k.tween = easeFromName(e);
        if (!k.tween)
            (w / "tween")
                .fail("unknown easing " + quote(e) +
                      " (expected linear, quadIn, quadOut, quadInOut, sineIn, "
                      "sineOut, sineInOut, backOut or default)");
        if (!inst) (w / "tween").fail("only a keyframe with an instance can tween");
    }
    if (auto* s = member(v, "sound")) k.sound = name(*s, w / "sound");
    return k;
}

// Reads the keyframes in file order, then gives each its last frame. A layer may have an empty
// list of keys, but the list itself must be there.
Layer layer(const Json& v, const Where& w, int frameCount) {
    expectObject(v, w, Place::Layer);
    Layer l;
    if (auto* n = member(v, "name")) l.name = string(*n, w / "name", kMaxName);
    const Json* keys = member(v, "keys");
    if (!keys) (w / "keys").fail("missing: a layer lists its keyframes");
    Where kw = w / "keys";
    // Keyframes have distinct frames within 1..frameCount, so a valid list is never longer than
    // frameCount, and a longer one is refused before its items are read.
    const auto& list = array(*keys, kw, 0, static_cast<std::size_t>(frameCount));
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The comparison below refuses an equal frame as well as an earlier one. The endFrame pass
        // relies on this: with strictly rising frames, the next frame minus one is never before
        // the keyframe's own.
        Keyframe k = keyframe(list[i], kw[i], frameCount);
        if (!l.keys.empty() && k.frame <= l.keys.back().frame)
            (kw[i] / "frame")
                .fail("frame " + std::to_string(k.frame) + " does not come after the previous " +
                      "keyframe's frame " + std::to_string(l.keys.back().frame) +
                      " (keyframes are sorted, one per frame)");
        l.keys.push_back(std::move(k));
    }
    // Both ends are inclusive, and the last keyframe holds to the end of the clip. With frameCount
    // 20, keys on frames 1, 5 and 12 end on 4, 11 and 20.
    for (std::size_t i = 0; i < l.keys.size(); ++i)
        l.keys[i].endFrame = i + 1 < l.keys.size() ? l.keys[i + 1].frame - 1 : frameCount;
    return l;
}

/// Child lookups go by name, so one name is placed by at most one layer on any frame.
void checkNamesUnique(const ClipClass& c, const Where& w) {
    // One named instance and the frames it covers, both ends included. The name points into the
    // class's layers, which must not change while the list is in use; layer and key are indices
    // for the path in the error message.
    struct Use {
        const std::string* name;
        int from, to;
        std::size_t layer, key;
    };
    std::vector<Use> uses;
    for (std::size_t li = 0; li < c.layers.size(); ++li)
        for (std::size_t ki = 0; ki < c.layers[li].keys.size(); ++ki) {
            // Instances without a name are left out: no lookup can confuse them, so any number may
            // share a frame.
            const Keyframe& k = c.layers[li].keys[ki];
            if (k.instance && !k.instance->name.empty())
                uses.push_back({&k.instance->name, k.frame, k.endFrame, li, ki});
        }
    // Brings the uses of one name together, ordered by first frame, so that a single pass finds an
    // overlap.
    std::sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) {
        return *a.name != *b.name ? *a.name < *b.name : a.from < b.from;
    });
    // Sorted by start; keys of one layer never overlap, so an overlap with the latest-ending
    // earlier use of the same name is one across layers.
    const Use* reach = nullptr;
    // Two uses of a name on frames 1-10 and 8-12 fail, as 10 >= 8, and the message names frame 8.
    // On 1-7 and 8-12 they pass, and the second becomes the one to compare with.
    for (const Use& u : uses) {
        if (reach && *reach->name == *u.name && reach->to >= u.from)
            (((w / "layers")[u.layer] / "keys")[u.key] / "instance" / "name")
                .fail(quote(*u.name) + " is placed on frame " + std::to_string(u.from) +
                      " by layers[" + std::to_string(reach->layer) +
                      "] too; an instance name is placed once per frame");
        // A new name starts afresh; within one name the use that ends last is kept.
        if (!reach || *reach->name != *u.name || u.to > reach->to) reach = &u;
    }
}

// The order of reading matters. The frame count comes first because labels, keyframes and gallery
// entries are bounded by it, and the labels come before the gallery, which may refer to them.
ClipClass clipClass(const std::string& className, const Json& v, const Where& w) {
    expectObject(v, w, Place::Class);
    ClipClass c;
    c.name = className;
    c.file = w.file();
    if (auto* f = member(v, "frames")) c.frameCount = integer(*f, w / "frames", 1, kMaxFrames);

    if (auto* labels = member(v, "labels")) {
        Where lw = w / "labels";
        if (!labels->is_object())
            lw.fail("expected an object of label: frame, got " + describe(*labels));
        std::map<int, std::string> byFrame;
        for (const auto& [label, frame] : labels->items()) {
            Where one = lw / label;
            name(Json(label), one);
            int f = integer(frame, one, 1, c.frameCount);
            // emplace leaves an existing entry alone, so when the frame is taken `it` points to
            // the label that had it first, and the message can name it.
            auto [it, fresh] = byFrame.emplace(f, label);
            if (!fresh)
                one.fail("frame " + std::to_string(f) + " already has the label " +
                         quote(it->second));
            c.labels[label] = f;
        }
    }

    if (auto* layers = member(v, "layers")) {
        Where lw = w / "layers";
        const auto& list = array(*layers, lw, 0, kMaxLayers);
        c.layers.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            c.layers.push_back(layer(list[i], lw[i], c.frameCount));
    }

    if (auto* gallery = member(v, "gallery")) {
        Where gw = w / "gallery";
        const auto& list = array(*gallery, gw, 0, static_cast<std::size_t>(c.frameCount));
        for (std::size_t i = 0; i < list.size(); ++i) {
            int f = 0;
            if (list[i].is_string()) {
                const auto& label = list[i].get_ref<const std::string&>();
                // frameOf gives 0 for an unknown label, which cannot be mistaken for a frame since
                // those start at 1.
                f = c.frameOf(label);
                if (f == 0) gw[i].fail("no label " + quote(label) + " in this class");
            } else {
                f = integer(list[i], gw[i], 1, c.frameCount);
            }
            // Entries are compared after labels have become frames, so a label on frame 5 and a
            // plain 5 count as the same entry twice.
            if (std::find(c.galleryFrames.begin(), c.galleryFrames.end(), f) !=
                c.galleryFrames.end())
                gw[i].fail("frame " + std::to_string(f) + " is listed twice");
            c.galleryFrames.push_back(f);
        }
    }
    if (auto* clip = member(v, "clip")) {
        Where cw = w / "clip";
        const auto& r = array(*clip, cw, 4, 4);
        Rect rect{number(r[0], cw[0], -1e6, 1e6), number(r[1], cw[1], -1e6, 1e6),
                  number(r[2], cw[2], 0, 1e6), number(r[3], cw[3], 0, 1e6)};
        c.clipRect = rect;
    }
    if (auto* t = member(v, "tapSound")) c.tapSound = name(*t, w / "tapSound");
    // Has to follow the layers, as it compares the endFrame values that layer() worked out.
    checkNamesUnique(c, w);
    return c;
}

// Does nothing when the class is already there, so each loading function can call it for every
// file it adds to the same library.
void addBuiltins(Library& lib) {
    if (lib.find(kTextClass)) return;
    ClipClass text;
    text.name = kTextClass;
    text.file = "(built-in)";
    lib.add(std::move(text));
}

} // namespace

namespace {

/// Loads a file's document (or a part of it: content_pack.h) into `lib`.
void loadDocument(Library& lib, const Json& doc, const std::string& file) {
    Where top(file);
    expectObject(doc, top, Place::Top);
    const Json* classes = member(doc, "classes");
    const Json* sounds = member(doc, "sounds");
    if (!classes && !sounds)
        (top / "classes")
            .fail("missing: a content file holds a classes object, a sounds "
                  "object or both");
    if (classes && !classes->is_object())
        (top / "classes").fail("expected an object, got " + describe(*classes));
    if (sounds && !sounds->is_object())
        (top / "sounds").fail("expected an object of name: sound, got " + describe(*sounds));
    // Classes and sounds are gathered here and added only once both objects have been read, so an
    // error in reading any of them leaves none of this document's entries in `lib`.
    std::vector<ClipClass> loaded;
    if (classes)
        for (const auto& [className, body] : classes->items()) {
            name(Json(className), top / "classes" / className);
            if (className[0] == '@')
                (top / "classes" / className).fail("names starting with @ are built in");
            loaded.push_back(clipClass(className, body, top.inClass(className)));
        }
    std::vector<SoundDef> recipes;
    if (sounds)
        for (const auto& [soundName, body] : sounds->items()) {
            name(Json(soundName), top / "sounds" / soundName);
            recipes.push_back(sound(soundName, body, top / "sounds" / soundName));
        }
    for (auto& c : loaded)
        lib.add(std::move(c));
    for (auto& r : recipes)
        lib.addSound(std::move(r));
}

} // namespace

// Adds one file's text to `lib`. References between classes are not settled here: whoever loads
// several files calls checkLibrary after the last, as loadContentDir does. A ContentError passes
// through the catch below unchanged.
void loadContentText(Library& lib, const std::string& text, const std::string& file) {
    try {
        addBuiltins(lib);
        // Tested before parsing, so an oversized text is never parsed. loadContentDir already
        // reads with the same limit; this covers callers that hand over a text directly.
        if (text.size() > kMaxFileBytes)
            throw ContentError(printable(file) + ": holds " + std::to_string(text.size()) +
                               " bytes, more than the " + std::to_string(kMaxFileBytes) +
                               " allowed");
        loadDocument(lib, parseJson(text, file), file);
    } catch (const Json::exception& e) {
        // Every read is checked first; this is a last guard so no JSON exception leaves here.
        throw ContentError(file + ": unexpected JSON error: " + e.what());
    }
}

// Turns one part of a packed file into a document without touching a library; loadPackedDocument
// does the adding.
Json readPacked(const PackedContent& packed, const PackedContent::Part& part) {
    try {
        return parsePacked(packed, part);
    } catch (const Json::exception& e) {
        throw ContentError(packed.file() + ": unexpected JSON error: " + e.what());
    }
}

// `doc` may be just a part of a file, but must still hold classes or sounds, as loadDocument
// demands. A part from PackedContent::slices does, even for an empty classes object.
void loadPackedDocument(Library& lib, const Json& doc, const PackedContent& packed) {
    try {
        addBuiltins(lib);
        loadDocument(lib, doc, packed.file());
    } catch (const Json::exception& e) {
        throw ContentError(packed.file() + ": unexpected JSON error: " + e.what());
    }
}

void loadContentPacked(Library& lib, const PackedContent& packed, const PackedContent::Part& part) {
    loadPackedDocument(lib, readPacked(packed, part), packed);
}

// Returns paths relative to `dir`, parted by '/' on every platform.
std::vector<std::string> contentFiles(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root(dir);
    if (!fs::is_directory(root, ec)) throw ContentError(dir + ": not a readable content directory");
    std::vector<std::string> files;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
    // A failed step sets `ec` and ends the loop; the test after it then throws, so a partial
    // listing is never returned as if complete.
    for (; !ec && it != end; it.increment(ec)) {
        // The path relative to the root is what gets compared below, so a settings.json in a
        // subdirectory still counts as content.
        const fs::path& p = it->path();
        std::error_code fileEc; // an entry that cannot be examined is not a content file
        // settings.json at the top holds release settings, not clips.
        if (p.extension() == ".json" && it->is_regular_file(fileEc) &&
            p.lexically_relative(root) != "settings.json")
            files.push_back(p.lexically_relative(root).generic_string());
    }
    if (ec) throw ContentError(dir + ": cannot list the content directory: " + ec.message());
    // Directory iteration has no specified order; sorting makes the load order, and so which error
    // is met first, the same everywhere.
    std::sort(files.begin(), files.end());
    return files;
}

Library loadContentDir(const std::string& dir) {
    const std::vector<std::string> files = contentFiles(dir);
    Library lib;
    // Needed here as well, so that a directory without content files still yields a library with
    // the built-in class.
    addBuiltins(lib);
    for (const std::string& rel : files) {
        std::string name = (std::filesystem::path(dir) / rel).generic_string(), why;
        std::optional<std::string> text = readTextFile(name, kMaxFileBytes, why);
        if (!text) throw ContentError(printable(name + ": " + why));
        loadContentText(lib, *text, name);
    }
    // Runs only after the last file, since a class may place one from a file that sorts later.
    checkLibrary(lib);
    return lib;
}

} // namespace rt
