#pragma once
// PrepFormationSelectState ("prep_formation_select"): where the unit picked
// up on the formation goes. SELECT on a formation tile moves it there,
// trades tiles with the unit standing there, trades partners with a pair,
// or (with pair-up rules) offers "Pair Up" and "Swap"; a carried partner
// dropped on a deployed unit takes its tile and withdraws it. A hand marks
// the moved unit and a second hand bobs over the tile under the cursor.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/map_state.h"

namespace qv {

class GameContext;
class UnitObject;

class PrepFormationSelectState final : public MapState {
 public:
  // How far the second marker hangs below its place, one entry a step.
  static constexpr std::array<int, 10> marker_offset{0, 1, 2, 3, 4, 5, 4, 3, 2, 1};
  static constexpr std::int64_t marker_step_ms = 50;

  PrepFormationSelectState(std::string name, GameContext& context);

  HookResult start() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // Pops this screen; the unit box and the tile highlights go.
  void back();
  // The moved unit joins `hovered`, whose partner takes the moved unit's
  // place: its tile, or its carrier.
  void swap_duo_unit(const std::shared_ptr<UnitObject>& hovered);

  const std::shared_ptr<UnitObject>& unit() const { return unit_; }
  int bob() const { return marker_offset[static_cast<std::size_t>(counter_)]; }

 private:
  void select();
  void drop_on(const std::shared_ptr<UnitObject>& hovered, Point tile);
  // Where the moved unit is: its tile, or its carrier's.
  std::optional<Point> home_tile() const;
  bool second_marker_shown() const;
  void draw_marker(Surface& surf, Point tile, int offset) const;

  GameContext& context_;
  std::shared_ptr<UnitObject> unit_;
  std::int64_t last_update_ = 0;
  int counter_ = 0;
};

}  // namespace qv
