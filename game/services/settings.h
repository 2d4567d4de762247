// The release settings (content/settings.json): the maker's site, the store, the other titles,
// the services' ids and the local video service's behaviour. Every value is checked when the
// file is read; a missing or malformed one stops the start with one message naming its key.
#pragma once

#include "runtime/message_line.h"

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace game {

constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024; ///< checked before the file is read
constexpr std::size_t kMaxSettingBytes = 2048;           ///< bytes of one string value

/// How the local video service answers, and how long its video runs (milliseconds).
struct LocalVideoSettings {
    int fillDelayMs = 0;      ///< from a request to its answer (desktop and web)
    bool fills = true;        ///< the answer: a video, or "not filled"
    int retryDelayMs = 30000; ///< from a "not filled" answer to the next request
    int hintLengthMs = 0;     ///< from showing the video to offering its close button
};

struct Settings {
    /// The maker's web site as written: an http(s) address, or a folder path relative to the
    /// game's root folder (the shipped "site": the game's own site/ folder).
    std::string makerSite;
    std::string store;                 ///< the store's address, http(s), no path ("https://host")
    std::string storeIdPrefix;         ///< dot-separated names ending in "." ("com.maker.")
    std::array<std::string, 4> titles; ///< the other titles' store names, b1..b4
    std::string videoAppId;            ///< "app" + 18 lowercase hex digits
    std::string videoZone;             ///< "vz" + 18 lowercase hex digits
    std::string videoZoneSecondary;    ///< same form
    std::string pushAppId;             ///< a UUID in lowercase
    std::string pushSender;            ///< 12 decimal digits
    std::string ratingPage;            ///< http(s) address; "" when no rating page exists
    LocalVideoSettings localVideo;

    /// Where pages of the maker's site are opened: `makerSite` itself when it is http(s); for a
    /// folder, the address resolveSite() made of it (set by whoever loads the file).
    std::string siteAddress;
};

/// One line: "FILE: KEY: what is wrong" (or "FILE:LINE:COLUMN: not valid JSON: ...").
/// Made printable and at most rt::kMaxMessage bytes, whatever it quotes.
class SettingsError : public std::runtime_error {
  public:
    explicit SettingsError(const std::string& what) : std::runtime_error(rt::printable(what)) {}
};

/// Parse and check the settings text; `file` names it in messages. Unknown keys are errors, so
/// a misspelt key never passes silently, and so is a key given twice in one object. The text
/// is read as content is (rt::parseJson: its syntax messages, bounded nesting); every message
/// is one line of bounded length. `localVideo.retryDelayMs` may be left out (30000).
/// `siteAddress` is set to `makerSite` (resolve a folder with resolveSite). Throws
/// SettingsError.
Settings parseSettings(const std::string& text, const std::string& file);

/// Read and parse a settings file; a missing or unreadable file is a SettingsError too, and so
/// are a folder, a FIFO, a device and a file over kMaxSettingsFileBytes, refused unread.
Settings loadSettings(const std::string& path);
/// The same for a file read already (the page's, from its package): `text` its text, or
/// nullopt with `why` as rt::readTextFile gives it. Throws SettingsError.
Settings settingsOfFile(const std::optional<std::string>& text, const std::string& why,
                        const std::string& path);

/// The address of the maker's site. An http(s) address is kept. A folder path is resolved
/// against `rootDir`, the folder that holds content/ and site/: a file:// address of the
/// absolute folder on desktop and headless; with an empty `rootDir` (the web, where pages are
/// found relative to the game's page) the relative path itself. No trailing "/".
std::string resolveSite(const std::string& makerSite, const std::string& rootDir);

} // namespace game
