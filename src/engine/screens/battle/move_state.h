#pragma once
// MoveState ("move"): the first link of a player unit's command. It shows
// the unit's reach and turns the chosen tile into a move: a walk, a warp,
// an extra-movement walk, or staying put. A normal move opens the unit's
// action group and leads to the action menu ("menu", with "movement" above
// it so the walk plays first); a move after acting (canto) leads to the
// canto menu ("canto_wait"). BACK returns to the free cursor unless the
// unit is acting in canto.

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/map_state.h"
#include "utilities/types.h"

namespace qv {

class Action;
class GameContext;
class GameState;
class LevelCursor;
class UnitObject;

class MoveState final : public MapState {
 public:
  MoveState(std::string name, GameContext& context);

  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  void end() override;

  const std::set<Point>& valid_moves() const { return valid_moves_; }
  const std::set<Point>& valid_xcom_moves() const { return valid_xcom_moves_; }

 private:
  void select(GameState& g, LevelCursor& cursor);
  void back(GameState& g, LevelCursor* cursor);
  // The unit's move becomes `move`, applied with the runner's `do` after
  // `next` and "movement" are pushed.
  void walk(GameState& g, std::string_view next, std::shared_ptr<Action> move);

  GameContext& game_context_;
  std::shared_ptr<UnitObject> unit_;
  std::set<Point> valid_moves_;
  std::set<Point> valid_xcom_moves_;
};

}  // namespace qv
