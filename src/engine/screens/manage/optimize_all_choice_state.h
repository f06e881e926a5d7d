#pragma once
// OptimizeAllChoiceState ("optimize_all_choice"): "Optimize All?" with Yes
// and No over the unit table. Yes hands the convoy's kit out to every
// party unit; No or BACK leave everything as it was.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/state.h"
#include "engine/platform/surface.h"

namespace qv {

class GameContext;

namespace menus {
class Choice;
}

class OptimizeAllChoiceState final : public State {
 public:
  OptimizeAllChoiceState(std::string name, GameContext& context);
  ~OptimizeAllChoiceState() override;

  HookResult start() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  menus::Choice* menu() const { return menu_.get(); }

 private:
  GameContext& game_context_;
  std::shared_ptr<menus::Choice> menu_;
  Surface bg_;
};

}  // namespace qv
