/*
 * Turns a play-script `video` line into a call on the root's local video service. Bad input and
 * refused calls are reported by exception, so a return of false means only that the verb is not
 * `video`.
 */
#include "game/services/video_commands.h"

#include "game/services/local_video.h"
#include "game/shell/ads.h"

#include <stdexcept>

namespace game {

bool VideoCommands::run(const rt::script::Command& cmd) {
    if (cmd.verb != "video") return false;
    const char* form = "expected 'video fill|nofill|close'";
    if (cmd.args.size() != 1) throw std::invalid_argument(form);
    const std::string& a = cmd.args[0];
    if (a != "fill" && a != "nofill" && a != "close") throw std::invalid_argument(form);
    // Each step may give null: a root of another class, no service, or one that is not local. All
    // three end in the same error.
    Ads* root = rt::clipAs<Ads>(stage_.root());
    VideoService* video = root ? root->services.videoService() : nullptr;
    LocalVideoService* service = video ? video->local() : nullptr;
    if (!service) throw std::invalid_argument("video: the root has no local video service");
    if (a == "close") {
        if (!service->close()) throw std::invalid_argument("video close: no video is shown");
    } else if (!service->answer(a == "fill")) {
        throw std::invalid_argument("video " + a + ": no video request is pending");
    }
    stage_.flushInput();
    return true;
}

} // namespace game
