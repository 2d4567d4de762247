/*
 * Picks the default clip library from a set of candidate places, and fills those places from the
 * environment, the running binary and the build's macros.
 */
#include "app/content_dir.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

fs::path installedContent(const fs::path& binaryDir) {
    // Works on the text alone: "/opt/bin" gives "/opt/share/tollivar/content", whether or not that
    // exists.
    return (binaryDir / ".." / "share" / "tollivar" / "content").lexically_normal();
}

std::string defaultContentDir(const ContentPlaces& places) {
    if (!places.fromEnvironment.empty()) return places.fromEnvironment;
    std::error_code ec;
    if (!places.binaryDir.empty()) {
        const fs::path installed = installedContent(places.binaryDir);
        // With ec a missing folder yields false instead of throwing, so the search goes on.
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    if (!places.binaryDir.empty() && !places.buildDir.empty() &&
        fs::equivalent(places.binaryDir, places.buildDir, ec))
        return places.sourceContent.string();
    return {};
}

ContentPlaces processContentPlaces(const char* argv0) {
    ContentPlaces p;
    if (const char* env = std::getenv("TOLLIVAR_CONTENT"); env && *env) p.fromEnvironment = env;
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0 && *argv0) self = fs::absolute(argv0, ec);
    // Success of absolute() clears ec; with no usable argv0 it stays set and binaryDir stays
    // empty.
    if (!ec) p.binaryDir = self.parent_path();
#ifdef TOLLIVAR_BUILD_DIR
    p.buildDir = TOLLIVAR_BUILD_DIR;
#endif
#ifdef TOLLIVAR_SOURCE_DIR
    p.sourceContent = fs::path(TOLLIVAR_SOURCE_DIR) / "content";
#endif
    return p;
}
