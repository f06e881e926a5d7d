#pragma once
// SecondaryAI: the search for a distant goal. It scores each of the
// behaviour's target tiles within view by the length of the path to it
// and what the unit could do there, one target (one path search) a step,
// and answers the tile where the unit's walk along the best path ends this
// turn. When nothing is in view and the behaviour looks over the whole map
// (or the unit's group is active), it widens the search once to every
// target.

#include <memory>
#include <optional>
#include <vector>

#include "engine/ai/ai_targets.h"
#include "engine/pathfinding/search_queue.h"
#include "data/database/ai_prefab.h"
#include "utilities/types.h"

namespace qv {

class GameState;
class UnitObject;

class SecondaryAI {
 public:
  struct Step {
    bool done = false;
    std::optional<Point> position;
  };

  SecondaryAI(GameState& game, std::shared_ptr<UnitObject> unit, const AIBehaviour& behaviour);
  SecondaryAI(const SecondaryAI&) = delete;
  SecondaryAI& operator=(const SecondaryAI&) = delete;

  Step run();

  // The score of walking `distance` tiles (0: the Manhattan distance) to
  // the target; nothing drops the target.
  std::optional<double> compute_priority(Point target, int distance) const;
  // The distance limit of the working view range.
  int get_limit() const;

 private:
  void reset();
  std::vector<Point> get_path(Point goal);
  // The attack terms of the unit's best item against the enemy; nothing
  // when no item would do anything.
  struct AttackTerms {
    double damage = 0.0;
    double status = 0.0;
    double weakness = 0.0;
  };
  std::optional<AttackTerms> default_priority(UnitObject& enemy) const;

  GameState& game_;
  std::shared_ptr<UnitObject> unit_;
  // A copy: callers may hand a behaviour that does not outlive the search.
  const AIBehaviour behaviour_;
  int view_range_ = 0;
  std::vector<Point> all_targets_;
  std::vector<Point> available_targets_;
  ReachDistances reach_;
  bool widen_flag_ = false;
  std::optional<double> max_tp_;
  std::optional<Point> best_target_;
  std::vector<Point> best_path_;
  // The path searches' storage, reused from target to target.
  search::Workspace workspace_;
};

}  // namespace qv
