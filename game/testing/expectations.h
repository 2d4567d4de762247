// The game's expectations for play scripts: `var NAME V` (a MyVar field), `root NAME V` (a root
// field), `bar ID...` (the bar order by item id, slot 0 first; `bar` alone: empty) and
// `count icons N` / `count lights N`; and `y PATH N` (a clip's y in its parent's units, to one
// decimal), for strips and pieces that only move.
#pragma once

#include "runtime/script.h"

namespace game {

class GameExpectations : public rt::script::Expectations {
  public:
    explicit GameExpectations(rt::Stage& stage) : stage_(stage) {}
    /// Unknown field names and malformed arguments are std::invalid_argument (script errors).
    std::optional<rt::script::Check> check(const std::vector<std::string>& words) override;

  private:
    rt::Stage& stage_;
};

} // namespace game
