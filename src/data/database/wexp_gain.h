#pragma once
// WexpGain: one weapon type's entry in a class or unique unit: whether its
// weapons may be used, the weapon experience a unit starts with in it, and
// the class's cap (none or 0: the requirement of the highest rank).
// Stored as [usable, wexp_gain, cap].

#include <optional>

#include "data/database/nid_map.h"
#include "utilities/value.h"

namespace qv {

struct WexpGain {
  bool usable = false;
  int wexp_gain = 0;
  std::optional<int> cap;

  Value save() const;
  // From [usable, gain, cap], or the older [usable, gain] with no cap.
  static WexpGain restore(const Value& stored);

  friend bool operator==(const WexpGain&, const WexpGain&) = default;
};

// Weapon type nid to its gain.
using WexpGainMap = NidMap<WexpGain>;

// A stored gain map, or the older list of [usable, weapon type nid, gain]
// triples (which carry no cap). A missing map throws RecordError: every
// class and unit names its gains.
WexpGainMap restore_wexp_gain_map(const Value& stored);

}  // namespace qv
