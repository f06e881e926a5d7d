#pragma once
// WeaponCatalog: the weapon types. The type nid "Default" is left out of the
// unit table's weapon columns.

#include <vector>

#include "data/database/weapon_type.h"
#include "data/database/wexp_gain.h"
#include "utilities/data.h"

namespace qv {

class WeaponCatalog : public Data<WeaponType> {
 public:
  // A new gain that is not usable, with 0 experience and no cap.
  static WexpGain default_gain() { return {}; }
  // Appends a weapon type whose nid and name are the next free name from
  // "New Weapon Type", with the defaults, and returns it.
  WeaponType& create_new();
  // The types shown in weapon displays, in catalog order.
  std::vector<const WeaponType*> get_visible_weapon_types() const;
  // The types that get a convoy tab (shown, and not hidden from the convoy).
  std::vector<const WeaponType*> get_convoy_visible_weapon_types() const;
};

}  // namespace qv
