// Where `tollivar` finds its clip library when no --content names one.
#pragma once

#include <filesystem>
#include <string>

/// What the search looks at; main() fills it from the environment and the running binary.
struct ContentPlaces {
    std::string fromEnvironment;         ///< $TOLLIVAR_CONTENT; empty when unset
    std::filesystem::path binaryDir;     ///< the folder of the running binary
    std::filesystem::path buildDir;      ///< the build tree the binary was linked in
    std::filesystem::path sourceContent; ///< the source tree's content/
};

/// The installed library's place relative to the binary: <bin>/../share/tollivar/content.
std::filesystem::path installedContent(const std::filesystem::path& binaryDir);

/// The default library, in this order: $TOLLIVAR_CONTENT as given; the installed library
/// beside the binary, when it is a folder; the source tree's, only while the binary sits in
/// the build tree it was linked in (a copied or installed binary never reads the source tree).
/// Empty when none applies.
std::string defaultContentDir(const ContentPlaces& places);

/// The places main() fills in for this process (the binary from /proc/self/exe).
ContentPlaces processContentPlaces(const char* argv0);
