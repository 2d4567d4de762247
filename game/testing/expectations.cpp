/*
 * Checks one expectation of a play script against the running game, without changing it. The first
 * word picks a branch, which reads the live value from the root, its record or a clip and returns
 * whether it matched together with the text found. Three outcomes must stay distinct: a Check that
 * is false is a failed expectation, std::invalid_argument is a badly written one, and nullopt
 * means the first word is no kind known here.
 */
#include "game/testing/expectations.h"

#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace game {

namespace {

using rt::script::Check;

/// The item id of a bar item "md" + id, or its whole name when it is not one.
std::string itemId(const rt::Clip& item) {
    // "mdkey1" gives "key1"; a bare "md" has no id after it and comes back whole.
    const std::string& n = item.name();
    return n.rfind("md", 0) == 0 && n.size() > 2 ? n.substr(2) : n;
}

int wholeNumber(const std::string& s, const std::string& form) {
    size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(s, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stoi stops quietly at the first character it cannot use: "12x" gives 12 with used at 2 of 3,
    // so the sizes differ and it is refused. After a failed parse used is 0, which equals the size
    // of an empty string, hence the separate test for that.
    if (used != s.size() || s.empty()) throw std::invalid_argument("expected '" + form + "'");
    return v;
}

} // namespace

std::optional<Check> GameExpectations::check(const std::vector<std::string>& w) {
    if (w.empty()) return std::nullopt;
    const std::string& kind = w[0];
    if (kind == "var") {
        if (w.size() != 3) throw std::invalid_argument("expected 'var NAME VALUE'");
        Ads* ads = rt::clipAs<Ads>(stage_.root());
        if (!ads) throw std::invalid_argument("the root is not the game's root");
        auto v = ads->myVar.describe(w[1]);
        if (!v) throw std::invalid_argument("no MyVar field named '" + w[1] + "'");
        // The comparison is on text, so a flag has to be written "true" or "false", and a counter
        // at 7 does not match "07".
        return Check{*v == w[2], *v};
    }
    if (kind == "root") {
        if (w.size() != 3) throw std::invalid_argument("expected 'root NAME VALUE'");
        Ads* ads = rt::clipAs<Ads>(stage_.root());
        if (!ads) throw std::invalid_argument("the root is not the game's root");
        auto v = ads->describeField(w[1]);
        if (!v) throw std::invalid_argument("no root field named '" + w[1] + "'");
        return Check{*v == w[2], *v};
    }
    if (kind == "bar") {
        Ads* ads = rt::clipAs<Ads>(stage_.root());
        if (!ads) throw std::invalid_argument("the root is not the game's root");
        std::vector<std::string> have;
        // An item that no longer exists still fills its slot as "gone", so the items after it keep
        // their positions in the comparison.
        for (const auto& ref : ads->bar.array)
            have.push_back(ref.get() ? itemId(*ref.get()) : "gone");
        std::vector<std::string> want(w.begin() + 1, w.end());
        // "empty" is just wording for the report. The vectors are what is compared, so an empty
        // bar is matched by "bar" alone and not by "bar empty".
        std::string found = have.empty() ? "empty" : rt::script::joinWords(have);
        return Check{have == want, found};
    }
    if (kind == "count") {
        const char* form = "count icons|lights N";
        if (w.size() != 3 || (w[1] != "icons" && w[1] != "lights"))
            throw std::invalid_argument(std::string("expected '") + form + "'");
        int want = wholeNumber(w[2], form);
        Ads* ads = rt::clipAs<Ads>(stage_.root());
        if (!ads) throw std::invalid_argument("the root is not the game's root");
        int have = w[1] == "icons" ? ads->myVar.IconCount : ads->myVar.LightCount;
        return Check{have == want, std::to_string(have)};
    }
    if (kind == "score") { // "score shown": the end screen shows 7 points a counted second
        if (w.size() != 2 || w[1] != "shown") throw std::invalid_argument("expected 'score shown'");
        Ads* ads = rt::clipAs<Ads>(stage_.root());
        rt::Clip* total = ads ? ads->c("total_txt") : nullptr;
        // A missing root or text clip is a failed check here and not a script error, because it
        // depends on the screen being shown.
        if (!total) return Check{false, "no total_txt on this screen"};
        std::string want = std::to_string(7 * ads->clock.timerunss);
        // The text and the clock's own score must both agree with the seconds: after 12 s both
        // have to be 84.
        return Check{total->text() == want && ads->clock.score == 7 * ads->clock.timerunss,
                     "\"" + total->text() + "\" after " + std::to_string(ads->clock.timerunss) +
                         " s"};
    }
    if (kind == "y") {
        if (w.size() != 3) throw std::invalid_argument("expected 'y PATH N'");
        auto clips = rt::script::resolve(stage_, w[1]);
        if (clips.size() != 1)
            throw std::invalid_argument("y: '" + w[1] + "' names " + std::to_string(clips.size()) +
                                        " clips");
        double want = 0;
        try {
            size_t used = 0;
            want = std::stod(w[2], &used);
            // Refuses trailing characters, as in "12px"; the catch just below replaces this blank
            // message with the real one.
            if (used != w[2].size()) throw std::invalid_argument("");
        } catch (const std::exception&) {
            throw std::invalid_argument("expected 'y PATH N', N a number");
        }
        double have = clips[0]->y();
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", have);
        // Half a unit of the one decimal reported: wanting 12.3 accepts 12.26 and refuses 12.36.
        return Check{std::abs(have - want) < 0.05, text};
    }
    return std::nullopt;
}

} // namespace game
