// The desktop's openUrl against a stand-in for xdg-open on PATH: the browser's answer reaches
// the game as xdg-open gives it (a failure within the verdict time is "no browser"), and a
// system without xdg-open at all has no browser either.
#include "platform/desktop/desktop_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

/// PATH holds only a folder with an xdg-open that runs `body` (none when empty), for the
/// fixture's life.
class FakeOpener {
  public:
    explicit FakeOpener(const std::string& body) {
        dir_ = fs::temp_directory_path() /
               ("tv-opener-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir_);
        if (!body.empty()) {
            const fs::path script = dir_ / "xdg-open";
            std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
            fs::permissions(script, fs::perms::owner_all);
        }
        const char* old = std::getenv("PATH");
        oldPath_ = old ? old : "";
        // With a script, /bin and /usr/bin for its own sh and sleep (neither has an xdg-open
        // of its own that the folder would not shadow).
        const std::string path = body.empty() ? dir_.string() : dir_.string() + ":/bin:/usr/bin";
        setenv("PATH", path.c_str(), 1);
    }
    ~FakeOpener() {
        setenv("PATH", oldPath_.c_str(), 1);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

  private:
    fs::path dir_;
    std::string oldPath_;
};

TEST(DesktopOpenUrl, TheOpenersAnswerIsWhetherABrowserTookTheAddress) {
    struct Case {
        const char* what;
        std::string body;
        bool opened;
    } cases[] = {
        {"a browser took it", "exit 0", true},
        {"no tool for the address", "exit 3", false},
        {"the tool failed", "exit 4", false},
        {"still running past the verdict: taken", "sleep 1; exit 3", true},
        {"no xdg-open at all", "", false},
    };
    for (const Case& c : cases) {
        FakeOpener opener(c.body);
        DesktopHost host;
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(host.openUrl("https://maker.example/videos/Tollivar.html#maze"), c.opened)
            << c.what;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - t0)
                            .count();
        // Never holds the game longer than the verdict time (and some slack for the spawn).
        EXPECT_LT(ms, DesktopHost::kOpenerVerdictMs + 200) << c.what;
    }
}

} // namespace
