// tollivar: loads the content, builds the root and hands it to a platform: the desktop window,
// a headless play-script run, the gallery, sound-file and icon writers. Exit codes: 0 fine;
// 1 a play-script expectation failed (or the window could not open); 2 bad options, content or
// script, no content found, or no display for the window.
#include "app/content_dir.h"
#include "app/options.h"
#include "app/services.h"
#include "game/contract.h"
#include "game/game.h"
#include "game/services/settings.h"
#include "game/services/video_commands.h"
#include "game/testing/expectations.h"
#include "platform/headless/headless_run.h"
#include "platform/headless/icon_files.h"
#include "platform/headless/sound_files.h"
#include "runtime/message_line.h"
#include "runtime/stage.h"
#include "svg/svg_files.h"

#include "tollivar_version.h"

#ifdef TOLLIVAR_HAVE_DESKTOP
#include "platform/desktop/desktop_host.h"
#include "platform/desktop/desktop_loop.h"
#include "platform/desktop/window_icon.h"
#endif

#include <filesystem>
#include <iostream>
#include <memory>

namespace {

/// Side of the window's icon in pixels (the desktop scales it for its task bar and switcher).
constexpr int kWindowIconSize = 128;

/// Builds the root; false (with the message printed) when the library lacks its class.
bool buildRoot(rt::Stage& stage, const Options& o) {
    if (!stage.library().find(o.rootClass)) {
        std::cerr << rt::printable(o.contentDir + ": no clip class named '" + o.rootClass +
                                   "' for the root")
                  << '\n';
        return false;
    }
    stage.setRoot(o.rootClass);
    return true;
}

/// The folder that holds the content folder (and the game's site/ beside it).
std::string gameRootDir(const std::string& contentDir) {
    std::filesystem::path p = std::filesystem::absolute(contentDir).lexically_normal();
    if (!p.has_filename()) p = p.parent_path();
    return p.parent_path().string();
}

/// The services' settings: --settings FILE, else the content's settings.json (a folder site
/// is the game's own: a file:// address of it beside the content folder). Throws
/// game::SettingsError.
std::shared_ptr<const game::ServiceConfig> loadServices(const Options& o) {
    ServiceSource from;
    from.rootClass = o.rootClass;
    from.fileNamed = !o.settingsFile.empty();
    from.file = from.fileNamed ? o.settingsFile
                               : (std::filesystem::path(o.contentDir) / "settings.json").string();
    from.rootDir = gameRootDir(o.contentDir);
    from.scriptedVideo = o.mode == Options::Mode::Headless;
    return ::loadServices(from);
}

/// The SVG round trip; an import is held to the game's contract when the content is the game's.
int svgTool(const Options& o) {
    if (o.mode == Options::Mode::ExportSvg)
        return svg::exportSvgFile(o.contentDir, o.svgTarget, o.svgPath);
    if (o.mode == Options::Mode::ExportSvgAll) return svg::exportSvgAll(o.contentDir, o.svgPath);
    return svg::importSvgFile(o.contentDir, o.svgPath, o.svgTarget, [&o](const rt::Library& lib) {
        const bool game = o.rootClass == game::kRootClass && lib.find(o.rootClass);
        return game ? game::contract::refusal(lib) : std::nullopt;
    });
}

int play(const Options& o) {
    if (o.contentDir.empty()) {
        std::cerr << "tollivar: no content found: none installed beside the binary "
                     "(../share/tollivar/content); set TOLLIVAR_CONTENT or use --content DIR\n";
        return 2;
    }
#ifdef TOLLIVAR_HAVE_DESKTOP
    if (o.mode == Options::Mode::Window && !displayNamed()) {
        std::cerr << "tollivar: no display: set DISPLAY or use --headless\n";
        return 2;
    }
#endif
    if (o.mode == Options::Mode::ExportSvg || o.mode == Options::Mode::ExportSvgAll ||
        o.mode == Options::Mode::ImportSvg)
        return svgTool(o);
    rt::Library lib = rt::loadContentDir(o.contentDir);
    if (o.mode == Options::Mode::Sounds) return writeSoundFiles(lib, o.soundsDir);
    if (o.mode == Options::Mode::Icons) return writeIcons(lib, o.iconsDir);
    if (o.mode == Options::Mode::DesktopIcons)
        return writeIcons(lib, o.desktopIconsDir, desktopIcons());
    const bool hasRoot = lib.find(o.rootClass) != nullptr;
    // The game's code runs on this library: it must hold every name the code looks up.
    if (hasRoot && o.rootClass == game::kRootClass)
        if (auto refused = game::contract::refusal(lib)) {
            std::cerr << *refused << '\n';
            return 2;
        }
    std::shared_ptr<const game::ServiceConfig> services;
    if (o.mode != Options::Mode::Gallery || hasRoot || !o.settingsFile.empty())
        services = loadServices(o);
    rt::ClipFactory factory;
    game::registerClasses(factory, services);
    if (o.mode == Options::Mode::Gallery) {
        // Every class's art as drawn, then the root's screens with the game's code running (a
        // library without the root class, such as the runtime's demo, has its classes only).
        if (int rc = writeGallery(lib, o.galleryDir, hasRoot ? o.rootClass : "")) return rc;
        if (!hasRoot) return 0;
        HeadlessHost host;
        rt::Stage stage(lib, factory, host);
        if (!buildRoot(stage, o)) return 2;
        launchHeadless(stage);
        return writeScreens(stage, o.galleryDir);
    }

    if (o.mode == Options::Mode::Headless) {
        HeadlessHost host;
        host.verbose = o.verbose;
        if (!o.arch.empty()) host.architecture = o.arch;
        rt::Stage stage(lib, factory, host);
        if (!buildRoot(stage, o)) return 2;
        launchHeadless(stage);
        game::GameExpectations expectations(stage);
        game::VideoCommands video(stage);
        return runScriptFile(stage, host, o.script, o.shotsDir, o.render, {&expectations}, {&video},
                             o.shotScale);
    }
#ifdef TOLLIVAR_HAVE_DESKTOP
    DesktopHost host;
    host.verbose = o.verbose;
    host.loadSounds(lib);
    WindowOptions window;
    window.icon = drawWindowIcon(lib, host, kWindowIconSize);
    if (!window.icon.empty()) window.iconSize = kWindowIconSize;
    rt::Stage stage(lib, factory, host);
    if (!buildRoot(stage, o)) return 2;
    return runWindow(stage, host, window);
#else
    std::cerr << "tollivar: this build has no desktop window; run a play script with "
                 "--headless --script FILE\n";
    return 2;
#endif
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    try {
        o = parseOptions(std::vector<std::string>(argv + 1, argv + argc),
                         defaultContentDir(processContentPlaces(argc > 0 ? argv[0] : nullptr)),
                         game::kRootClass);
    } catch (const OptionError& e) {
        std::cerr << rt::printable(std::string("tollivar: ") + e.what() + " (see tollivar --help)")
                  << '\n';
        return 2;
    }
    if (o.mode == Options::Mode::Help) {
        std::cout << usageText();
        return 0;
    }
    if (o.mode == Options::Mode::Version) {
        std::cout << "tollivar " << TOLLIVAR_VERSION << '\n';
        return 0;
    }
    try {
        return play(o);
    } catch (const rt::ContentError& e) {
        std::cerr << e.what() << '\n';
        return 2;
    } catch (const game::SettingsError& e) {
        std::cerr << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << rt::printable(std::string("tollivar: ") + e.what()) << '\n';
        return 2;
    }
}
