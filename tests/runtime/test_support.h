// Shared fixture for runtime tests: a stage over a library built from a JSON string, with a
// host that records what the runtime asks of it.
#pragma once

#include "runtime/stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rt::test {

class RecordingHost : public Host {
  public:
    std::string arch = "x86_64";
    std::vector<std::string> sounds, urls, lines;
    bool pointerShown = true;
    int stops = 0;

    std::string cpuArchitecture() override { return arch; }
    void setKeepAwake(bool) override {}
    void stopAllSounds() override { ++stops; }
    void playSound(const std::string& n) override { sounds.push_back(n); }
    void showSystemPointer(bool s) override { pointerShown = s; }
    void setCursor(Cursor) override {}
    std::optional<std::vector<NetInterface>> networkInterfaces() override {
        return std::vector<NetInterface>{{"wlan0", true}};
    }
    bool openUrl(const std::string& u) override {
        urls.push_back(u);
        return true;
    }
    void quit() override {}
    void debug(const std::string& l) override { lines.push_back(l); }
};

/// A stage whose library comes from one JSON text. Register behaviour classes on `factory`
/// before calling start().
struct StageFixture {
    Library lib;
    ClipFactory factory;
    RecordingHost host;
    std::unique_ptr<Stage> stage;

    explicit StageFixture(const std::string& json) {
        loadContentText(lib, json, "test.json");
        checkLibrary(lib);
    }
    Clip* start(const std::string& rootClass) {
        stage = std::make_unique<Stage>(lib, factory, host);
        return stage->setRoot(rootClass);
    }
    /// Advance in steps that never cross a frame boundary, as scripts do.
    void wait(double ms) {
        while (ms > 1e-9) {
            double step = std::min(ms, std::max(stage->msToNextFrame(), 1e-3));
            stage->advance(step);
            ms -= step;
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            stage->advance(stage->msToNextFrame());
    }
    void tap(Point p) {
        stage->pointerDown(p);
        stage->pointerUp(p);
        stage->flushInput();
    }
};

} // namespace rt::test
