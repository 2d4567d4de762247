// The command line of tollivar: modes, values, defaults and the faults that stop the start.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Options parse(std::vector<std::string> args) {
    return parseOptions(args, "/src/content", "Ads");
}

std::string fault(std::vector<std::string> args) {
    try {
        parse(args);
    } catch (const OptionError& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(Options, ModesAndValues) {
    Options w = parse({});
    EXPECT_EQ(w.mode, Options::Mode::Window);
    EXPECT_EQ(w.contentDir, "/src/content");
    EXPECT_EQ(w.rootClass, "Ads");

    Options h = parse({"--headless", "--script", "a.play", "--shots", "out", "--content=c",
                       "--root", "Demo", "--verbose"});
    EXPECT_EQ(h.mode, Options::Mode::Headless);
    EXPECT_EQ(h.script, "a.play");
    EXPECT_EQ(h.shotsDir, "out");
    EXPECT_TRUE(h.render);
    EXPECT_TRUE(h.verbose);
    EXPECT_EQ(h.contentDir, "c");
    EXPECT_EQ(h.rootClass, "Demo");

    Options n = parse({"--script", "a.play", "--no-render", "--headless"});
    EXPECT_EQ(n.mode, Options::Mode::Headless);
    EXPECT_FALSE(n.render);

    Options g = parse({"--gallery", "/tmp/g", "--settings", "s.json"});
    EXPECT_EQ(g.mode, Options::Mode::Gallery);
    EXPECT_EQ(g.galleryDir, "/tmp/g");
    EXPECT_EQ(g.settingsFile, "s.json");

    Options arm = parse({"--headless", "--script", "a.play", "--arch", "ARM"});
    EXPECT_EQ(arm.arch, "ARM");
    EXPECT_EQ(h.arch, "") << "the headless host's own default";

    Options s = parse({"--sounds", "/tmp/wav", "--content", "c"});
    EXPECT_EQ(s.mode, Options::Mode::Sounds);
    EXPECT_EQ(s.soundsDir, "/tmp/wav");

    Options d = parse({"--desktop-icons", "/tmp/hicolor"});
    EXPECT_EQ(d.mode, Options::Mode::DesktopIcons);
    EXPECT_EQ(d.desktopIconsDir, "/tmp/hicolor");
}

TEST(Options, FaultsNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
        {{"play.play"}, "unexpected argument 'play.play'"},
        {{"--script"}, "--script needs a value"},
        {{"--content="}, "--content needs a value"},
        {{"--headless"}, "--headless needs --script FILE"},
        {{"--script", "a.play"}, "--script needs --headless"},
        {{"--shots", "d"}, "--shots and --no-render belong to --headless"},
        {{"--no-render"}, "--shots and --no-render belong to --headless"},
        {{"--gallery", "g", "--headless", "--script", "a"}, "--gallery runs on its own"},
        {{"--root", "A", "--root", "B"}, "--root is given twice"},
        {{"--headless=yes", "--script", "a"}, "--headless takes no value"},
        {{"--arch", "ARM"}, "--arch belongs to --headless --script FILE"},
        {{"--sounds", "d", "--headless", "--script", "a"}, "--sounds runs on its own"},
        {{"--sounds", "d", "--gallery", "g"}, "--gallery and --sounds run one at a time"},
        {{"--icons", "d", "--headless", "--script", "a"}, "--icons runs on its own"},
        {{"--icons", "d", "--sounds", "s"}, "--icons runs on its own"},
        {{"--desktop-icons", "d", "--icons", "i"}, "--desktop-icons runs on its own"},
        {{"--desktop-icons", "d", "--headless", "--script", "a"}, "--desktop-icons runs on its own"},
        {{"--version=1"}, "--version takes no value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_NE(fault(c.args).find(c.says), std::string::npos) << fault(c.args);
    }
}

TEST(Options, HelpWinsOverOtherValidOptions) {
    EXPECT_EQ(parse({"--content", "x", "--help"}).mode, Options::Mode::Help);
    EXPECT_EQ(parse({"-h"}).mode, Options::Mode::Help);
    EXPECT_EQ(parse({"--version", "--content", "x"}).mode, Options::Mode::Version);
    EXPECT_EQ(parse({"--version", "--help"}).mode, Options::Mode::Help);
    EXPECT_NE(usageText().find("--headless --script FILE"), std::string::npos);
}
