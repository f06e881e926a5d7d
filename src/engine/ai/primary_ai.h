#pragma once
// PrimaryAI: the search an "Attack", "Support" or "Steal" behaviour runs.
// It weighs every combination of an item, a target tile the item reaches
// and a tile in reach to use it from, one candidate a step, and keeps the
// best one whose utility is above 0.
//
// While a candidate is weighed the unit stands on its tile through unlogged
// test moves, so the hooks and figures see it there while the board and the
// action log stay as they are. Targets and tiles are visited ordered by x,
// then y; items in the order the unit holds them.

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "data/database/ai_prefab.h"
#include "utilities/types.h"

namespace qv {

class GameState;
class ItemObject;
class UnitObject;

class PrimaryAI {
 public:
  struct Step {
    bool done = false;
    std::optional<Point> target;
    std::optional<Point> position;
    std::shared_ptr<ItemObject> item;
  };

  PrimaryAI(GameState& game, std::shared_ptr<UnitObject> unit, std::set<Point> valid_moves,
            const AIBehaviour& behaviour);
  PrimaryAI(const PrimaryAI&) = delete;
  PrimaryAI& operator=(const PrimaryAI&) = delete;

  // One candidate, or one advance of the loops; done once every item has
  // been tried, the unit back on its tile holding the weapon it began with.
  Step run();
  // A test move of the unit to the tile, unlogged.
  void quick_move(Point tile);
  Point orig_pos() const { return orig_pos_; }

  // The attack score of a strike on `target` with `item` from `move`.
  double default_priority(UnitObject& target, ItemObject& item, Point move) const;

 private:
  void item_setup();
  void get_all_valid_targets();
  void get_possible_moves();
  Point farthest_from_enemies() const;
  void determine_utility(Point move, Point target, const std::shared_ptr<ItemObject>& item);
  double compute_priority(std::optional<Point> main, const std::vector<Point>& splash, Point move, ItemObject& item);
  bool is_behaviour_target(Point tile) const;
  void equip(const std::shared_ptr<ItemObject>& item);

  GameState& game_;
  std::shared_ptr<UnitObject> unit_;
  // A copy: callers may hand a behaviour that does not outlive the search.
  const AIBehaviour behaviour_;
  Point orig_pos_{};
  std::shared_ptr<ItemObject> orig_item_;
  std::vector<std::shared_ptr<ItemObject>> items_;
  std::vector<Point> behaviour_targets_;
  std::set<Point> valid_moves_;
  std::size_t item_index_ = 0;
  std::size_t target_index_ = 0;
  std::size_t move_index_ = 0;
  std::vector<Point> valid_targets_;
  std::vector<Point> possible_moves_;
  std::optional<Point> best_target_;
  std::optional<Point> best_position_;
  std::shared_ptr<ItemObject> best_item_;
  double max_tp_ = 0.0;
};

}  // namespace qv
