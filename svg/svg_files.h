// The editor round trip as the command line runs it: a frame of a class out to an SVG file,
// every gallery frame out to a folder, and an SVG file back into the content file that defines
// the class. Messages are one line; exit codes 0 (done) and 2 (refused, nothing written).
#pragma once

#include "runtime/library.h"
#include "svg/content_source.h"
#include "svg/svg_export.h"

#include <functional>
#include <optional>
#include <string>

namespace svg {

/// A check the content must pass beyond the loader's own, handed in by the app (the game's
/// contract): the refusal line, or nullopt.
using LibraryCheck = std::function<std::optional<std::string>(const rt::Library&)>;

/// "CLASS" or "CLASS:FRAME" (a number or a label) against the content; frame 0 when none is
/// named (an export takes frame 1, an import the drawing's own). Throws std::runtime_error.
std::pair<std::string, int> resolveTarget(const ContentSource& content, const std::string& target);
/// The page of a frame: the stage (960 x 640) when all the frame draws lies on it, else the
/// frame's bounds rounded out to whole units.
ViewBox pageOf(const rt::Library& lib, const std::string& className, int frame);

/// The content file's new text after reading `svgText` into the frame (0: the frame the
/// drawing names, else 1), checked by the loader across the whole library and by `check`.
/// Throws ImportError, rt::ContentError.
struct Imported {
    const ContentFile* file = nullptr;
    int frame = 0;    ///< the frame written
    std::string text; ///< equal to file->text when nothing changed
    int shapeKeys = 0, children = 0;
};
Imported importText(const ContentSource& content, const std::string& svgText,
                    const std::string& className, int frame, const LibraryCheck& check);

int exportSvgFile(const std::string& contentDir, const std::string& target,
                  const std::string& file);
int exportSvgAll(const std::string& contentDir, const std::string& dir);
int importSvgFile(const std::string& contentDir, const std::string& file, const std::string& target,
                  const LibraryCheck& check);

} // namespace svg
