#pragma once
// PrepFormationState ("prep_formation"): the free map cursor over the
// formation tiles before a battle. SELECT picks up a deployed unit on a
// formation tile (a carrier first offers "Separate" and "Switch"), shows
// an enemy's range, or starts a preview region's event; INFO works as on
// the free cursor; START toggles the initiative bar or opens the minimap;
// BACK fades the preparation menu's background back in and returns to it.

#include <string>
#include <string_view>

#include "engine/core/map_state.h"

namespace qv {

class GameContext;
class SpriteBackground;

class PrepFormationState final : public MapState {
 public:
  PrepFormationState(std::string name, GameContext& context);

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;
  void finish() override;

 private:
  void select();

  GameContext& context_;
};

}  // namespace qv
