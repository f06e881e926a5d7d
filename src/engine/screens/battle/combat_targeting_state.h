#pragma once
// CombatTargetingState ("combat_targeting"): the last screen of an attack.
// The unit has chosen an item and now picks the tile or tiles to use it on
// among the item's valid targets, while the HUD shows the forecast. It
// handles items of several targets, sequence items (one fresh screen per
// sub-item, the picks so far handed on in memory), items aimed at one of
// the defender's items (through "item_targeting") and strike partners;
// once the picks are complete the combat interaction builds the combat,
// which is queued before "combat" is pushed.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/map_state.h"
#include "engine/map/selection_helper.h"
#include "utilities/types.h"

namespace qv {

class GameContext;
class GameState;
class ItemObject;
class Pennant;
class UnitObject;

class CombatTargetingState final : public MapState {
 public:
  CombatTargetingState(std::string name, GameContext& context);
  ~CombatTargetingState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  Surface draw(Surface surface) override;
  void end() override;

  const std::vector<Point>& candidates() const { return selection_.pos_list; }
  const std::vector<Point>& picks() const { return prev_targets_; }
  bool has_pennant() const { return pennant_ != nullptr; }
  std::shared_ptr<UnitObject> attacker_assist() const { return attacker_assist_; }

 private:
  std::optional<Point> cursor_position() const;
  void move_cursor(Point pos);
  void find_strike_partners(std::optional<Point> target, bool clear_attacker = true);
  void show_highlights();
  void refresh();
  void next_target();
  void next_sub_item();
  void engage();
  void info();
  void aux();
  std::vector<std::vector<Point>> target_list() const;

  GameContext& game_context_;
  std::shared_ptr<UnitObject> cur_unit_;
  std::shared_ptr<ItemObject> item_;
  std::shared_ptr<ItemObject> parent_item_;
  std::size_t sequence_item_index_ = 0;
  int num_targets_ = 1;
  int current_target_idx_ = 0;
  std::vector<Point> prev_targets_;
  SelectionHelper selection_{{}};
  std::optional<Point> previous_mouse_pos_;
  std::shared_ptr<UnitObject> attacker_assist_;
  std::shared_ptr<UnitObject> defender_assist_;
  bool process_next_target_asap_ = false;
  std::string ability_name_;
  std::unique_ptr<Pennant> pennant_;
};

}  // namespace qv
