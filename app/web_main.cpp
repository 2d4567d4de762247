// The web build's entry: loads the packaged content, builds the root and hands it to the
// animation-frame loop; then answers the page's test hook (window.tollivar, web/page.js).
//
// The package (tools/package-web-content.sh; the page downloads it and hands its bytes over,
// app/web_package.h) holds /content.pack and /content/... (the clip library, packed and as
// text, and settings.json when the release has one) and /build.json, {"root": CLASS}. The game's
// root needs the settings; another root (the demo) runs without services unless the package has
// them. The files the first frame needs are read a slice a task before the root is built, the
// others (the rooms) a slice a task after the first frame (web_content.h); the test hook reads what
// is left before it acts. The package's library was held to the game's code (game::contract) by
// the native game when the build packed it (cmake/web.cmake), and its pack's hash proves it is
// that library, so the page does not check it again on every start.
//
// Two settings in the page's query make a play script in the page play exactly as in
// `tollivar --headless` (players never need them): "video=scripted", the local video service
// answers only the scripts' `video` commands; "clock=script", real time does not move the
// stage, only the scripts' waits do, from time 0.
#include "app/services.h"
#include "app/web_content.h"
#include "app/web_package.h"
#include "game/game.h"
#include "game/services/settings.h"
#include "game/services/video_commands.h"
#include "game/testing/expectations.h"
#include "platform/web/layer_probe.h"
#include "platform/web/web_host.h"
#include "platform/web/web_input.h"
#include "platform/web/web_loop.h"
#include "platform/web/web_script.h"
#include "runtime/library.h"
#include "runtime/stage.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

// clang-format off
EM_JS(void, tv_js_fail, (const char* message), { TollivarPage.fail(UTF8ToString(message)); });
// The package's bytes, which the loader downloaded (web/loader.js): its size, then a copy of it
// into the game's memory, after which the page lets go of its own.
EM_JS(int, tv_js_package_size, (), {
    Module.packageBytes = new Uint8Array(Module.takePackage());
    return Module.packageBytes.length;
});
EM_JS(void, tv_js_package_copy, (char* to), {
    HEAPU8.set(Module.packageBytes, to);
    Module.packageBytes = null;
});
EM_JS(int, tv_js_query_is, (const char* key, const char* value), {
    return TollivarPage.query(UTF8ToString(key)) === UTF8ToString(value) ? 1 : 0;
});
// clang-format on

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kContentDir = "/content";
constexpr const char* kBuildFile = "/build.json";
constexpr const char* kSettingsFile = "/content/settings.json";
constexpr const char* kPackageName = "tollivar.data";

WebPackage pagePackage() {
    std::string bytes(static_cast<std::size_t>(tv_js_package_size()), '\0');
    tv_js_package_copy(bytes.data());
    return WebPackage(bytes, kPackageName);
}

nlohmann::json readJson(const WebPackage& package, const char* path) {
    std::string why;
    const std::optional<std::string> text = package.text(path, 1 << 20, why);
    if (!text) throw std::runtime_error(std::string(path) + ": missing from the package");
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(std::string(path) + ": not valid JSON: " + e.what());
    }
}

/// The services' settings, with the maker's site as a folder beside the page. Throws
/// game::SettingsError.
std::shared_ptr<const game::ServiceConfig> webServices(const std::string& rootClass,
                                                       const WebPackage& package) {
    ServiceSource from;
    from.rootClass = rootClass;
    from.file = kSettingsFile;
    from.fileNamed = package.has(kSettingsFile);
    from.scriptedVideo = tv_js_query_is("video", "scripted") != 0;
    std::string why;
    const std::optional<std::string> text =
        package.text(kSettingsFile, game::kMaxSettingsFileBytes, why);
    return pageServices(from, text, why);
}

rt::ClipFactory makeFactory(const std::string& rootClass, const WebPackage& package) {
    rt::ClipFactory f;
    game::registerClasses(f, webServices(rootClass, package));
    return f;
}

/// Everything the page runs; built once by main and kept for the life of the page.
struct App {
    /// The content is read from `library`; the services' settings are taken from `package`.
    App(const std::string& rootClass, std::unique_ptr<WebContent> library,
        const WebPackage& package)
        : rootClass_(rootClass), library_(std::move(library)), content(*library_),
          factory(makeFactory(rootClass, package)), stage(content.library(), factory, host),
          input(stage), loop(stage, host, kCanvas, tv_js_query_is("clock", "script") == 0),
          expectations(stage), video(stage) {}

