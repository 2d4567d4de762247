/*
 * Turns the argument list into an Options in two stages: a loop gathers flags and values by name,
 * then the code after it checks which of them go together and settles the one mode. The loop looks
 * each name up in a table that says how many arguments it takes, and values wait in a map until
 * the whole line is read, so options may come in any order. Help and version return between the
 * stages, and the SVG modes return before the checks of the other modes. A bad argument or
 * combination throws OptionError, so the caller gets no half-filled result.
 */
#include "app/options.h"

#include <cstdlib>
#include <map>

namespace {

// What follows an option: nothing for Flag, one value for Value (next argument or after '='), two
// arguments for Pair, which has no '=' form.
enum class Kind { Flag, Value, Pair };

// Built once, on the first call. A name missing here is refused by the parser, so a new option
// needs its entry as well as the code that reads it.
const std::map<std::string, Kind>& known() {
    static const std::map<std::string, Kind> k = {
        {"--headless", Kind::Flag},   {"--no-render", Kind::Flag},
        {"--help", Kind::Flag},       {"-h", Kind::Flag},
        {"--verbose", Kind::Flag},    {"--script", Kind::Value},
        {"--shots", Kind::Value},     {"--gallery", Kind::Value},
        {"--settings", Kind::Value},  {"--content", Kind::Value},
        {"--root", Kind::Value},      {"--shot-scale", Kind::Value},
        {"--arch", Kind::Value},      {"--sounds", Kind::Value},
        {"--icons", Kind::Value},     {"--export-svg", Kind::Pair},
        {"--import-svg", Kind::Pair}, {"--export-svg-all", Kind::Value},
        {"--version", Kind::Flag},    {"--desktop-icons", Kind::Value},
    };
    return k;
}

} // namespace

