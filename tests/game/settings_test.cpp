// The release settings: the shipped file, every malformed value named by its key, the maker's
// site as a folder of the game, and the one checked path to the browser.
#include "game/services/address.h"
#include "game/services/open_page.h"
#include "game/services/settings.h"
#include "platform/headless/headless_host.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace game;
using nlohmann::json;

namespace {

// Reads the file again on each call, so a test may edit the object it gets without touching what
// another case sees. A file that can't be opened or parsed makes json::parse throw, and the test
// fails there.
json shipped() {
    std::ifstream in(TV_SETTINGS_FILE);
    return json::parse(in);
}

/// The message parseSettings gives for the text, or "" when it is accepted.
std::string faultOf(const std::string& text) {
    // Only SettingsError counts as a fault with a message. An exception of another type passes
    // through and fails the calling test, so a library error that escapes the parser is not
    // mistaken for a proper report.
    try {
        // The text is handed over directly, so "s.json" names no file on disk; it is the prefix
        // the expected messages below begin with.
        parseSettings(text, "s.json");
    } catch (const SettingsError& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(Settings, TheShippedFileHoldsValuesOfTheRightForm) {
    Settings s = loadSettings(TV_SETTINGS_FILE);
    EXPECT_EQ(s.makerSite, "site");
    // Loading by itself leaves siteAddress as the plain folder name. It becomes a file address
    // only through resolveSite, which takes the folder the game lies in.
    EXPECT_EQ(s.siteAddress, "site");
    EXPECT_EQ(s.storeIdPrefix.back(), '.');
    // The shipped file uses one zone for both entries, so giving either a value of its own there
    // also means changing this line.
    EXPECT_EQ(s.videoZone, s.videoZoneSecondary);
    EXPECT_EQ(s.localVideo.retryDelayMs, 30000);
    EXPECT_TRUE(isWebAddress(s.ratingPage));
}

// Each case makes one change to an otherwise valid document, so the reported fault can only come
// from that change. A new setting needs its own rows here: one for the missing key if it is
// required, and one for each form that must be refused.
TEST(Settings, EveryMissingOrMalformedValueIsNamedByItsKey) {
    struct Case {
        const char* key;     ///< JSON pointer to change
        json value;          ///< nullptr: remove the key
        const char* message; ///< what the one line must hold after "s.json: "
    } cases[] = {
        {"/makerSite", nullptr, "makerSite: missing"},
        {"/makerSite", "../elsewhere", "makerSite: must be"},
        {"/makerSite", "javascript:alert(1)", "makerSite: must be"},
        {"/makerSite", "https://maker.example/?q=1", "makerSite: must have no query"},
        {"/store", "https://play.google.com/store",
         "store: must be an http(s) address with no path"},
        {"/store", "play.google.com", "store: must be"},
        {"/storeIdPrefix", "com.tollivargames",
         "storeIdPrefix: must be dot-separated names ending in"},
        {"/storeIdPrefix", ".", "storeIdPrefix: "},
        {"/titles", json::array({"a", "b", "c"}), "titles: must list the four"},
        {"/titles/2", "1abc", "titles[2]: must be a store name"},
        {"/titles/0", 7, "titles[0]: must be a store name"},
        {"/video", "app", "video: must be an object"},
        {"/video/appId", "app7C3E91D04B2A6F85E0",
         "video.appId: must be \"app\" followed by 18 lowercase hexadecimal digits"},
        {"/video/appId", "app7c3e91d04b2a6f85e", "video.appId: must be \"app\""},
        {"/video/zone", "zz4e1b7a90c2d35f6e81", "video.zone: must be \"vz\""},
        {"/video/zoneSecondary", nullptr, "video.zoneSecondary: missing"},
        {"/video/app", "x", "video.app: unknown key"},
        {"/localVideo/fillDelayMs", 3000.0,
         "localVideo.fillDelayMs: must be a whole number of milliseconds, found 3000.0"},
        {"/push/appId", "3F2B8C1E-6A4D-4E9B-9C07-5D1E8A2F64B3",
         "push.appId: must be a UUID in lowercase"},
        {"/push/appId", "3f2b8c1e6a4d4e9b9c075d1e8a2f64b3", "push.appId: "},
        {"/push/sender", 418293756014, "push.sender: must be a string"},
        {"/push/sender", "41829375601", "push.sender: must be a string of 12 decimal digits"},
        {"/rating/page", "ftp://files.example/rate", "rating.page: must be an http(s) address"},
        {"/rating/page", nullptr, "rating.page: missing"},
        {"/localVideo/fillDelayMs", -1, "localVideo.fillDelayMs: must lie in 0..600000"},
        {"/localVideo/fillDelayMs", 1.5, "localVideo.fillDelayMs: must be a whole number"},
        {"/localVideo/fills", "yes", "localVideo.fills: must be true or false"},
        {"/localVideo/retryDelayMs", 0, "localVideo.retryDelayMs: must lie in 1000.."},
        {"/localVideo/hintLengthMs", nullptr, "localVideo.hintLengthMs: missing"},
        {"/vidoe", json::object(), "vidoe: unknown key"},
        {"/store", "https://-play.example", "store: must be"},
        {"/store", "https://play-.example", "store: must be"},
        {"/store", "https://play..example", "store: must be"},
        {"/store", "https://play.example.", "store: must be"},
        {"/store", "https://play.example:", "store: must be"},
        {"/store", "https://play.example:123456", "store: must be"},
        {"/store", "https://play.example?x", "store: must be"},
        {"/storeIdPrefix", "com..maker.", "storeIdPrefix: must be"},
        {"/storeIdPrefix", "com.9maker.", "storeIdPrefix: must be"},
        {"/titles/1", "Ab-c", "titles[1]: must be a store name"},
        {"/titles/3", "", "titles[3]: must be a store name"},
        {"/video/zone", "vz4e1b7a90c2d35f6e8", "video.zone: must be \"vz\""},
        {"/video/zone", "vz4e1b7a90c2d35f6e81a", "video.zone: must be \"vz\""},
        {"/push/appId", "3f2b8c1e-6a4d-4e9b-9c07-5d1e8a2f64b", "push.appId: must be a UUID"},
        {"/push/appId", "3f2b8c1e-6a4d-4e9b-9c0775d1e8a2f64b3", "push.appId: must be a UUID"},
        {"/push/sender", "41829375601x", "push.sender: must be a string of 12"},
        {"/rating/page", "https://rate.example/\nx", "rating.page: must be an http(s) address"},
        {"/rating/page", "https://rate.example/a b", "rating.page: must be an http(s) address"},
        {"/makerSite", json::array({"site"}), "makerSite: must be an http(s) address or a folder"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the faults from piling up; with two in one document the
        // message might name the wrong key.
        json doc = shipped();
        json::json_pointer p(c.key);
        // A null value stands for removal, so JSON null itself can't be tried through this table.
        // For "/video/zoneSecondary" the parent pointer is "/video" and back() is "zoneSecondary";
        // for a top-level key the parent is the whole document. The other branch also creates keys
        // that don't exist yet, which is how "/video/app" and "/vidoe" become unknown keys.
        if (c.value.is_null())
            doc[p.parent_pointer()].erase(p.back());
        else
            doc[p] = c.value;
        // Dumping keeps the number's type: 3000.0 is written with its fraction, so the parser
        // meets a floating value and must refuse it although it is whole.
        std::string fault = faultOf(doc.dump());
        // rfind with position 0 can match only at the very start, so this is a prefix test. The
        // expected message is then searched for anywhere, which lets the table hold just the
        // opening words.
        EXPECT_EQ(fault.rfind("s.json: ", 0), 0u) << c.key << ": " << fault;
        EXPECT_NE(fault.find(c.message), std::string::npos) << c.key << ": " << fault;
        // Matters most for values that hold a line break themselves, such as the rating page with
        // "\nx": quoting it raw would split the message.
        EXPECT_EQ(fault.find('\n'), std::string::npos) << "one line";
    }
}

// The counterpart of the refusals above: these changes are made together, and parseSettings must
// take them all without throwing.
TEST(Settings, WhatIsAcceptedBesidesTheShippedValues) {
    json doc = shipped();
    doc["localVideo"].erase("retryDelayMs");
    doc["rating"]["page"] = "";
    doc["makerSite"] = "https://maker.example/games/";
    doc["store"] = "https://store.example:8443/";
    Settings s = parseSettings(doc.dump(), "s.json");
    // The key was erased above, so this 30000 is the default filled in by the parser and not the
    // shipped value, which happens to be equal.
    EXPECT_EQ(s.localVideo.retryDelayMs, 30000);
    EXPECT_EQ(s.ratingPage, "");
    // One trailing slash is dropped from both addresses, so that a path can be joined on with its
    // own slash. The maker's site may have a path, while the store may have only a host and a
    // port; 8443 passes here, where the six digits of 123456 are refused above.
    EXPECT_EQ(s.makerSite, "https://maker.example/games");
    EXPECT_EQ(s.store, "https://store.example:8443");
    // A web address comes back unchanged and the folder given with it plays no part.
    EXPECT_EQ(resolveSite(s.makerSite, "/anywhere"), "https://maker.example/games");
}

TEST(Settings, HostileValuesGiveOneShortLine) {
    // Long strings once overflowed the stack of a regular expression; a deeply nested value
    // was written whole into the message.
    const std::string big(40000, 'a');
    struct Case {
        const char* key;
        json value;
        const char* message;
    } cases[] = {
        {"/rating/page", "https://rate.example/" + big, "rating.page: a string of 40021 bytes"},
        {"/makerSite", "https://maker.example/" + big, "makerSite: a string of 40022 bytes"},
        {"/makerSite", big, "makerSite: a string of 40000 bytes, more than the 2048 allowed"},
        {"/titles/0", big, "titles[0]: a string of 40000 bytes"},
        {"/store", "https://" + big, "store: a string of 40008 bytes"},
        {"/push/sender", big, "push.sender: a string of 40000 bytes"},
        {"/makerSite", "\x1b[2J\x1b[31m", "makerSite: must be"},
    };
    for (const Case& c : cases) {
        json doc = shipped();
        doc[json::json_pointer(c.key)] = c.value;
        std::string fault = faultOf(doc.dump());
        EXPECT_NE(fault.find(c.message), std::string::npos) << c.key << ": " << fault;
        // The message must state the length of the value without quoting it whole, or it would run
        // to 40000 characters.
        EXPECT_LE(fault.size(), 400u) << c.key;
        // The cast matters where char is signed: a UTF-8 byte of 0x80 or more would be negative
        // and so count as below 0x20. The escape characters of the last case must not reach a
        // terminal through the message.
        for (char ch : fault)
            ASSERT_FALSE(static_cast<unsigned char>(ch) < 0x20) << c.key << ": " << fault;
    }

    // makerSite is removed first and then spliced in as raw text. Left in place, it would be given
    // twice, and that fault would hide the one being tested.
    json rest = shipped();
    rest.erase("makerSite");
    // The dump starts with "{", which substr(1) cuts off, so the new member goes in front of the
    // others: {"makerSite": VALUE,"localVideo":... and so on.
    auto withSite = [text = rest.dump()](const std::string& site) {
        return "{\"makerSite\": " + site + "," + text.substr(1);
    };
    // A control: the splicing yields an acceptable document, so the faults below come from the
    // nested values.
    EXPECT_EQ(faultOf(withSite("\"site\"")), "");
    // 60000 brackets and the other settings still fit within 65536 bytes, so the depth limit has
    // to stop this one. The path in the message is cut after seven indices rather than written to
    // the full depth.
    std::string nested = withSite(std::string(30000, '[') + std::string(30000, ']'));
    std::string fault = faultOf(nested);
    EXPECT_EQ(fault, "s.json: makerSite[0][0][0][0][0][0][0]: values nest deeper than 100 levels");
    // Now 200000 brackets pass the size limit, which must be reported before any nesting is looked
    // at. The exact total depends on the shipped file, so only its first digit, 2, is matched.
    fault = faultOf(withSite(std::string(100000, '[') + std::string(100000, ']')));
    EXPECT_EQ(fault.rfind("s.json: holds 2", 0), 0u) << fault;
    EXPECT_NE(fault.find("bytes, more than the 65536 allowed"), std::string::npos) << fault;
}

// The repeated member has to be written as text, because a json object holds a key once and would
// lose the duplicate before the parser saw it.
TEST(Settings, AKeyGivenTwiceIsRefused) {
    std::string text = shipped().dump();
    std::string twice = "{\"store\": \"https://elsewhere.example\"," + text.substr(1);
    EXPECT_EQ(faultOf(twice), "s.json: member \"store\" is given twice");
    std::string inner = text;
    // "video":{ is 9 characters long, so the new member lands just behind the brace. The search
    // relies on dump() writing no spaces. A repeat inside an object is reported with that object's
    // path in front.
    inner.replace(inner.find("\"video\":{") + 9, 0, "\"zone\":\"vz000000000000000000\",");
    EXPECT_EQ(faultOf(inner), "s.json: video: member \"zone\" is given twice");
}

TEST(Settings, OnlyAPlainFileOfBoundedSizeIsRead) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("tv-settings-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string fifo = (dir / "fifo.json").string();
    // Opening a fifo for reading blocks until a writer comes, and none ever does here. A loader
    // that opened the path before checking its kind would hang instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // One byte over the limit, the smallest size that must be refused. The unnamed stream closes
    // at the end of the statement, so the file is complete before it is loaded.
    std::ofstream((dir / "big.json").string()) << std::string(kMaxSettingsFileBytes + 1, ' ');
    struct Case {
        std::string path, message;
    } cases[] = {
        {dir.string(), dir.string() + ": is a folder, not a file"},
        {fifo, fifo + ": is not a regular file"},
        {"/dev/zero", "/dev/zero: is not a regular file"},
        {(dir / "big.json").string(),
         (dir / "big.json").string() + ": holds 65537 bytes, more than the 65536 allowed"},
    };
    for (const Case& c : cases) {
        try {
            loadSettings(c.path);
            ADD_FAILURE() << c.path;
        } catch (const SettingsError& e) {
            // The whole message is compared, not a part of it, so the path must appear exactly as
            // it was passed in.
            EXPECT_EQ(e.what(), c.message);
        }
    }
    fs::remove_all(dir);
}

TEST(Settings, SyntaxErrorsGiveTheLineAndColumn) {
    std::string fault = faultOf("{\n  \"makerSite\": \"site\",\n}");
    EXPECT_EQ(fault.rfind("s.json:3:1: syntax error", 0), 0u) << fault;
    EXPECT_EQ(faultOf("[1, 2]"), "s.json: the settings file must hold one JSON object");
    try {
        loadSettings("/nonexistent/settings.json");
        ADD_FAILURE();
    } catch (const SettingsError& e) {
        EXPECT_STREQ(e.what(), "/nonexistent/settings.json: no such settings file");
    }
}

TEST(Settings, AFolderSiteIsAFileAddressOnDesktopAndRelativeOnTheWeb) {
    EXPECT_EQ(resolveSite("site", "/opt/tollivar"), "file:///opt/tollivar/site");
    // The slash at the end of the folder is not doubled, and the space is written as %20, since an
    // address with a raw space is refused by openPage.
    EXPECT_EQ(resolveSite("site", "/opt/my games/tollivar/"),
              "file:///opt/my%20games/tollivar/site");
    // The ".." is resolved before the site is appended. Callers may pass the content folder
    // followed by "/..", while openPage refuses an own page whose path still climbs.
    EXPECT_EQ(resolveSite("pages/site", "/opt/x/content/.."), "file:///opt/x/pages/site");
    EXPECT_EQ(resolveSite("site", ""), "site");
}

// Two kinds of address pass: http(s) ones on whatever host, and pages beneath the site in the same
// form the site has. Hence "site/..." is refused when the site is a file address, and "/g/sitex"
// is not taken for a page of "/g/site". An own page may carry one plain fragment such as
// #tile-board-2, but not an empty one, one with a space or a second "#".
TEST(OpenPage, OnlyWebAddressesAndTheGamesOwnPagesReachTheBrowser) {
    struct Case {
        std::string url;
        std::string site;
        bool opens;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=com.a.b", "file:///g/site", true},
        {"http://maker.example/videos/Tollivar.html", "file:///g/site", true},
        {"file:///g/site/videos/Tollivar.html", "file:///g/site", true},
        {"file:///g/site/m/privacy-policy.html", "file:///g/site", true},
        {"site/videos/Tollivar.html", "site", true},
        {"file:///g/site/videos/Tollivar.html#attic-crate", "file:///g/site", true},
        {"site/videos/Tollivar.html#tile-board-2", "site", true},
        {"https://maker.example/videos/Tollivar.html#maze", "file:///g/site", true},
        {"file:///g/site/videos/Tollivar.html#", "file:///g/site", false},
        {"file:///g/site/videos/Tollivar.html#a b", "file:///g/site", false},
        {"file:///g/site/videos/T.html#x#y", "file:///g/site", false},
        {"file:///g/site/../secret.html#top", "file:///g/site", false},
        {"file:///g/site/../secret.html", "file:///g/site", false},
        {"file:///g/sitex/page.html", "file:///g/site", false},
        {"file:///etc/passwd", "file:///g/site", false},
        {"site/../../etc/passwd", "site", false},
        {"site/videos/Tollivar.html", "file:///g/site", false},
        {"file:///g/site/videos/Tollivar.html", "https://maker.example", false},
        {"javascript:alert(1)", "site", false},
        {"ftp://files.example/x", "site", false},
        {"https://bad host/x", "site", false},
        {"https://ok.example/a b", "site", false},
        {"https://ok.example/\"quoted\"", "site", false},
        {"", "site", false},
        {"https://", "site", false},
    };
    for (const Case& c : cases) {
        // A new host for each address, so that the counts of opened pages and debug lines belong
        // to that address alone.
        HeadlessHost host;
        EXPECT_EQ(openPage(host, c.url, c.site), c.opens) << c.url;
        EXPECT_EQ(host.openedUrls().size(), c.opens ? 1u : 0u) << c.url;
        if (!c.opens) {
            // A refusal leaves exactly one line in the log. ASSERT ends the test if there is none,
            // before element 0 is read.
            ASSERT_EQ(host.debugLines().size(), 1u) << c.url;
            EXPECT_NE(host.debugLines()[0].find("openUrl refused"), std::string::npos);
        }
    }
}

TEST(OpenPage, AnAddressNoBrowserTookIsToldApartFromARefusedOne) {
    HeadlessHost host;
    host.setBrowser(false);
    // The address is good and only the host fails, which openPage's yes or no could not tell from
    // a refusal.
    EXPECT_EQ(openPageAt(host, "https://maker.example/videos/Tollivar.html", "site"),
              PageOpen::NoBrowser);
    // Still without a browser, yet the answer is Refused: the address is judged before the host's
    // failure can count.
    EXPECT_EQ(openPageAt(host, "ftp://files.example/x", "site"), PageOpen::Refused);
    EXPECT_TRUE(host.openedUrls().empty());
    host.setBrowser(true);
    EXPECT_EQ(openPageAt(host, "https://maker.example/videos/Tollivar.html", "site"),
              PageOpen::Opened);
    EXPECT_EQ(host.openedUrls().size(), 1u);
}
