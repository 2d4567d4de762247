// Where the game looks for its clip library when no --content names one: the environment, the
// installed library beside the binary, and the source tree only from the build tree.
#include "app/content_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// A scratch tree: build/ (the build tree), src/content, and an installed prefix
/// usr/bin + usr/share/tollivar/content, removed at the end.
struct Trees : ::testing::Test {
    fs::path root =
        fs::temp_directory_path() / ("tollivar-content-dir-" + std::to_string(getpid()));
    fs::path build = root / "build", source = root / "src" / "content";
    fs::path bin = root / "usr" / "bin",
             installed = root / "usr" / "share" / "tollivar" / "content";
    fs::path elsewhere = root / "copy";

    void SetUp() override {
        for (const fs::path& p : {build, source, bin, elsewhere})
            fs::create_directories(p);
    }
    void TearDown() override { fs::remove_all(root); }
    ContentPlaces at(const fs::path& binaryDir, std::string env = "") const {
        return {env, binaryDir, build, source};
    }
};

} // namespace

TEST_F(Trees, EachPlaceInItsOrder) {
    fs::create_directories(installed);
    struct Case {
        const char* what;
        ContentPlaces places;
        std::string want;
    } cases[] = {
        {"the environment wins", at(bin, "/mine"), "/mine"},
        {"installed beside the binary", at(bin), installed.string()},
        {"the build tree reads the source tree", at(build), source.string()},
        {"the build tree named another way", at(build / "." / ".." / "build"), source.string()},
        {"a copy elsewhere finds nothing", at(elsewhere), ""},
        {"no binary known", at(""), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(defaultContentDir(c.places), c.want);
    }
}

TEST_F(Trees, AnInstalledBinaryNeverFallsBackToTheSourceTree) {
    // No share/tollivar/content beside usr/bin: the source tree is still there, and unused.
    EXPECT_EQ(defaultContentDir(at(bin)), "");
    // A plain file where the folder belongs is not a library either.
    fs::create_directories(installed.parent_path());
    std::FILE* f = std::fopen(installed.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(defaultContentDir(at(bin)), "");
}

TEST(ContentDir, InstalledPlaceIsRelativeToTheBinary) {
    EXPECT_EQ(installedContent("/opt/game/bin"), fs::path("/opt/game/share/tollivar/content"));
    EXPECT_EQ(installedContent("/usr/bin/"), fs::path("/usr/share/tollivar/content"));
}
