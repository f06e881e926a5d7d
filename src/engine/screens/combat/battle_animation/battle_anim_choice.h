#pragma once
// Which battle animation a unit shows: the palette it is drawn in, the
// weapon animation its item and distance call for, and the palette a child
// effect takes from the animation that asks for it.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "data/resources/palette_pairs.h"

namespace qv {

class Database;
class ItemObject;
class Palette;
class PaletteCatalog;
class UnitObject;
struct CombatAnimation;
struct EffectAnimation;

// The combat palette name of a team (its `combat_variant_palette`), or
// nothing for a team without one.
using TeamPaletteLookup = std::function<std::optional<std::string>(const std::string& team)>;

// The palette pair that the unit's name, else its nid, else its variant,
// else its team's palette name picks, else the first pair; the palette is
// null when the catalog lacks it or there are no pairs.
std::pair<std::string, const Palette*> get_palette(const PalettePairs& palettes, const UnitObject& unit,
                                                   const PaletteCatalog& catalog,
                                                   const TeamPaletteLookup& team_palette);

// The nid of the weapon animation for the item at that distance, before
// the lookup's fall-backs: "Unarmed" without an item, "Transform" or
// "Revert" when asked for and the item transforms, the item's own
// animation, "Magic"/"Ranged" + item or weapon type, the weapon type, and
// "MagicGeneric" for magic the animation lacks.
std::string weapon_anim_nid(const Database& database, const CombatAnimation& combat_anim, UnitObject& unit,
                            ItemObject* item, int distance, bool allow_transform, bool allow_revert);

// The palette of a child effect asked for by an animation drawn in
// `palette` under `palette_name`: that palette when the effect lists it,
// the effect's pair of that name, the effect's first pair, else the
// requester's own palette. A palette nid the catalog lacks falls back to
// the requester's palette.
const Palette* effect_palette(const EffectAnimation& effect, const std::string& palette_name,
                              const Palette* palette, const PaletteCatalog& catalog);

}  // namespace qv
