/*
 * Adds weapon types and filters them for display; the lists returned hold pointers to the
 * catalog's own records, not copies.
 */
#include "data/database/weapon_catalog.h"

#include "utilities/text_utils.h"

namespace qv {

WeaponType& WeaponCatalog::create_new() {
  WeaponType type;
  type.nid = type.name = get_next_name("New Weapon Type", keys());
  // Kept because the move below empties `type` before the lookup.
  const std::string nid = type.nid;
  append(std::move(type));
  return *get(nid);
}

std::vector<const WeaponType*> WeaponCatalog::get_visible_weapon_types() const {
  std::vector<const WeaponType*> types;
  for (const WeaponType& type : *this)
    if (!type.hide_from_display) types.push_back(&type);
  return types;
}

std::vector<const WeaponType*> WeaponCatalog::get_convoy_visible_weapon_types() const {
  std::vector<const WeaponType*> types;
  // Hiding a type from display also removes its convoy tab, whatever hide_from_convoy says.
  for (const WeaponType& type : *this)
    if (!type.hide_from_display && !type.hide_from_convoy) types.push_back(&type);
  return types;
}

}  // namespace qv
