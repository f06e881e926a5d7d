#pragma once
// Recordkeeper: the chronicle of the playthrough (kills, deaths, damage and
// healing, item uses and steals, combat results, turns, levels and
// experience, money) and the statistics read from it. The game object owns
// one per game; entries come and go only through the record actions, so
// the turnwheel takes them back.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rules/record_kinds.h"
#include "utilities/value.h"

namespace qv {

using chronicle::AnyRecord;
using chronicle::OptNid;

class Recordkeeper {
 public:
  // The eleven lists, in saved order.
  enum List : std::size_t { kills, damage, healing, death, item_use, steal, combat_results, turns_taken, levels, exp, money };
  static constexpr std::array<std::string_view, 11> kListNames = {
      "kills", "damage", "healing", "death", "item_use", "steal", "combat_results", "turns_taken", "levels", "exp",
      "money"};

  // Makes an entry of the kind ("kill", "damage", "heal", "death",
  // "item_use", "steal", "hit", "miss", "crit", "turn", "level_gain",
  // "exp_gain", "money") from the sequence `data`, stamped with the game's
  // turn and level; another kind is ignored.
  void append(std::string_view kind, const Value& data);
  // Removes and gives the newest entry of the list that `kind` fills;
  // nothing for an unknown kind or an empty list.
  std::optional<AnyRecord> pop(std::string_view kind);

  // The levels that have turn records, in the order first played, each
  // once, of those the database has with `should_record` set.
  std::vector<std::string> get_levels() const;
  // The highest turn recorded in each level (0 for none).
  std::vector<int> get_turncounts(const std::vector<std::string>& levels) const;
  // A level nid of nothing counts every level.
  int get_kills(std::string_view unit_nid, const OptNid& level_nid = std::nullopt) const;
  int get_damage(std::string_view unit_nid, const OptNid& level_nid = std::nullopt) const;
  // Healing given to other units only.
  int get_heal(std::string_view unit_nid, const OptNid& level_nid = std::nullopt) const;
  // kills x 20 + damage + healing.
  int determine_score(std::string_view unit_nid, const OptNid& level_nid = std::nullopt) const;
  // The persistent player unit with the highest score (the first of equal
  // ones, in the game's unit order); else the first unit of the current
  // party; else nothing.
  std::optional<std::string> get_mvp(const OptNid& level_nid = std::nullopt) const;
  // The killer of the newest kill record of that unit (in that level, when
  // a non-empty one is given).
  OptNid get_killer(std::string_view unit_nid, const OptNid& level_nid = std::nullopt) const;

  const std::vector<AnyRecord>& list(List which) const { return lists_[which]; }

  // A dict of the eleven lists, each its entries' saved forms in order.
  Value save() const;
  // Fills each list the dict names; an entry that does not read is logged
  // and skipped.
  void restore(const Value& saved);

 private:
  std::array<std::vector<AnyRecord>, 11> lists_;
};

}  // namespace qv
