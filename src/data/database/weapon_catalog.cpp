#include "data/database/weapon_catalog.h"

namespace qv {

std::vector<const WeaponType*> WeaponCatalog::get_visible_weapon_types() const {
  std::vector<const WeaponType*> types;
  for (const WeaponType& type : *this)
    if (!type.hide_from_display) types.push_back(&type);
  return types;
}

std::vector<const WeaponType*> WeaponCatalog::get_convoy_visible_weapon_types() const {
  std::vector<const WeaponType*> types;
  for (const WeaponType& type : *this)
    if (!type.hide_from_display && !type.hide_from_convoy) types.push_back(&type);
  return types;
}

}  // namespace qv
