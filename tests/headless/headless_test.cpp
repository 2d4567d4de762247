// The headless platform: the host's records and fake network, the script commands and
// expectations it adds, script files and the gallery writer.
#include "platform/headless/headless_commands.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/headless_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace rt;
namespace fs = std::filesystem;

namespace {

// Room lists its gallery frames as 2, 1, against their numeric order, and paints them in different
// colours, so the gallery test can tell both the order and the frames apart. Prop lists none and
// must yield no file.
const char* kContent = R"({ "classes": {
  "Room": { "frames": 2, "gallery": [2, 1], "layers": [
    { "name": "bg", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 960, 640], "fill": "#204060" } ] },
                              { "frame": 2, "shapes": [ { "rect": [0, 0, 960, 640], "fill": "#602040" } ] } ] } ] },
  "Prop": { "layers": [
    { "name": "art", "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 10, 10], "fill": "#fff" } ] } ] } ] }
} })";

// Gives each test a stopped stage on a headless host, a record of the events that reached the
// stage, and an empty folder. The stage is declared after the library, factory and host it is
// built on, so it is destroyed before them.
struct Headless : ::testing::Test {
    Library lib;
    ClipFactory factory;
    HeadlessHost host;
    std::unique_ptr<Stage> stage;
    std::vector<std::string> events;
    fs::path tmp;

    void SetUp() override {
        loadContentText(lib, kContent, "test.json");
        stage = std::make_unique<Stage>(lib, factory, host);
        // Room has two frames; stopping it keeps the playhead on frame 1 while scripts wait.
        stage->setRoot("Room")->stop();
        // Each handler captures its own copy of the name as a string, since the loop variable is
        // gone by the time an event arrives.
        for (auto [type, name] : {std::pair{EventType::NetworkChange, "net"},
                                  {EventType::Activate, "activate"},
                                  {EventType::Deactivate, "deactivate"},
                                  {EventType::Invoke, "invoke"}})
            stage->on(type, "t", [this, n = std::string(name)](Event&) { events.push_back(n); });
        // Keys get a separate handler because their record includes the key code, as in "key "
        // followed by the number.
        stage->on(EventType::KeyDown, "t",
                  [this](Event& e) { events.push_back("key " + std::to_string(e.keyCode)); });
        // The test's name is part of the path, so two different tests never share a folder.
        tmp = fs::temp_directory_path() /
              ("tollivar_headless_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left; mkfifo, for one, fails if its path
        // already exists.
        fs::remove_all(tmp);
        fs::create_directories(tmp);
    }
    void TearDown() override { fs::remove_all(tmp); }

    script::Command cmd(const std::string& verb, std::vector<std::string> args) {
        return {1, verb, std::move(args)};
    }
    /// A FIFO nobody writes to: opening it to read would wait for ever.
    std::string fifo(const std::string& name) {
        std::string p = (tmp / name).string();
        EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
        return p;
    }
    std::string writeScript(const std::string& name, const std::string& text) {
        std::string p = (tmp / name).string();
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // the file closed before the path is returned.
        std::ofstream(p) << text;
        return p;
    }
};

} // namespace

TEST_F(Headless, HostRecordsWhatTheRuntimeAsks) {
    host.setKeepAwake(true);
    host.stopAllSounds();
    // Called twice to show that the host counts the calls and doesn't merely note that one
    // happened.
    host.stopAllSounds();
    host.playSound("click");
    host.showSystemPointer(false);
    host.openUrl("https://a.example/1");
    host.openUrl("https://a.example/2");
    host.debug("one");
    host.quit();
    EXPECT_TRUE(host.keepAwake());
    EXPECT_EQ(host.stopAllSoundsCalls(), 2);
    EXPECT_EQ(host.sounds(), std::vector<std::string>{"click"});
    EXPECT_FALSE(host.pointerShown());
    EXPECT_EQ(host.openedUrls().back(), "https://a.example/2");
    EXPECT_EQ(host.debugLines(), std::vector<std::string>{"one"});
    EXPECT_TRUE(host.quitRequested());
    EXPECT_EQ(host.cpuArchitecture(), "x86_64");
    // The reported architecture is a plain field that a test may set at any time; the next call
    // returns the new value.
    host.architecture = "ARM";
    EXPECT_EQ(host.cpuArchitecture(), "ARM");
}

TEST_F(Headless, NetCommandSwitchesTheInterfaceAndSignalsOnlyAChange) {
    HeadlessCommands c(*stage, host);
    // Asks the host afresh on each call, so every check sees the state after the latest command.
    // at(0) throws if the list is empty.
    auto active = [&] { return host.networkInterfaces()->at(0).active; };
    EXPECT_TRUE(active());
    // true means that the verb was recognised, not that anything changed.
    EXPECT_TRUE(c.run(cmd("net", {"on"})));
    EXPECT_TRUE(events.empty()) << "already on: no change to report";
    EXPECT_TRUE(c.run(cmd("net", {"off"})));
    EXPECT_FALSE(active());
    EXPECT_EQ(host.networkInterfaces()->at(0).name, "wlan0");
    EXPECT_TRUE(c.run(cmd("net", {"on"})));
    EXPECT_TRUE(active());
    // Three commands were run but only two changed the state: off, then on again. The first "on"
    // left no event.
    EXPECT_EQ(events, (std::vector<std::string>{"net", "net"}));
    EXPECT_EQ(stage->now(), 0) << "commands take no virtual time";
}

