#pragma once
// What the stat and growth numbers of the unit screens read of a unit, by
// stat nid. The run-time unit adapts itself to it.

#include <string_view>

namespace qv {

class StatView {
 public:
  virtual ~StatView() = default;
  // The stat with its bonuses (0 when the unit has none of that stat).
  virtual int get_stat(std::string_view nid) const = 0;
  virtual int stat_bonus(std::string_view nid) const = 0;
  // The part of the bonus shown as part of the base value.
  virtual int subtle_stat_bonus(std::string_view nid) const = 0;
  virtual int get_stat_cap(std::string_view nid) const = 0;
  // The unit's own growth rate, and the rate with every bonus.
  virtual int base_growth_rate(std::string_view nid) const = 0;
  virtual int growth_rate(std::string_view nid) const = 0;
};

}  // namespace qv
