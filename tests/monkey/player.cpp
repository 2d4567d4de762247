#include "player.h"

#include "game/services/local_video.h"
#include "game/shell/ads.h"

#include "runtime/script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace monkey {

namespace {

bool onStage(rt::Point p) {
    return p.x >= 0 && p.y >= 0 && p.x <= rt::Stage::kWidth && p.y <= rt::Stage::kHeight;
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

bool within(const rt::Clip* inner, const rt::Clip* outer) {
    for (const rt::Clip* c = inner; c; c = c->parent())
        if (c == outer) return true;
    return false;
}

std::string fmt(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.0f", v);
    return b;
}

} // namespace

void Player::survey() {
    all_.clear();
    clickable_.clear();
    barItems_.clear();
    dropAreas_.clear();
    routes_.clear();
    rt::Clip* root = stage_.root();
    if (!root) return;
    // Only clips a PATH names: by their chain of names, or, below a clip without a name, by
    // "..NAME" under the nearest named one when that finds this clip alone.
    struct Walk {
        Player& p;
        void operator()(rt::Clip* c, const std::string& path, bool deep) {
            for (rt::Clip* k : c->children()) {
                if (!k->visible()) continue;
                if (k->name().empty()) {
                    (*this)(k, path, true);
                    continue;
                }
                std::string kp = deep ? path + ".." + k->name()
                                      : (path.empty() ? k->name() : path + "." + k->name());
                if (!names(kp, k)) continue;
                rt::Rect b = k->boundsOnStage();
                rt::Point aim = b.empty() ? k->localToStage({0, 0}) : b.centre();
                if (onStage(aim)) {
                    bool clickable = k->hasHandlers(rt::EventType::Press) ||
                                     k->hasHandlers(rt::EventType::Click);
                    rt::Clip* hit = p.stage_.hitTarget(aim);
                    p.all_.push_back({k, kp, aim, clickable, hit && within(hit, k)});
                }
                (*this)(k, kp, false);
            }
        }
        bool names(const std::string& path, rt::Clip* k) {
            if (path.find("..") == std::string::npos) return k->parent()->child(k->name()) == k;
            try {
                auto found = rt::script::resolve(p.stage_, path);
                return found.size() == 1 && found.front() == k;
            } catch (const std::exception&) {
                return false; // none, or more than one
            }
        }
    };
    all_.reserve(512);
    Walk{*this}(root, "", false);
    for (const auto& t : all_) {
        if (t.clickable && t.reachable) clickable_.push_back(&t);
        if (startsWith(t.path, "pannals.content.md")) barItems_.push_back(&t);
        if (t.clip->name() == "mchit1") dropAreas_.push_back(&t);
        if (startsWith(t.clip->name(), "route")) routes_.push_back(&t);
    }
}

const Player::Target* Player::pick(const std::vector<const Target*>& from) {
    return from.empty() ? nullptr : from[roll(static_cast<int>(from.size()))];
}

std::string Player::waitLine(bool shortOnly) {
    // Mostly short, so that taps land in the middle of fades, flights and reveals; now and
    // then long enough for every animation, the offline notice and the video retry.
    int r = roll(100);
    int ms;
    if (r < 45 || shortOnly)
        ms = roll(120);
    else if (r < 75)
        ms = 120 + roll(600);
    else if (r < 93)
        ms = 700 + roll(2500);
    else if (r < 99)
        ms = 3000 + roll(9000);
    else
        ms = 12000 + roll(30000);
    return "wait " + std::to_string(ms);
}

std::string Player::randomPoint() {
    // Half in the play area, a fifth over the bar, the rest anywhere.
    double x, y = roll(641);
    int r = roll(10);
    if (r < 5)
        x = 92 + roll(869);
    else if (r < 7)
        x = roll(93);
    else
        x = roll(961);
    return fmt(x) + " " + fmt(y);
}

std::vector<std::string> Player::next() {
    survey();
    return stage_.pointerIsDown() ? pointerHeld() : pointerUp();
}

std::vector<std::string> Player::pointerUp() {
    auto* ads = stage_.rootAs<game::Ads>();
    auto* video =
        ads ? dynamic_cast<game::LocalVideoService*>(ads->services.videoService()) : nullptr;
    // Offline and in the background are visited, not lived in: back within a few events.
    if (!netOn_ && chance(10)) return {(netOn_ = true, "net on")};
    if (!active_ && chance(10)) return {(active_ = true, "app activate")};
    int r = roll(1000);
    if (r < 350) {
        if (const Target* t = pick(clickable_)) return {"tap " + t->path};
    } else if (r < 430) {
        std::vector<const Target*> any;
        for (const auto& t : all_)
            any.push_back(&t);
        if (const Target* t = pick(any)) return {"tap " + t->path};
    } else if (r < 510) {
        return {"tapat " + randomPoint()};
    } else if (r < 610) {
        const Target* from = pick(barItems_);
        const Target* to = pick(dropAreas_);
        if (from && to) return {"drag " + from->path + " " + to->path};
    } else if (r < 650) {
        std::vector<const Target*> any;
        for (const auto& t : all_)
            any.push_back(&t);
        const Target* from = pick(barItems_);
        const Target* to = pick(any);
        if (from && to && from != to) return {"drag " + from->path + " " + to->path};
    } else if (r < 700) {
        if (const Target* t = pick(barItems_)) return {"press " + t->path};
    } else if (r < 750) {
        if (const Target* t = pick(clickable_)) return {"press " + t->path};
    } else if (r < 780) {
        // Steering: press, then moves a timeline frame apart (at most 8 units each), release.
        // Along a run of the maze's route marks when they are out, else through a few clips,
        // from something that answers the pointer. Written as moves to points, so that a
        // waypoint the moves themselves remove cannot break the script.
        const Target* from = pick(clickable_);
        if (!from) return {waitLine(true)};
        std::vector<rt::Point> way;
        if (!routes_.empty() && chance(80)) {
            int n = static_cast<int>(routes_.size());
            int a = roll(n), len = 1 + roll(std::min(n, 30));
            for (int k = a; k < std::min(n, a + len); ++k)
                way.push_back(routes_[k]->aim);
        } else {
            int len = 1 + roll(4);
            for (int k = 0; k < len; ++k)
                way.push_back(all_[roll(static_cast<int>(all_.size()))].aim);
        }
        std::vector<std::string> lines = {"# steer from " + from->path, "press " + from->path};
        rt::Point cur = from->aim;
        for (rt::Point p : way) {
            double dist = std::hypot(p.x - cur.x, p.y - cur.y);
            int steps = std::max(1, static_cast<int>(std::ceil(dist / 8)));
            for (int i = 1; i <= steps; ++i) {
                double t = double(i) / steps;
                lines.push_back("moveat " + fmt(cur.x + (p.x - cur.x) * t) + " " +
                                fmt(cur.y + (p.y - cur.y) * t));
                lines.push_back("wait 33");
            }
            cur = p;
        }
        lines.push_back("release");
        return lines;
    } else if (r < 955) {
        return {waitLine(false)};
    } else if (r < 965) {
        if (netOn_) return {(netOn_ = false, "net off")};
    } else if (r < 975) {
        if (active_) return {(active_ = false, "app deactivate")};
    } else if (r < 980) {
        return {"key back"};
    } else if (video) {
        if (video->showing()) return {"video close"};
        if (!video->pendingZone().empty()) return {chance(60) ? "video fill" : "video nofill"};
    }
    return {waitLine(true)};
}

std::vector<std::string> Player::pointerHeld() {
    int r = roll(100);
    if (r < 35) return {"moveat " + randomPoint()};
    if (r < 50) {
        const Target* t = chance(50) ? pick(dropAreas_) : nullptr;
        if (!t && !all_.empty()) t = &all_[roll(static_cast<int>(all_.size()))];
        if (t) return {"moveto " + t->path};
    }
    if (r < 73) return {waitLine(true)};
    if (r < 75) return {(netOn_ = !netOn_) ? "net on" : "net off"};
    return {"release"};
}

} // namespace monkey
