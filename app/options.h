// The command line of `tollivar`.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

struct Options {
    enum class Mode {
        Window,
        Headless,
        Gallery,
        Sounds,
        Icons,
        DesktopIcons,
        ExportSvg,
        ExportSvgAll,
        ImportSvg,
        Help,
        Version
    };
    Mode mode = Mode::Window;
    std::string script;       ///< --script FILE (headless)
    std::string shotsDir;     ///< --shots DIR; empty: `shot` writes nothing
    bool render = true;       ///< false with --no-render
    double shotScale = 1.0;   ///< --shot-scale S
    std::string galleryDir;   ///< --gallery DIR
    std::string settingsFile; ///< --settings FILE; empty: the content's own settings
    std::string contentDir;   ///< --content DIR, else the default handed to parseOptions
    std::string rootClass;    ///< --root CLASS, else the game's root class
    bool verbose = false;     ///< --verbose: diagnostic lines also go to standard error
    std::string arch;         ///< --arch NAME: the processor a headless run reports; empty: x86_64
    std::string soundsDir;    ///< --sounds DIR
    std::string iconsDir;     ///< --icons DIR
    std::string svgTarget;    ///< CLASS[:FRAME] of --export-svg / --import-svg
    std::string svgPath; ///< the SVG file of --export-svg / --import-svg, or --export-svg-all DIR
    std::string desktopIconsDir; ///< --desktop-icons DIR
};

/// A malformed command line; what() is one line.
class OptionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Parses the arguments after the program name. Values follow their option as the next
/// argument or after '=' (--content=DIR). Throws OptionError.
Options parseOptions(const std::vector<std::string>& args, const std::string& defaultContent,
                     const std::string& defaultRoot);

/// The --help text.
std::string usageText();