Options parseOptions(const std::vector<std::string>& args, const std::string& defaultContent,
                     const std::string& defaultRoot) {
    Options o;
    // The defaults go in first and are replaced only when --content or --root is given. An empty
    // default is let through, since help and version need no content; play() reports it.
    o.contentDir = defaultContent;
    o.rootClass = defaultRoot;
    bool headless = false, help = false, version = false, noRender = false;
    std::map<std::string, std::string> values;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        // Only names with two dashes are split, at the first '=': --content=a=b gives the value
        // "a=b", while -h=1 stays whole and is refused as unknown.
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        auto it = known().find(name);
        // There are no positional arguments, so a bare file name ends here too. The message shows
        // the name without any '=' part.
        if (it == known().end())
            throw OptionError(name.rfind("-", 0) == 0 ? "unknown option '" + name + "'"
                                                      : "unexpected argument '" + name + "'");
        // Flags only set a bool, so repeating one is harmless, unlike the options with values
        // below.
        if (it->second == Kind::Flag) {
            if (inlineValue) throw OptionError(name + " takes no value");
            if (name == "--headless") headless = true;
            if (name == "--no-render") noRender = true;
            if (name == "--help" || name == "-h") help = true;
            if (name == "--version") version = true;
            if (name == "--verbose") o.verbose = true;
            continue;
        }
        // Both arguments must exist and be non-empty: with the option at index 0, args needs at
        // least three entries.
        if (it->second == Kind::Pair) {
            // --export-svg CLASS[:FRAME] FILE, --import-svg FILE CLASS[:FRAME]
            if (inlineValue || i + 2 >= args.size() || args[i + 1].empty() || args[i + 2].empty())
                throw OptionError(name + (name == "--export-svg"
                                              ? " needs CLASS[:FRAME] FILE.svg"
                                              : " needs FILE.svg CLASS[:FRAME]"));
            if (values.count(name)) throw OptionError(name + " is given twice");
            // The two arguments share one map entry, joined by a newline, and are split again once
            // the mode is known. "Door:2" and "door.svg" are kept as "Door:2\ndoor.svg".
            values[name] = args[i + 1] + '\n' + args[i + 2];
            i += 2;
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) throw OptionError(name + " needs a value");
            // The next argument is taken as it stands, even when it starts with dashes: --script
            // --headless names a script "--headless" and sets no flag.
            value = args[++i];
        }
        // Catches both --content= and an empty next argument. Later code relies on this: an empty
        // string in Options can then mean that the option was not given.
        if (value.empty()) throw OptionError(name + " needs a value");
        if (values.count(name)) throw OptionError(name + " is given twice");
        values[name] = value;
    }
    // Comes before the combination checks, so --help works beside options that would clash. Faults
    // found in the loop still win over it, and help wins over version.
    if (help || version) {
        o.mode = help ? Options::Mode::Help : Options::Mode::Version;
        return o;
    }
    // Gives an empty string for an option not given, and looks before indexing so that asking adds
    // no entry to the map.
    auto get = [&](const char* n) { return values.count(n) ? values[n] : std::string(); };
    o.script = get("--script");
    o.shotsDir = get("--shots");
    o.galleryDir = get("--gallery");
    o.settingsFile = get("--settings");
    o.arch = get("--arch");
    o.soundsDir = get("--sounds");
    o.iconsDir = get("--icons");
    o.desktopIconsDir = get("--desktop-icons");
    if (values.count("--content")) o.contentDir = values["--content"];
    if (values.count("--root")) o.rootClass = values["--root"];
    o.render = !noRender;
    if (values.count("--shot-scale")) {
        const std::string& v = values["--shot-scale"];
        char* end = nullptr;
        o.shotScale = std::strtod(v.c_str(), &end);
        // The end pointer must reach the terminator, so "2x" is refused although strtod reads 2
        // from it. The range test is negated so that NaN, which fails both comparisons, is refused
        // as well.
        if (v.empty() || *end != '\0' || !(o.shotScale >= 0.1 && o.shotScale <= 4))
            throw OptionError("--shot-scale wants a number from 0.1 to 4, not '" + v + "'");
        // As --shots in turn needs headless mode, this ties the scale to that mode too.
        if (o.shotsDir.empty()) throw OptionError("--shot-scale goes with --shots DIR");
    }

    // Each count is 0 or 1, so the sum is the number of different SVG options given; 2 or more is
    // a clash.
    const int svgModes = int(values.count("--export-svg")) + int(values.count("--import-svg")) +
                         int(values.count("--export-svg-all"));
    if (svgModes > 0) {
        if (svgModes > 1 || headless || !o.script.empty() || !o.galleryDir.empty() ||
            !o.soundsDir.empty() || !o.iconsDir.empty())
            throw OptionError("--export-svg, --export-svg-all and --import-svg run on their own");
        if (values.count("--export-svg-all")) {
            o.mode = Options::Mode::ExportSvgAll;
            o.svgPath = values["--export-svg-all"];
        } else {
            const bool out = values.count("--export-svg") > 0;
            const std::string& pair = values[out ? "--export-svg" : "--import-svg"];
            const std::string first = pair.substr(0, pair.find('\n')),
                              second = pair.substr(pair.find('\n') + 1);
            o.mode = out ? Options::Mode::ExportSvg : Options::Mode::ImportSvg;
            // Import names its file first and export names it last, so the halves swap: for
            // --import-svg door.svg Door:2 the target is the second half, "Door:2".
            o.svgTarget = out ? first : second;
            o.svgPath = out ? second : first;
        }
        // This branch returns early and never reaches the similar checks at the end, so it makes
        // its own.
        if (!o.shotsDir.empty() || noRender || !o.arch.empty())
            throw OptionError("--shots, --no-render and --arch belong to --headless --script FILE");
        return o;
    }
    if (!o.galleryDir.empty() && !o.soundsDir.empty())
        throw OptionError("--gallery and --sounds run one at a time");
    if (!o.iconsDir.empty() && (!o.galleryDir.empty() || !o.soundsDir.empty()))
        throw OptionError("--icons runs on its own: not with --gallery or --sounds");
    if (!o.desktopIconsDir.empty() &&
        (!o.galleryDir.empty() || !o.soundsDir.empty() || !o.iconsDir.empty()))
        throw OptionError(
            "--desktop-icons runs on its own: not with --gallery, --sounds or --icons");
    // The checks above leave at most one of these four folders set, so the order of the branches
    // does not decide between them. When no branch applies, the mode stays Window.
    if (!o.galleryDir.empty()) {
        if (headless || !o.script.empty())
            throw OptionError("--gallery runs on its own: not with --headless or --script");
        o.mode = Options::Mode::Gallery;
    } else if (!o.soundsDir.empty()) {
        if (headless || !o.script.empty())
            throw OptionError("--sounds runs on its own: not with --headless or --script");
        o.mode = Options::Mode::Sounds;
    } else if (!o.iconsDir.empty()) {
        if (headless || !o.script.empty())
            throw OptionError("--icons runs on its own: not with --headless or --script");
        o.mode = Options::Mode::Icons;
    } else if (!o.desktopIconsDir.empty()) {
        if (headless || !o.script.empty())
            throw OptionError("--desktop-icons runs on its own: not with --headless or --script");
        o.mode = Options::Mode::DesktopIcons;
    } else if (headless) {
        if (o.script.empty()) throw OptionError("--headless needs --script FILE");
        o.mode = Options::Mode::Headless;
    } else if (!o.script.empty()) {
        throw OptionError("--script needs --headless");
    }
    // Runs after the mode is settled, so one test covers the window and the writing modes alike.
    if (o.mode != Options::Mode::Headless && (!o.shotsDir.empty() || noRender))
        throw OptionError("--shots and --no-render belong to --headless --script FILE");
    if (o.mode != Options::Mode::Headless && !o.arch.empty())
        throw OptionError("--arch belongs to --headless --script FILE");
    return o;
}

