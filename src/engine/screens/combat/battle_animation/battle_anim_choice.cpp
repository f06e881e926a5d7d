/*
 * Turns a unit, its item and the distance into the names and palettes that the animation lookup
 * needs. The functions keep no state; each tries candidates in a fixed order and settles for the
 * first that fits. A returned palette can be null, so callers have to check it.
 */
#include "engine/screens/combat/battle_animation/battle_anim_choice.h"

#include <algorithm>
#include <array>

#include "data/database/database.h"
#include "data/database/weapon_catalog.h"
#include "data/resources/combat_animation.h"
#include "data/resources/effect_animation.h"
#include "data/resources/palette_catalog.h"
#include "engine/component_system/item_system.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"

namespace qv {

std::pair<std::string, const Palette*> get_palette(const PalettePairs& palettes, const UnitObject& unit,
                                                   const PaletteCatalog& catalog,
                                                   const TeamPaletteLookup& team_palette) {
  if (palettes.empty()) return {"", nullptr};
  // An absent or empty name matches nothing, so an empty variant cannot pick a pair whose name
  // happens to be empty.
  const auto named = [&](const std::optional<std::string>& name) {
    return name && !name->empty() ? std::find_if(palettes.begin(), palettes.end(),
                                                 [&](const auto& pair) { return pair.first == *name; })
                                  : palettes.end();
  };
  const std::array<std::optional<std::string>, 4> wanted = {
      unit.name, unit.nid, unit.variant, team_palette ? team_palette(unit.team) : std::nullopt};
  // The first pair stays chosen unless a wanted name matches. With pairs "Red" and "Blue", a unit
  // matched by nothing but the team palette "Blue" gets the second.
  auto chosen = palettes.begin();
  for (const auto& name : wanted) {
    if (const auto found = named(name); found != palettes.end()) {
      chosen = found;
      break;
    }
  }
  // The name returned is that of the chosen pair, which may differ from every name the unit
  // offered.
  return {chosen->first, catalog.get(chosen->second)};
}

std::string weapon_anim_nid(const Database& database, const CombatAnimation& combat_anim, UnitObject& unit,
                            ItemObject* item, int distance, bool allow_transform, bool allow_revert) {
  if (!item) return "Unarmed";
  // Transform is tested first, so it wins when both flags are set.
  if (allow_transform && item_system::transforms(&unit, item)) return "Transform";
  if (allow_revert && item_system::transforms(&unit, item)) return "Revert";
  const std::string type = item_system::weapon_type(&unit, item).value_or("");
  const WeaponType* type_record = type.empty() ? nullptr : database.weapons.get(type);
  const std::string weapon = type.empty() ? "Neutral" : type;
  const bool magic = is_magic(&unit, *item, distance);
  const bool ranged = is_ranged(unit, *item);
  const auto has = [&](const std::string& nid) { return combat_anim.weapon_anims.get(nid) != nullptr; };

  std::string nid;
  // Only the plain item nid is tested. The prefixed name may be absent from the animation: an item
  // "Javelin" at distance 2 gives "RangedJavelin" even if only "Javelin" exists.
  if (has(item->nid)) {
    nid = magic                     ? "Magic" + item->nid
          : ranged && distance > 1 ? "Ranged" + item->nid
                                   : item->nid;
  } else if (magic) {
    nid = "Magic" + weapon;
  } else if (ranged) {
    // Distance alone does not drop the prefix here: at distance 1 a ranged "Lance" gives "Lance"
    // only if its type forces the melee animation, else "RangedLance".
    nid = distance <= 1 && type_record && type_record->force_melee_anim ? weapon : "Ranged" + weapon;
  } else {
    nid = weapon;
  }
  if (magic && !has(nid)) nid = "MagicGeneric";
  return nid;
}

const Palette* effect_palette(const EffectAnimation& effect, const std::string& palette_name,
                              const Palette* palette, const PaletteCatalog& catalog) {
  const auto& pairs = effect.palettes;
  // Compared by palette nid and not by pair name, so the requester's palette is kept under
  // whatever name the effect lists it.
  if (palette && std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.second == palette->nid; }))
    return palette;
  const Palette* chosen = nullptr;
  if (const auto named = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == palette_name; });
      named != pairs.end()) {
    chosen = catalog.get(named->second);
  } else if (!pairs.empty()) {
    chosen = catalog.get(pairs.front().second);
  } else {
    return palette;
  }
  // A palette the catalog lacks: the requester's own keeps the effect drawn.
  return chosen ? chosen : palette;
}

}  // namespace qv
