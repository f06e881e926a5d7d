#pragma once
// FeatChoiceState ("feat_choice"): the unit in "current_unit" picks one
// feat (a database skill with a "feat" component) and gains it as a
// personal skill. Feats it has are grey and skipped; BACK only shows or
// hides the help box (the choice must be made); INFO opens the unit's info
// screen and comes back. A database without feats has nothing to offer:
// the screen leaves at once, gives nothing and says so in the log.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/map_state.h"
#include "engine/platform/surface.h"

namespace qv {

class FeatChoice;
class GameContext;
class UnitObject;

class FeatChoiceState final : public MapState {
 public:
  FeatChoiceState(std::string name, GameContext& context);
  ~FeatChoiceState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const FeatChoice* menu() const { return menu_.get(); }

 private:
  void choose();

  GameContext& context_;
  std::shared_ptr<UnitObject> unit_;
  std::unique_ptr<FeatChoice> menu_;
  Surface label_;
};

}  // namespace qv