// The text is written by hand: its limits and defaults, such as 0.1 to 4 for --shot-scale, must be
// changed together with the parser's.
std::string usageText() {
    return R"(usage: tollivar [options]

  (no mode)                   open the game in a window (F11 or Alt+Enter: full screen)
  --headless --script FILE    run a play script on virtual time; one line per expect;
                              exit 0 when all hold, 1 at the first that fails, 2 on a
                              script error
    --shots DIR               where `shot NAME` writes NAME.png (without it, shots are
                              skipped)
    --no-render               draw nothing; `shot` does nothing
    --shot-scale S            shots at S times the stage size (0.1 to 4; default 1)
    --arch NAME               the processor the game is told it runs on (default x86_64;
                              ARM: the phone's lifecycle, e.g. going to the background)
  --gallery DIR               write DIR/<Class>-<frame>.png for every class that lists
                              gallery frames
  --sounds DIR                write DIR/<sound>.wav for every sound of the content
  --icons DIR                 write the web page's icons (favicon, apple-touch-icon, 192
                              and 512 px, maskable) from the title screen's art
  --export-svg CLASS[:FRAME] FILE.svg
                              write a frame (a number or a label; default 1) of a class
                              as an SVG file for a vector editor (content/EDITING.md)
  --export-svg-all DIR        write DIR/<Class>-<frame>.svg for every gallery frame
  --import-svg FILE.svg CLASS[:FRAME]
                              read an edited SVG file back into the content file that
                              defines the class; exit 2, nothing written, when the
                              drawing holds what the clip library cannot
  --desktop-icons DIR         write the desktop's icons from the same art, in the icon
                              theme's layout: DIR/<N>x<N>/apps/tollivar.png, N 16 to 512
  --settings FILE             use another settings file
  --content DIR               the clip library (default: $TOLLIVAR_CONTENT, else the
                              installed one, ../share/tollivar/content beside the binary,
                              else, in a build tree, the source tree's content/)
  --root CLASS                the root clip class (default: the game's)
  --verbose                   also write the diagnostic lines (the services, the network
                              watch, the audio output) to standard error
  --version                   print the version
  --help                      this text
)";
}
