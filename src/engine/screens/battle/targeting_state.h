#pragma once
// TargetingState ("targeting"): the player aims one of the action menu's
// neighbour abilities (Talk, Support, Drop, Rescue, Take, Give, Pair Up,
// Separate, Switch, Transfer, Trade) at one of its target tiles and
// confirms; the ability then acts and decides the stack. While the cursor
// rests on a target it previews the rescue, the give or the partner's
// items. A target under the mouse takes the cursor. For Trade, a direction press on a unit carrying a traveller of
// the commander's team first switches to that traveller without moving.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/map_state.h"
#include "engine/map/selection_helper.h"
#include "utilities/types.h"

namespace qv {

class Ability;
class GameContext;
class GameState;
class Pennant;
class UnitObject;

// Where a rescue or give preview window `width` wide goes: the top-left
// corner when the cursor's column lies more than six columns right of the
// camera's, else the top-right corner, 4 pixels from the screen's edge.
Point rescue_preview_position(int cursor_x, double camera_x, int width);
// Draws a rescue or give preview `window` with its top-left at `at`, and
// each unit's standing map image beside its row: the first unit's at `at`
// plus (-12, -16), the second's at `at` plus (-12, 32).
void draw_preview_window(Surface& surface, const Surface& window, Point at, const UnitObject& first,
                         const UnitObject& second);

class TargetingState final : public MapState {
 public:
  TargetingState(std::string name, GameContext& context);
  ~TargetingState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  Surface draw(Surface surface) override;

  bool traveler_mode() const { return traveler_mode_; }
  // The unit a confirmed Trade would trade with, as the preview shows it.
  std::shared_ptr<UnitObject> trade_shown() const;

 private:
  using Search = std::optional<Point> (SelectionHelper::*)(Point) const;
  void step(Search search);
  std::shared_ptr<UnitObject> unit_under_cursor() const;
  std::shared_ptr<UnitObject> traveler_of(const UnitObject& unit) const;
  void draw_previews(Surface& surface);

  GameContext& game_context_;
  std::shared_ptr<UnitObject> unit_;
  const Ability* ability_ = nullptr;
  std::unique_ptr<SelectionHelper> selection_;
  std::unique_ptr<Pennant> pennant_;
  bool traveler_mode_ = false;
};

}  // namespace qv
