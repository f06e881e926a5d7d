#pragma once
// CombatAnimation: a class's look in battle: one weapon animation per
// weapon type or special case, and the palettes that recolour their sheets
// as [palette name, palette nid] pairs (the name under which a palette is
// chosen, such as a unit's name or a team's combat colour; the first pair
// is the fallback).
// Saved form (a row of "combat_anims.json"):
//   {"nid", "weapon_anims": [weapon animation, ...], "palettes": [[name, nid], ...]}.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/resources/palette_pairs.h"
#include "data/resources/resource_paths.h"
#include "data/resources/weapon_animation.h"
#include "utilities/data.h"
#include "utilities/value.h"

namespace qv {

struct CombatAnimation {
  std::string nid;
  Data<WeaponAnimation> weapon_anims;
  PalettePairs palettes;

  // The palette pairs, then the weapon animations in order.
  static CombatAnimation restore(const Value& row);
  Value save() const;

  // Gives each weapon animation its sheet: the folder of `path` joined
  // with "<nid>-<weapon animation nid>.png".
  void set_full_path(const std::filesystem::path& path);
  // The sheets of all weapon animations, in order.
  ResourcePaths used_resources() const;
};

}  // namespace qv
