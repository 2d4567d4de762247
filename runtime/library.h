// The clip library: clip classes with frames, labels and layers of keyframes, as loaded from
// the content files. Immutable once loaded; clips point into it.
#pragma once

#include "art.h"
#include "ease.h"
#include "message_line.h"
#include "sound.h"

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rt {

/// A dynamic text field carried by an instance (timer, score, counts).
struct TextFieldDef {
    std::string text;
    TextStyle style;
    Rect box; ///< in the instance's own units; the text's first baseline sits at box.y + size
};

/// A child instance placed by a keyframe.
struct Placement {
    std::string name;      ///< run-time name; may be empty for pure art
    std::string className; ///< a class of the library
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool visible = true;
    std::optional<TextFieldDef> text;
};

/// A keyframe holds drawn shapes or one child instance (not both), from `frame` until the
/// layer's next keyframe (or the clip's last frame). An empty keyframe shows nothing.
struct Keyframe {
    int frame = 1;    ///< 1-based
    int endFrame = 1; ///< last frame this keyframe covers, computed at load
    std::vector<Shape> shapes;
    std::optional<Placement> instance;
    /// When set, the instance's transform and alpha are interpolated towards the next keyframe
    /// of the layer, which must place the same name and class.
    std::optional<Ease> tween;
    /// A named sound started when the playhead enters this keyframe's frame, except by a go-to
    /// of the clip's frame-1 action at its creation (sound_cue.h); empty: none.
    std::string sound;
};

struct Layer {
    std::string name;
    std::vector<Keyframe> keys; ///< sorted by frame, no two on one frame
    /// The keyframe covering `frame`, or nullptr.
    const Keyframe* at(int frame) const;
};

struct ClipClass {
    std::string name;
    std::string file; ///< the content file that defined it, for messages
    int frameCount = 1;
    std::map<std::string, int> labels; ///< label -> 1-based frame
    std::vector<Layer> layers;         ///< layers[0] is drawn at the bottom
    /// When set, drawing and pointer hits of the clip are limited to this rect (own units).
    std::optional<Rect> clipRect;
    std::vector<int> galleryFrames; ///< frames a gallery run draws, in file order; may be empty
    /// A sound started when a pointer press or click reaches a handler of a clip of this class
    /// (once per event, for the first such clip from the target up); empty: none.
    std::string tapSound;

    /// Frame of a label, or 0 when the class has no such label.
    int frameOf(const std::string& label) const;
    /// The label of `frame` or of the nearest labelled frame before it; "" when none.
    std::string labelAt(int frame) const;
};

/// Thrown by the loader; `what()` is one line naming the file, the class and the field.
/// Made printable and at most kMaxMessage bytes, whatever it quotes.
class ContentError : public std::runtime_error {
  public:
    explicit ContentError(const std::string& what) : std::runtime_error(printable(what)) {}
};

class Library {
  public:
    const ClipClass* find(const std::string& name) const;
    /// Throws ContentError when a class of that name exists already.
    void add(ClipClass cls);
    const std::map<std::string, std::shared_ptr<const ClipClass>>& classes() const {
        return classes_;
    }

    const SoundDef* findSound(const std::string& name) const;
    /// Throws ContentError when a sound of that name exists already.
    void addSound(SoundDef sound);
    const std::map<std::string, SoundDef>& sounds() const { return sounds_; }

  private:
    std::map<std::string, std::shared_ptr<const ClipClass>> classes_;
    std::map<std::string, SoundDef> sounds_;
};

/// Parse one content file's text (JSON) into `lib`. `file` names it in messages.
/// Throws ContentError on any fault; `lib` may then hold some of the file's classes.
void loadContentText(Library& lib, const std::string& text, const std::string& file);
/// The content files below `dir`, as paths relative to it ('/' between names), sorted: every
/// *.json file but the release settings (settings.json at the top). Throws ContentError when
/// `dir` cannot be listed.
std::vector<std::string> contentFiles(const std::string& dir);
/// Load every content file below `dir` (contentFiles), then check references across files
/// (every placed class exists, tweens pair with a matching next keyframe, every sound named by
/// a keyframe or a class is defined). Throws ContentError.
Library loadContentDir(const std::string& dir);
/// Cross-file checks alone (run by loadContentDir).
void checkLibrary(const Library& lib);

} // namespace rt