    /// Builds the root once the first files are read (begin's caller reads them a slice a
    /// task). Throws.
    void begin() {
        const std::string& rootClass = rootClass_;
        content.finishFirst();
        if (!content.library().find(rootClass)) content.finish();
        if (!content.library().find(rootClass))
            throw std::runtime_error(std::string(kContentDir) + ": no clip class named '" +
                                     rootClass + "' for the root");
        host.audio().load(content.library());
        try {
            stage.setRoot(rootClass);
        } catch (const rt::ContentError&) {
            // The root's first frame places a class of a later file: read them all first.
            if (content.complete()) throw;
            content.finish();
            stage.setRoot(rootClass);
        }
    }

    /// Reads the rest of the library now (the test hook acts on the whole game); false, with
    /// the page told why, when it is bad.
    bool complete() {
        if (!error.empty()) return false;
        try {
            content.finish();
            return true;
        } catch (const std::exception& e) {
            fail(e.what());
            return false;
        }
    }

    /// Bad content found after the start: the page says so and the game stops.
    void fail(const char* message) {
        if (!error.empty()) return; // the first fault is the one shown
        error = message;
        loop.stop();
        tv_js_fail(message);
    }

    std::string error; ///< why the game stopped, or ""

    std::string rootClass_;

    std::unique_ptr<WebContent> library_;
    WebContent& content;
    rt::ClipFactory factory;
    WebHost host;
    rt::Stage stage;
    WebInput input;
    WebLoop loop;
    game::GameExpectations expectations; ///< var, root, bar, count
    game::VideoCommands video;           ///< video fill|nofill|close
};

std::unique_ptr<App> app;     ///< the game, once its root is built
std::unique_ptr<App> pending; ///< the game while its first files are read

/// What main read of the package, for the start's steps after it.
struct StartPlan {
    std::string rootClass;
    std::vector<std::string> first;      ///< the files the root's first frame needs
    bool readAll = false;                ///< no list: the library is read whole before the start
    std::unique_ptr<WebPackage> package; ///< the files not yet taken by the content
    std::unique_ptr<WebContent> content;
};
std::unique_ptr<StartPlan> plan;

/// One slice of the later content files a task, from the first frame on, so the page keeps
/// drawing.
void readLater(void*) {
    if (!app || app->content.complete() || !app->error.empty()) return;
    try {
        if (app->content.readNext()) emscripten_set_timeout(&readLater, 0, nullptr);
    } catch (const std::exception& e) {
        app->fail(e.what());
    }
}

std::string reply; ///< the last answer handed to the page; valid until the next call

const char* answer(const nlohmann::json& j) {
    // The page parses it as JSON: a byte that is not UTF-8 (of a file name, a script) becomes
    // U+FFFD rather than a dump that throws.
    reply = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return reply.c_str();
}

nlohmann::json notRunning() {
    return {{"error", "the game is not running"}};
}

nlohmann::json badContent() {
    return {{"error", app->error}};
}

void openContent(void*);
void makeApp(void*);
void readFirst(void*);

} // namespace

// The start is a chain of tasks, none long enough to hold the page (a slow phone's main thread
// stays free for input and the browser's own work): main reads the package's build file, then
// the content's listing and pack are opened, then the game's classes and the stage are made,
// then the first files are read a slice a task, then the root is built and the loop draws the
// first frame; the other files follow a slice a task.
int main() {
    try {
        plan = std::make_unique<StartPlan>();
        plan->package = std::make_unique<WebPackage>(pagePackage());
        const nlohmann::json build = readJson(*plan->package, kBuildFile);
        if (!build.is_object() || !build.contains("root") || !build["root"].is_string())
            throw std::runtime_error(std::string(kBuildFile) + ": \"root\" must name a class");
        plan->rootClass = build["root"].get<std::string>();
        plan->readAll = !build.contains("first");
        if (!plan->readAll) {
            const nlohmann::json& f = build["first"];
            if (!f.is_array())
                throw std::runtime_error(std::string(kBuildFile) + ": \"first\" must list files");
            for (const nlohmann::json& name : f) {
                if (!name.is_string())
                    throw std::runtime_error(std::string(kBuildFile) +
                                             ": \"first\" must list files");
                plan->first.push_back(name.get<std::string>());
            }
        }
    } catch (const std::exception& e) {
        plan.reset();
        tv_js_fail(e.what());
        return 0;
    }
    emscripten_set_timeout(&openContent, 0, nullptr);
    return 0;
}

