// tollivar: loads the content, builds the root and hands it to a platform: the desktop window,
// a headless play-script run, or the gallery writer. Exit codes: 0 fine; 1 a play-script
// expectation failed (or the window could not open); 2 bad options, content or script.
#include "app/options.h"
#include "app/settings_file.h"
#include "game/game.h"
#include "platform/headless/headless_run.h"
#include "runtime/stage.h"

#ifdef TOLLIVAR_HAVE_DESKTOP
#include "platform/desktop/desktop_host.h"
#include "platform/desktop/desktop_loop.h"
#endif

#include <cstdlib>
#include <iostream>

namespace {

std::string defaultContentDir() {
    if (const char* env = std::getenv("TOLLIVAR_CONTENT"); env && *env) return env;
    return TOLLIVAR_SOURCE_DIR "/content";
}

/// Builds the root; false (with the message printed) when the library lacks its class.
bool buildRoot(rt::Stage& stage, const Options& o) {
    if (!stage.library().find(o.rootClass)) {
        std::cerr << o.contentDir << ": no clip class named '" << o.rootClass << "' for the root\n";
        return false;
    }
    stage.setRoot(o.rootClass);
    return true;
}

int play(const Options& o) {
    if (!o.settingsFile.empty()) {
        std::string fault = checkSettingsFile(o.settingsFile);
        if (!fault.empty()) {
            std::cerr << fault << '\n';
            return 2;
        }
    }
    rt::Library lib = rt::loadContentDir(o.contentDir);
    if (o.mode == Options::Mode::Gallery) return writeGallery(lib, o.galleryDir);

    rt::ClipFactory factory;
    game::registerClasses(factory);
    if (o.mode == Options::Mode::Headless) {
        HeadlessHost host;
        host.verbose = o.verbose;
        rt::Stage stage(lib, factory, host);
        if (!buildRoot(stage, o)) return 2;
        launchHeadless(stage);
        return runScriptFile(stage, host, o.script, o.shotsDir, o.render);
    }
#ifdef TOLLIVAR_HAVE_DESKTOP
    DesktopHost host;
    rt::Stage stage(lib, factory, host);
    if (!buildRoot(stage, o)) return 2;
    return runWindow(stage, host, WindowOptions{});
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
        o = parseOptions(std::vector<std::string>(argv + 1, argv + argc), defaultContentDir(),
                         game::kRootClass);
    } catch (const OptionError& e) {
        std::cerr << "tollivar: " << e.what() << " (see tollivar --help)\n";
        return 2;
    }
    if (o.mode == Options::Mode::Help) {
        std::cout << usageText();
        return 0;
    }
    try {
        return play(o);
    } catch (const rt::ContentError& e) {
        std::cerr << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "tollivar: " << e.what() << '\n';
        return 2;
    }
}
