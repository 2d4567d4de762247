/*
 * Carries out what the game asks of the desktop: pointer, cursor and screen saver through SDL,
 * sounds through the audio member, web addresses through a child process. The video requests store
 * their value first and touch SDL only while video_ is set, so attachVideo can replay them once
 * there is a window. An opener that outlasts the wait in openUrl goes into children_, from which
 * reapChildren later removes it without blocking.
 */
#include "platform/desktop/desktop_host.h"

#include "platform/desktop/alsa_messages.h"
#include "platform/desktop/net_interfaces.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

extern char** environ;

DesktopHost::~DesktopHost() {
    // Does nothing when the window loop has already detached, which has to come before SDL_Quit
    // because it frees cursors.
    detachVideo();
    reapChildren();
}

std::string DesktopHost::cpuArchitecture() {
#if defined(__arm__) || defined(__aarch64__)
    return "ARM";
#else
    utsname u{};
    if (uname(&u) != 0) return "unknown";
    return u.machine;
#endif
}

void DesktopHost::setKeepAwake(bool on) {
    keepAwake_ = on;
    if (!video_) return;
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void DesktopHost::loadSounds(const rt::Library& lib) {
    // Comes before the open, since opening the output is what makes the library print its errors.
    if (!verbose) silenceAlsaMessages();
    std::string error;
    if (!audio_.open(lib, &error)) debug("audio: " + error + "; the game plays silent");
}

void DesktopHost::stopAllSounds() {
    audio_.stopAll();
}
void DesktopHost::playSound(const std::string& name) {
    audio_.start(name);
}

void DesktopHost::showSystemPointer(bool shown) {
    pointerShown_ = shown;
    if (video_) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void DesktopHost::setCursor(rt::Cursor c) {
    cursor_ = c;
    applyCursor();
}

void DesktopHost::applyCursor() {
    if (!video_) return;
    SDL_Cursor* want = cursor_ == rt::Cursor::Hand ? hand_ : arrow_;
    // A cursor SDL could not create is null and leaves the present one in place. The loop sets the
    // cursor on every pass, so applied_ spares SDL the repeats.
    if (want && want != applied_) {
        SDL_SetCursor(want);
        applied_ = want;
    }
}

void DesktopHost::attachVideo() {
    if (video_) return;
    // Set before the three calls below, which leave SDL alone while it is false.
    video_ = true;
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    applied_ = nullptr;
    setKeepAwake(keepAwake_);
    showSystemPointer(pointerShown_);
    applyCursor();
}

void DesktopHost::detachVideo() {
    if (!video_) return;
    // The default cursor takes over first, so neither of the pair is in use when it is freed.
    SDL_SetCursor(SDL_GetDefaultCursor());
    if (arrow_) SDL_FreeCursor(arrow_);
    if (hand_) SDL_FreeCursor(hand_);
    arrow_ = hand_ = applied_ = nullptr;
    video_ = false;
}

std::optional<std::vector<rt::NetInterface>> DesktopHost::networkInterfaces() {
    return systemInterfaces();
}

bool DesktopHost::openUrl(const std::string& url) {
    // Straight to xdg-open's argument vector: no shell ever sees the address.
    std::string prog = "xdg-open";
    std::vector<char*> argv = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so err and not errno goes to strerror.
    int err = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        debug("openUrl: cannot start xdg-open: " + std::string(std::strerror(err)));
        return false;
    }
    // Without a browser xdg-open gives up within some tens of milliseconds (status 3: no tool
    // for the address; 4: the tool failed). With one it hands the address over and exits 0,
    // or stays until the browser returns; after kOpenerVerdictMs it counts as taken.
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::milliseconds(kOpenerVerdictMs);
    // Holds the calling thread for up to about 300 ms, looking every 5 ms, so a quick failure is
    // reported soon after it happens.
    while (clock::now() < until) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
            // The -1 stands for an opener ended by a signal, which has no exit status and counts
            // as a failure too.
            debug("openUrl: xdg-open found no browser (status " +
                  std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
            return false;
        }
        if (r < 0 && errno != EINTR) return true; // no longer ours to wait for
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Still running at the deadline: the pid is kept so that the process can be reaped after it
    // exits and does not stay a zombie.
    children_.push_back(pid);
    return true;
}

void DesktopHost::reapChildren() {
    auto done = [this](pid_t pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR)) return false; // still running, or ask again
        if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            debug("openUrl: xdg-open exited with status " + std::to_string(WEXITSTATUS(status)));
        return true; // reaped, or no longer ours to wait for
    };
    // remove_if calls done exactly once for each pid, which matters because a successful waitpid
    // uses up the child's status.
    children_.erase(std::remove_if(children_.begin(), children_.end(), done), children_.end());
}

void DesktopHost::debug(const std::string& line) {
    if (verbose) warn(line);
}

void DesktopHost::warn(const std::string& line) {
    // One message stays on one line: newlines become spaces, and the text goes out with its line
    // end in a single write.
    std::string one = line;
    std::replace(one.begin(), one.end(), '\n', ' ');
    one += '\n';
    std::fwrite(one.data(), 1, one.size(), stderr);
}