TEST_F(Headless, AppAndKeyCommandsSendLifecycleEventsAtOnce) {
    HeadlessCommands c(*stage, host);
    EXPECT_TRUE(c.run(cmd("app", {"deactivate"})));
    EXPECT_TRUE(c.run(cmd("app", {"activate"})));
    EXPECT_TRUE(c.run(cmd("key", {"back"})));
    EXPECT_EQ(events, (std::vector<std::string>{"deactivate", "activate",
                                                "key " + std::to_string(kKeyBack)}));
    // A verb that isn't known returns false, which leaves it to another provider, while a known
    // verb with wrong arguments throws. The cases below cover a missing, an unknown and a surplus
    // argument.
    EXPECT_FALSE(c.run(cmd("video", {"fill"})));
    for (auto bad : {cmd("net", {}), cmd("net", {"up"}), cmd("app", {"quit"}), cmd("key", {"home"}),
                     cmd("key", {"back", "twice"})})
        EXPECT_THROW(c.run(bad), std::invalid_argument) << bad.verb;
}

TEST_F(Headless, BrowserCommandTakesTheBrowserAwayUntilItIsBack) {
    HeadlessCommands c(*stage, host);
    const std::vector<std::string> verbs = c.verbs();
    // The verb must also be listed in verbs(), besides being handled by run().
    EXPECT_NE(std::find(verbs.begin(), verbs.end(), "browser"), verbs.end());
    EXPECT_TRUE(c.run(cmd("browser", {"off"})));
    // The call reports the refusal through its result and leaves no trace in openedUrls().
    EXPECT_FALSE(host.openUrl("https://a.example/1"));
    EXPECT_TRUE(host.openedUrls().empty()) << "an address no browser took is not opened";
    EXPECT_TRUE(c.run(cmd("browser", {"on"})));
    EXPECT_TRUE(host.openUrl("https://a.example/2"));
    EXPECT_EQ(host.openedUrls(), std::vector<std::string>{"https://a.example/2"});
    EXPECT_TRUE(events.empty()) << "nothing is sent: the next address finds out";
    for (auto bad : {cmd("browser", {}), cmd("browser", {"none"}), cmd("browser", {"on", "off"})})
        EXPECT_THROW(c.run(bad), std::invalid_argument);
}

TEST_F(Headless, OpenedAndLogExpectationsReadTheHostsRecords) {
    HeadlessExpectations e(host);
    // No value means that the expectation belongs to someone else. A value with holds false means
    // that it was understood and failed.
    EXPECT_EQ(e.check({"label", "x"}), std::nullopt);
    auto opened = e.check({"opened", "/privacy"});
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->holds);
    // found is the text that tells a script's author what was there instead.
    EXPECT_EQ(opened->found, "no address opened");
    host.openUrl("https://example.com/privacy");
    host.openUrl("https://example.com/store");
    EXPECT_FALSE(e.check({"opened", "/privacy"})->holds) << "only the last address counts";
    // The argument may be any part of the address; the next line shows that one extra leading
    // character is enough to fail.
    EXPECT_TRUE(e.check({"opened", "com/store"})->holds);
    EXPECT_FALSE(e.check({"opened", "xhttps://example.com/store"})->holds);

    EXPECT_FALSE(e.check({"log", "net"})->holds);
    host.debug("network: wlan0 up");
    host.debug("ready");
    // Unlike "opened", which looks at the latest record only, "log" searches all the lines: this
    // match is in the first of two.
    EXPECT_TRUE(e.check({"log", "wlan0 up"})->holds);
    auto missing = e.check({"log", "wlan1"});
    EXPECT_FALSE(missing->holds);
    // The failure text gives the number of lines searched and quotes the last, here 2 and "ready".
    EXPECT_EQ(missing->found, "2 debug lines without it; the last: ready");
    EXPECT_THROW(e.check({"log"}), std::invalid_argument);
}

