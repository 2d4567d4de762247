// A stage running the game's code over a small library made here: the root Ads with its ten
// frames and every child the code looks up, drawn as plain rects. Scenario tests use it so that
// they test the game's logic, not the art.
#pragma once

#include "game/game.h"
#include "game/services/settings.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"
#include "platform/headless/headless_host.h"

#include "runtime/stage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace game::test {

using nlohmann::json;

/// A one-frame class drawing a rect at (x, y) of size w x h in its own units.
inline json rectClass(double x, double y, double w, double h, int frames = 1) {
    json shape = {{"rect", {x, y, w, h}}, {"fill", "#808080"}};
    return {{"frames", frames},
            {"layers",
             json::array(
                 {{{"name", "art"},
                   {"keys", json::array({{{"frame", 1}, {"shapes", json::array({shape})}}})}}})}};
}

/// One layer placing one instance on frames [from, to] of a class of `frames` frames.
inline json instanceLayer(const std::string& name, const std::string& cls, double x, double y,
                          int from, int to, int frames) {
    json keys = json::array();
    keys.push_back(
        {{"frame", from}, {"instance", {{"name", name}, {"class", cls}, {"x", x}, {"y", y}}}});
    if (to < frames) keys.push_back({{"frame", to + 1}});
    return {{"name", name}, {"keys", keys}};
}

json fixtureLibrary();
/// The player services' classes and the root's layers for them (fixture_services.cpp).
void addServiceParts(json& classes);

/// The shipped settings, the site resolved as the app does, video answered by the test.
inline std::shared_ptr<const ServiceConfig> fixtureServices() {
    auto cfg = std::make_shared<ServiceConfig>();
    cfg->settings = loadSettings(TV_SETTINGS_FILE);
    cfg->settings.siteAddress = resolveSite(cfg->settings.makerSite, TV_CONTENT_DIR "/..");
    cfg->scriptedVideo = true;
    return cfg;
}

/// Stands still on every frame, as the game's own clips do once their code stops them.
class StopEverywhere : public rt::Clip {
  protected:
    void construct() override {
        for (int f = 1; f <= totalFrames(); ++f)
            setFrameAction(f, [this] { stop(); });
    }
};

struct GameFixture {
    rt::Library lib;
    rt::ClipFactory factory;
    HeadlessHost host;
    std::unique_ptr<rt::Stage> stage;
    Ads* ads = nullptr;

    explicit GameFixture(const std::string& arch = "x86_64",
                         std::shared_ptr<const ServiceConfig> services = fixtureServices()) {
        host.architecture = arch;
        json classes = fixtureLibrary();
        addServiceParts(classes["classes"]);
        rt::loadContentText(lib, classes.dump(), "fixture.json");
        rt::checkLibrary(lib);
        registerClasses(factory, std::move(services));
        for (const char* cls :
             {"FxCloseup", "FxBox", "FxTwoFrames", "FxProxy", "FxExamine", "FxStackItem"})
            factory.add<StopEverywhere>(cls);
        stage = std::make_unique<rt::Stage>(lib, factory, host);
        ads = dynamic_cast<Ads*>(stage->setRoot("Ads"));
    }
    void wait(double ms) {
        while (ms > 1e-9) {
            double step = std::min(ms, std::max(stage->msToNextFrame(), 1e-3));
            stage->advance(step);
            ms -= step;
        }
    }
    /// Press and release at the centre of a clip, as a player's tap.
    void tap(rt::Clip* c) {
        ASSERT_TRUE(c);
        rt::Point p = c->boundsOnStage().centre();
        stage->pointerDown(p);
        stage->pointerUp(p);
        stage->flushInput();
    }
    /// From launch to room "main": splash, title, instructions.
    void playToMain() {
        wait(5000 + 274 * 1000.0 / 30 + 100);
        ASSERT_EQ(ads->currentLabel(), "playpage");
        tap(ads->c("play_btn"));
        ASSERT_EQ(ads->currentLabel(), "instrcutionpage");
        tap(ads->c("next_btns"));
        ASSERT_EQ(ads->currentLabel(), "main");
    }
    std::string label() const { return ads->currentLabel(); }
    bool shown(const char* name) const {
        rt::Clip* c = ads->c(name);
        return c && c->shownOnStage();
    }
};

} // namespace game::test
