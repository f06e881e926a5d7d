#pragma once
// StatPrefab: one stat (hit points, strength, ...), defined by the project.

#include <string>
#include <tuple>

#include "utilities/prefab.h"
#include "utilities/value.h"

namespace qv {

struct StatPrefab : Prefab<StatPrefab> {
  std::string nid;
  std::string name;
  // The cap a new class gets, and the full length of the stat's bar.
  int maximum = 30;
  std::string desc;
  // The info menu column: "left", "right" or "hidden" (an empty stored
  // position reads as "left").
  std::string position = "left";
  // Player units' values of this stat are coloured by growth rate.
  bool growth_colors = false;
  bool hidden_stat = false;

  static constexpr auto fields() {
    return std::tuple{field("nid", &StatPrefab::nid),
                      field("name", &StatPrefab::name),
                      field("maximum", &StatPrefab::maximum),
                      field("desc", &StatPrefab::desc),
                      field("position", &StatPrefab::position).restore_with(&StatPrefab::restore_position),
                      field("growth_colors", &StatPrefab::growth_colors),
                      field("hidden_stat", &StatPrefab::hidden_stat)};
  }

 private:
  static std::optional<std::string> restore_position(const Value& stored);
};

}  // namespace qv