namespace {

void openContent(void*) {
    try {
        plan->content =
            std::make_unique<WebContent>(kContentDir, *plan->package, plan->first, plan->readAll);
    } catch (const std::exception& e) {
        plan.reset();
        tv_js_fail(e.what());
        return;
    }
    emscripten_set_timeout(&makeApp, 0, nullptr);
}

void makeApp(void*) {
    try {
        pending = std::make_unique<App>(plan->rootClass, std::move(plan->content), *plan->package);
    } catch (const std::exception& e) {
        plan.reset();
        tv_js_fail(e.what());
        return;
    }
    plan.reset();
    emscripten_set_timeout(&readFirst, 0, nullptr);
}

/// One slice of the first files a task, so that no task holds the page long; then the root,
/// and the loop draws the first frame.
void readFirst(void*) {
    try {
        if (!pending->content.firstRead()) {
            pending->content.readNext();
            emscripten_set_timeout(&readFirst, 0, nullptr);
            return;
        }
        pending->begin();
    } catch (const std::exception& e) {
        pending.reset();
        tv_js_fail(e.what());
        return;
    }
    app = std::move(pending);
    app->input.attach(kCanvas);
    app->input.onInput([] { app->loop.wake(); });
    app->loop.afterFirstFrame([] { emscripten_set_timeout(&readLater, 0, nullptr); });
    app->loop.onContentFault([](const char* message) { app->fail(message); });
    // Only input, the page's events or a timer take the root out of its first frame's screen
    // (the splash leaves on a timer): a step that may do so reads the rest of the library
    // first, should the reading after the first frame not have finished (a page hidden at
    // once, whose timeouts the browser slows down; a slow phone).
    app->loop.beforeStep([](double ms, bool woken) {
        if (app->content.complete()) return;
        const double due = app->stage.scheduler().nextDue();
        if (woken || (due >= 0 && due <= app->stage.now() + ms)) app->complete();
    });
    app->loop.start();
}

} // namespace

// ---- the test hook: each answers one JSON text ----------------------------------------------

