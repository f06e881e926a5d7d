#pragma once
// AI prefabs: what a computer-controlled unit does, as an ordered list of
// behaviours, each pairing an action with a kind of target.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utilities/data.h"
#include "utilities/prefab.h"

namespace qv {

struct AIBehaviour : Prefab<AIBehaviour> {
  // "None", "Attack", "Support", "Steal", "Interact", "Move_to",
  // "Move_away_from" or "Wait".
  std::string action = "None";
  // "None", "Enemy", "Ally", "Unit", "Position", "Event", "Terrain" or "Time".
  std::string target = "None";
  // By target kind: [unit spec kind, value] or null (Enemy, Ally, Unit);
  // "Starting" or [x, y] (Position); an event region sub nid (Event); a
  // terrain nid (Terrain); milliseconds (Time).
  Value target_spec;
  // -4 whole map, -3 weapon range plus twice the movement, -2 weapon range
  // plus the movement, -1 weapon range without moving (a guard), otherwise a
  // distance in tiles.
  int view_range = 0;
  bool invert_targeting = false;
  double roam_speed = 100;  // hundredths of the base free-roam speed
  double desired_proximity = 0;
  std::string condition;  // empty: always

  // The behaviour that does nothing (also the default).
  static AIBehaviour do_nothing() { return AIBehaviour{}; }

  // Whether the target picks units (Enemy, Ally or Unit).
  bool targets_units() const;

  static constexpr auto fields() {
    return std::tuple{field("action", &AIBehaviour::action),
                      field("target", &AIBehaviour::target),
                      field("target_spec", &AIBehaviour::target_spec),
                      field("view_range", &AIBehaviour::view_range),
                      field("invert_targeting", &AIBehaviour::invert_targeting),
                      field("roam_speed", &AIBehaviour::roam_speed),
                      field("desired_proximity", &AIBehaviour::desired_proximity),
                      field("condition", &AIBehaviour::condition)};
  }
};

struct AIPrefab : Prefab<AIPrefab> {
  std::string nid;
  std::vector<AIBehaviour> behaviours = std::vector<AIBehaviour>(3);  // tried in order
  int priority = 0;                       // higher acts first
  double offense_bias = 2.0;
  bool roam_ai = false;  // a free-roam AI

  AIPrefab() = default;
  AIPrefab(std::string nid_, int priority_) : nid(std::move(nid_)), priority(priority_) {}

  void add_behaviour(AIBehaviour behaviour) { behaviours.push_back(std::move(behaviour)); }
  void add_default() { behaviours.push_back(AIBehaviour::do_nothing()); }
  void pop_behaviour();
  void set_behaviour(std::size_t index, AIBehaviour behaviour) { behaviours.at(index) = std::move(behaviour); }

  // Whether a behaviour aimed at units has the unit spec [kind, value].
  bool has_unit_spec(std::string_view kind, const Value& value) const;
  // In every behaviour aimed at units with the unit spec [kind, old], the value
  // becomes `replacement`.
  void change_unit_spec(std::string_view kind, const Value& old, const Value& replacement);

  // A unit that acts only on what it reaches without moving: some behaviour
  // does something, and every one that does has a view range of -1.
  bool guard_ai() const;

  static constexpr auto fields() {
    return std::tuple{field("nid", &AIPrefab::nid), field("behaviours", &AIPrefab::behaviours).required(),
                      field("priority", &AIPrefab::priority), field("offense_bias", &AIPrefab::offense_bias),
                      field("roam_ai", &AIPrefab::roam_ai)};
  }
};

class AICatalog : public Data<AIPrefab> {
 public:
  // A prefab named by the next free name from "New AI", priority 20.
  AIPrefab& create_new();
};

}  // namespace qv
