// `expect sound NAME` and `expect sounds NAME...` against the list a host keeps.
#include "script.h"

namespace rt::script {

std::optional<Check> SoundExpectations::check(const std::vector<std::string>& w) {
    if (w.empty()) return std::nullopt;
    std::string found = since_.empty() ? "none since the last stop" : joinWords(since_);
    if (w[0] == "sound") {
        if (w.size() != 2) throw std::invalid_argument("expected 'sound NAME'");
        bool heard = false;
        for (const auto& s : since_)
            heard = heard || s == w[1];
        return Check{heard, found};
    }
    if (w[0] == "sounds") {
        std::vector<std::string> want(w.begin() + 1, w.end());
        return Check{want == since_, found};
    }
    return std::nullopt;
}

} // namespace rt::script