extern "C" {

/// {"code": 0|1|2, "lines": [...]} for a play script run in the page. `file` names it in
/// messages; `files` is a JSON object of the texts its includes may name, by path.
EMSCRIPTEN_KEEPALIVE const char* tv_web_run_script(const char* text, const char* file,
                                                   const char* files) {
    if (!app) return answer(notRunning());
    if (!app->complete()) return answer({{"code", 2}, {"lines", {"page: " + app->error}}});
    try {
        std::map<std::string, std::string> texts;
        const nlohmann::json j = nlohmann::json::parse(files);
        if (!j.is_object()) throw std::invalid_argument("the included files must be an object");
        for (const auto& [path, body] : j.items())
            texts[path] = body.get<std::string>();
        PageScriptResult r = runPageScript(app->stage, app->host, app->loop, text, file, texts,
                                           {&app->expectations}, {&app->video});
        return answer({{"code", r.code}, {"lines", r.lines}});
    } catch (const std::exception& e) {
        return answer({{"code", 2}, {"lines", {std::string("page: ") + e.what()}}});
    }
}

/// {"drawn": [[x, y, w, h]...], "approx": [...], "framesDrawn", "now"}: advances the stage by
/// `ms` (a number) of virtual time and runs an animation frame's drawing; `drawn` is the
/// screen's pixel rects that frame drew, none on a still frame; `approx` the stage rects where
/// the screen shows moving clips from their layers (rt::Stage::approximateRects).
EMSCRIPTEN_KEEPALIVE const char* tv_web_step(const char* ms) {
    if (!app) return answer(notRunning());
    if (!app->complete()) return answer(badContent());
    char* end = nullptr;
    const double step = std::strtod(ms, &end);
    if (end == ms || *end != '\0' || !(step >= 0) || !std::isfinite(step))
        return answer({{"error", std::string("step: not a time in ms: ") + ms}});
    nlohmann::json drawn = nlohmann::json::array();
    for (const rt::PixelRect& r : app->loop.step(step))
        drawn.push_back({r.x, r.y, r.w, r.h});
    nlohmann::json approx = nlohmann::json::array();
    for (const rt::Rect& r : app->stage.approximateRects())
        approx.push_back({r.x, r.y, r.w, r.h});
    return answer({{"drawn", drawn},
                   {"approx", approx},
                   {"framesDrawn", app->loop.framesDrawn()},
                   {"now", app->stage.now()}});
}

/// {}: draws the stage whole on the page's off-page canvas of the screen's backing size, the
/// picture the screen should show; the screen's next frame is as it would be without it.
EMSCRIPTEN_KEEPALIVE const char* tv_web_draw_whole() {
    if (!app) return answer(notRunning());
    if (!app->complete()) return answer(badContent());
    drawStageOn(app->stage, CanvasPainter::Target::Whole, app->loop.backingWidth(),
                app->loop.backingHeight(), &app->loop.caches(), CanvasPainter::Kept::Build);
    return answer(nlohmann::json::object());
}

/// {"drawn": true|false}: the painter's layer check (platform/web/layer_probe.h) on the page's
/// off-page canvas; `probeJson` is {"drawn": [a, b, c, d, tx, ty], "shown": [...], "alpha",
/// "layered"}.
EMSCRIPTEN_KEEPALIVE const char* tv_web_layer_probe(const char* probeJson) {
    if (!app) return answer(notRunning());
    try {
        const nlohmann::json j = nlohmann::json::parse(probeJson);
        auto matrix = [&](const char* key) {
            const auto& m = j.at(key);
            return rt::Matrix{m.at(0).get<double>(), m.at(1).get<double>(), m.at(2).get<double>(),
                              m.at(3).get<double>(), m.at(4).get<double>(), m.at(5).get<double>()};
        };
        LayerProbe probe{matrix("drawn"), matrix("shown"), j.value("alpha", 1.0),
                         j.value("layered", true)};
        const bool drawn =
            drawLayerProbe(probe, app->loop.backingWidth(), app->loop.backingHeight());
        return answer({{"drawn", drawn}});
    } catch (const std::exception& e) {
        return answer({{"error", std::string("layer probe: ") + e.what()}});
    }
}

/// {"label": L}: the root's current label.
EMSCRIPTEN_KEEPALIVE const char* tv_web_label() {
    if (!app) return answer(notRunning());
    rt::Clip* root = app->stage.root();
    return answer({{"label", root ? root->currentLabel() : ""}});
}

/// {"x", "y", "shown"}: the stage centre of the clip a play-script PATH names, or {"error"}.
EMSCRIPTEN_KEEPALIVE const char* tv_web_centre_of(const char* path) {
    if (!app) return answer(notRunning());
    if (!app->complete()) return answer(badContent());
    try {
        std::vector<rt::Clip*> found = rt::script::resolve(app->stage, path);
        if (found.size() != 1)
            return answer({{"error", std::string(path) + " names " + std::to_string(found.size()) +
                                         " clips"}});
        rt::Point c = found[0]->boundsOnStage().centre();
        return answer({{"x", c.x}, {"y", c.y}, {"shown", found[0]->shownOnStage()}});
    } catch (const std::exception& e) {
        return answer({{"error", e.what()}});
    }
}

/// What the platform did: pointer, events sent, network, frames drawn (and animation frames
/// run), what the screen's painter keeps, addresses opened.
EMSCRIPTEN_KEEPALIVE const char* tv_web_state() {
    if (!app) return answer(notRunning());
    rt::Stage& s = app->stage;
    return answer({
        {"label", s.root() ? s.root()->currentLabel() : ""},
        {"architecture", app->host.cpuArchitecture()},
        {"online", app->host.online()},
        {"active", app->loop.active()},
        {"keepAwake", app->host.keepAwake()},
        {"pointer", {{"x", s.pointer().x}, {"y", s.pointer().y}, {"down", s.pointerIsDown()}}},
        {"presses", app->input.presses()},
        {"releases", app->input.releases()},
        {"lifecycle", app->loop.lifecycleSent()},
        {"backKeys", app->loop.backKeys()},
        {"framesDrawn", app->loop.framesDrawn()},
        {"animationFrames", app->loop.framesRun()},
        {"meanDrawMs", app->loop.meanDrawMs()},
        {"backing", {app->loop.backingWidth(), app->loop.backingHeight()}},
        {"kept", {{"entries", app->loop.caches().size()}, {"bytes", app->loop.caches().bytes()}}},
        {"now", s.now()},
        {"opened", app->host.openedUrls()},
    });
}

} // extern "C"
