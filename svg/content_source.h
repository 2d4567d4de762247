// The content files as JSON values beside their text: the editor round trip reads a class's
// layers from the JSON and edits the text of the file that defines it.
#pragma once

#include "runtime/json_text.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace svg {

using rt::Json;

struct ContentFile {
    std::string path; ///< the content folder joined with the file's relative path
    std::string text;
    Json doc;
};

class ContentSource {
  public:
    /// Every content file below `dir` (rt::contentFiles). Throws rt::ContentError.
    static ContentSource load(const std::string& dir);

    /// The class's JSON object, or nullptr.
    const Json* classJson(const std::string& name) const;
    /// The file that defines the class, or nullptr.
    const ContentFile* fileOf(const std::string& name) const;
    const std::vector<ContentFile>& files() const { return files_; }

  private:
    std::vector<ContentFile> files_;
    std::map<std::string, std::size_t> fileIndex_;
};

/// The frame that `token` names in the class: a number within its frames or one of its labels.
/// Throws std::runtime_error naming the class.
int resolveFrame(const Json& cls, const std::string& className, std::string_view token);
/// The keyframe of `layer` (a layer's JSON) covering `frame`, or nullptr.
const Json* keyAt(const Json& layer, int frame, std::size_t* index = nullptr);

/// A placed child's transform and look on one frame.
struct Placed {
    double x = 0, y = 0, sx = 1, sy = 1, rot = 0, alpha = 1;
    bool visible = true;
};
/// The instance of keyframe `ki` of `layer` as the runtime places it on `frame`: inside a tween,
/// the eased mix of its keyframe and the next.
Placed placementAt(const Json& layer, std::size_t ki, int frame);
/// Whether `frame` lies inside the tween that keyframe `ki` starts (not on its first frame).
bool insideTween(const Json& layer, std::size_t ki, int frame);

} // namespace svg
