#pragma once
// The stat and growth numbers of the info screens as a unit answers them:
// the stored stat and its bonuses, and its growth rates through the
// growth rules (class, difficulty and skill bonuses included).

#include "engine/graphics/sprites/stat_view.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/unit_funcs.h"

namespace qv {

class UnitStatView final : public StatView {
 public:
  explicit UnitStatView(const UnitObject& unit) : unit_(unit) {}
  int get_stat(std::string_view nid) const override { return unit_.stats.get(nid, 0); }
  int stat_bonus(std::string_view nid) const override { return unit_.stat_bonus(nid); }
  int subtle_stat_bonus(std::string_view nid) const override { return unit_.subtle_stat_bonus(nid); }
  int get_stat_cap(std::string_view nid) const override { return unit_.get_stat_cap(nid); }
  int base_growth_rate(std::string_view nid) const override { return unit_funcs::base_growth_rate(unit_, nid); }
  int growth_rate(std::string_view nid) const override { return unit_funcs::growth_rate(unit_, nid); }

 private:
  const UnitObject& unit_;
};

}  // namespace qv