TEST_F(Headless, ScriptFilesRunWithTheHeadlessVerbsAndWriteShots) {
    std::string file = writeScript("ok.play", "net off\napp deactivate\nkey back\n"
                                              "expect log \"hello\"\nshot first\n");
    // Recorded before the run, because the script only reads the log and has no step that writes
    // to it.
    host.debug("hello world");
    // Neither of the two folder levels exists yet, so the run has to create both to write the
    // shot.
    std::string shots = (tmp / "shots" / "deep").string();
    ::testing::internal::CaptureStdout();
    int rc = runScriptFile(*stage, host, file, shots, true);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0) << out;
    // The report shows the parsed arguments, so the quotes around hello are gone.
    EXPECT_EQ(out, "ok " + file + ":4 expect log hello\n");
    EXPECT_GT(fs::file_size(fs::path(shots) / "first.png"), 100u);

    // Without drawing, `shot` writes nothing.
    fs::remove_all(tmp / "shots");
    ::testing::internal::CaptureStdout();
    // The script runs again on the same stage and host, now with drawing off, and its shot step
    // still counts as a success.
    EXPECT_EQ(runScriptFile(*stage, host, file, shots, false), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fs::exists(tmp / "shots"));
}

TEST_F(Headless, UnreadableAndMalformedScriptFilesAreScriptErrors) {
    // A script path and a piece of the message it must produce. The entries are evaluated from top
    // to bottom, which the rows rely on: fifo.play and big.play are created before the scripts
    // that include them. The inc-dir row makes its folder first through the comma operator.
    struct Case {
        std::string file;
        std::string says;
    } cases[] = {
        {(tmp / "absent.play").string(), "absent.play: cannot read the play script: no such file"},
        {tmp.string(), ": cannot read the play script: is a folder, not a file"},
        {"/dev/zero", "/dev/zero: cannot read the play script: is not a regular file"},
        {fifo("fifo.play"), "fifo.play: cannot read the play script: is not a regular file"},
        {writeScript("big.play", std::string(rt::script::kMaxScriptBytes + 1, '#')),
         "big.play: cannot read the play script: holds 1048577 bytes, more than the 1048576"},
        {writeScript("inc-fifo.play", "wait 1\ninclude fifo.play\n"),
         "inc-fifo.play:2: include fifo.play: " + (tmp / "fifo.play").string() +
             " is not a regular file"},
        {(fs::create_directories(tmp / "sub"), writeScript("inc-dir.play", "include sub\n")),
         "inc-dir.play:1: include sub: " + (tmp / "sub").string() + " is a folder, not a file"},
        {writeScript("inc-zero.play", "include /dev/zero\n"),
         "inc-zero.play:1: include /dev/zero: /dev/zero is not a regular file"},
        {writeScript("inc-big.play", "include big.play\n"), "inc-big.play:1: include big.play: "},
        {writeScript("esc.play", "wait 1\n\x1b]0;title\x07\n"),
         "esc.play:2: a control byte \\x1b at column 1"},
        {writeScript("bad.play", "wait 1\nvideo fill\n"), "bad.play:2: unknown command 'video'"},
        {writeScript("arg.play", "net sideways\n"), "arg.play:1: expected 'net on|off'"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStdout();
        int rc = runScriptFile(*stage, host, c.file, "", false);
        std::string out = ::testing::internal::GetCapturedStdout();
        // Exit code 2 marks a script that can't be read or understood, as against 1 for an
        // expectation that fails.
        EXPECT_EQ(rc, 2) << c.file;
        // Only a piece is searched for, because most messages start with the temporary folder's
        // path.
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

TEST_F(Headless, ExtraProvidersJoinTheHeadlessOnes) {
    // A provider with one verb. It returns false for others, so commands such as "net" can still
    // reach the headless provider.
    struct Video : script::Commands {
        int fills = 0;
        std::vector<std::string> verbs() const override { return {"video"}; }
        bool run(const script::Command& c) override {
            if (c.verb != "video") return false;
            ++fills;
            return true;
        }
    } video;
    // The headless verb stands between two of the added one, to show that both providers serve the
    // same script.
    std::string file = writeScript("v.play", "video fill\nnet off\nvideo fill\n");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(runScriptFile(*stage, host, file, "", false, {}, {&video}), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(video.fills, 2);
    EXPECT_FALSE(host.networkActive());
}

TEST_F(Headless, GalleryWritesEachListedFrameOfEachClass) {
    // The folder doesn't exist yet; writeGallery has to create it.
    fs::path dir = tmp / "gallery";
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(writeGallery(lib, dir.string()), 0);
    std::string out = ::testing::internal::GetCapturedStdout();
    // The files are reported in the order of the class's gallery list, frame 2 before frame 1, and
    // Prop doesn't appear.
    EXPECT_EQ(out, (dir / "Room-2.png").string() + "\n" + (dir / "Room-1.png").string() + "\n");
    std::vector<std::string> files;
    for (auto& e : fs::directory_iterator(dir))
        files.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Room-1.png", "Room-2.png"}));
    // The two frames differ in colour, so their files do.
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(bytes(dir / "Room-1.png").substr(1, 3), "PNG");
    EXPECT_NE(bytes(dir / "Room-1.png"), bytes(dir / "Room-2.png"));
}

TEST_F(Headless, LaunchSendsInvokeThenActivate) {
    launchHeadless(*stage);
    EXPECT_EQ(events, (std::vector<std::string>{"invoke", "activate"}));
}
