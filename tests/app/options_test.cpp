// The command line of tollivar: modes, values, defaults and the faults that stop the start.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the program's start: the second and third arguments come back as contentDir and
// rootClass when the list leaves them out. The list holds options only, with no program name in
// front.
Options parse(std::vector<std::string> args) {
    return parseOptions(args, "/src/content", "Ads");
}

// Turns the outcome of a parse into a string, so the fault table can compare text. Only
// OptionError is caught; another exception type escapes to gtest and fails the test. Arguments
// that parse give an empty string, in which none of the expected texts can be found.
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

    // Takes values in both spellings, as the next argument and joined with '='. With no
    // --no-render in the list, render stays true.
    Options h = parse({"--headless", "--script", "a.play", "--shots", "out", "--content=c",
                       "--root", "Demo", "--verbose"});
    EXPECT_EQ(h.mode, Options::Mode::Headless);
    EXPECT_EQ(h.script, "a.play");
    EXPECT_EQ(h.shotsDir, "out");
    EXPECT_TRUE(h.render);
    EXPECT_TRUE(h.verbose);
    EXPECT_EQ(h.contentDir, "c");
    EXPECT_EQ(h.rootClass, "Demo");

    // --script comes before --headless here, so whether the two belong together can be judged only
    // after the whole list is read.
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

    // The two SVG modes take their pair of values in opposite orders: export has the class first,
    // import the file first. Both must land in the same two fields, svgTarget for the class and
    // svgPath for the file.
    Options ex = parse({"--export-svg", "Room1:a2", "room.svg", "--content", "c"});
    EXPECT_EQ(ex.mode, Options::Mode::ExportSvg);
    EXPECT_EQ(ex.svgTarget, "Room1:a2");
    EXPECT_EQ(ex.svgPath, "room.svg");
    EXPECT_EQ(ex.contentDir, "c");
    Options im = parse({"--import-svg", "room.svg", "Room1"});
    EXPECT_EQ(im.mode, Options::Mode::ImportSvg);
    EXPECT_EQ(im.svgTarget, "Room1");
    EXPECT_EQ(im.svgPath, "room.svg");
    // The export of all reuses svgPath for its single value.
    Options all = parse({"--export-svg-all", "/tmp/svg"});
    EXPECT_EQ(all.mode, Options::Mode::ExportSvgAll);
    EXPECT_EQ(all.svgPath, "/tmp/svg");
    Options d = parse({"--desktop-icons", "/tmp/hicolor"});
    EXPECT_EQ(d.mode, Options::Mode::DesktopIcons);
    EXPECT_EQ(d.desktopIconsDir, "/tmp/hicolor");
}

// Each row is a list that must be refused, with the words its message must hold. The rows cover
// unknown, missing, repeated and clashing options. "--help" before "--bogus" still fails, so help
// doesn't end the parse early.
TEST(Options, FaultsNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        // A part of the message is enough, which lets one short text such as "run on their own"
        // serve several clashes.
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
        {{"--export-svg", "Room1"}, "--export-svg needs CLASS[:FRAME] FILE.svg"},
        {{"--import-svg", "room.svg"}, "--import-svg needs FILE.svg CLASS[:FRAME]"},
        {{"--export-svg=Room1", "a.svg"}, "--export-svg needs CLASS[:FRAME] FILE.svg"},
        {{"--export-svg", "A", "a.svg", "--import-svg", "a.svg", "A"}, "run on their own"},
        {{"--export-svg-all", "d", "--gallery", "g"}, "run on their own"},
        {{"--import-svg", "a.svg", "A", "--shots", "d"},
         "--shots, --no-render and --arch belong to"},
        {{"--desktop-icons", "d", "--icons", "i"}, "--desktop-icons runs on its own"},
        {{"--desktop-icons", "d", "--headless", "--script", "a"},
         "--desktop-icons runs on its own"},
        {{"--version=1"}, "--version takes no value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        // A list that parses by mistake fails here too, as its empty result gives npos. The
        // streamed call parses again to print the message that did come.
        EXPECT_NE(fault(c.args).find(c.says), std::string::npos) << fault(c.args);
    }
}

TEST(Options, HelpWinsOverOtherValidOptions) {
    EXPECT_EQ(parse({"--content", "x", "--help"}).mode, Options::Mode::Help);
    EXPECT_EQ(parse({"-h"}).mode, Options::Mode::Help);
    EXPECT_EQ(parse({"--version", "--content", "x"}).mode, Options::Mode::Version);
    // Help beats version even when it comes second, so the last option given doesn't simply win.
    EXPECT_EQ(parse({"--version", "--help"}).mode, Options::Mode::Help);
    EXPECT_NE(usageText().find("--headless --script FILE"), std::string::npos);
}
