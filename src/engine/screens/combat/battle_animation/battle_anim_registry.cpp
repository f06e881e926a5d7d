/*
 * Finds the battle animation for a unit and hands out players for it and for its effects.
 * find_battle_anim narrows the choice step by step, from combat animation to palette to weapon
 * animation, and gives null as soon as one step fails. Players for combatants are cached and
 * reused, while each effect gets a new player that shares only its images with earlier ones of the
 * same key. Players receive a reference to the registry, through which child effects can be made.
 */
#include "engine/screens/combat/battle_animation/battle_anim_registry.h"

#include <utility>

#include "data/database/database.h"
#include "data/resources/combat_animation.h"
#include "data/resources/effect_animation.h"
#include "data/resources/palette.h"
#include "data/resources/resources.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/combat/battle_animation/battle_anim_choice.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// A null palette becomes an empty nid, so players without a palette can still be keyed.
std::string palette_nid(const Palette* palette) { return palette ? palette->nid : std::string(); }

// Whether every spell command of the weapon animation finds its effect.
bool spells_found(const WeaponAnimation& weapon_anim, const Resources& resources, UnitObject& unit,
                  ItemObject* item) {
  // All poses are checked, not just the one played first, and the first missing effect ends the
  // search.
  for (const auto& pose : weapon_anim.poses.values()) {
    for (const auto& command : pose->timeline) {
      if (command.nid != "spell") continue;
      const Value& value = command.value;
      // Only the first element of a sequence counts as the effect's name; any other form of value
      // leaves the choice to the item.
      const Value* arg = value.is_sequence() && !value.items().empty() ? &value.items()[0] : nullptr;
      std::string effect_nid;
      if (arg && arg->is_string() && !arg->as_string().empty()) {
        effect_nid = arg->as_string();
      } else if (!item) {
        QV_WARNING("Could not find item to use for spell animation in weapon anim {}", weapon_anim.nid);
        return false;
      } else {
        // For a spell without a name, an item "Fire" that has no effect animation set is looked up
        // as the effect "Fire".
        effect_nid = item_system::effect_animation(&unit, item).value_or(item->nid);
      }
      if (!resources.combat_effects.get(effect_nid)) {
        QV_WARNING("Could not find spell animation for effect {} in weapon anim {}", effect_nid, weapon_anim.nid);
        return false;
      }
    }
  }
  return true;
}

}  // namespace

BattleAnimRegistry::BattleAnimRegistry(const Services& services, TeamPaletteLookup team_palette)
    : services_(services), resources_(services.resources()), team_palette_(std::move(team_palette)) {}

// Takes the palette by reference, so a caller here must have one; make_effect_anim takes a pointer
// because a child effect's palette may be null.
std::unique_ptr<BattleAnimation> BattleAnimRegistry::get_effect_anim(const EffectAnimation& effect,
                                                                     const std::string& palette_name,
                                                                     const Palette& palette, UnitObject* unit,
                                                                     ItemObject* item) {
  return make_effect_anim(effect, palette_name, &palette, unit, item);
}

std::unique_ptr<BattleAnimationPlayer> BattleAnimRegistry::make_effect_anim(const EffectAnimation& effect,
                                                                            const std::string& palette_name,
                                                                            const Palette* palette, UnitObject* unit,
                                                                            ItemObject* item) {
  const EffectKey key{effect.nid, palette_name, palette_nid(palette)};
  // A new key creates an empty entry. The first player starts from that and its images are stored
  // below; later players with the same key receive them. Unit and item are left out of the key, so
  // players for different units share images too.
  auto& images = effects_[key];
  auto player = std::make_unique<BattleAnimationPlayer>(*this, AnimationRecord::of(effect), palette_name, palette,
                                                        unit, item, images);
  if (!images) images = player->shared_images();
  return player;
}

// The child takes over the requester's palette name, unit and item. An unknown effect gives null,
// which the caller has to handle.
std::unique_ptr<BattleAnimationPlayer> BattleAnimRegistry::make_child_effect(std::string_view effect_nid,
                                                                             const BattleAnimationPlayer& requester) {
  const EffectAnimation* effect = resources_.combat_effects.get(effect_nid);
  if (!effect) return nullptr;
  const Palette* palette =
      effect_palette(*effect, requester.palette_name, requester.current_palette, resources_.combat_palettes);
  return make_effect_anim(*effect, requester.palette_name, palette, requester.unit, requester.item);
}

std::shared_ptr<BattleAnimationPlayer> BattleAnimRegistry::get_anim(const CombatAnimation& combat_anim,
                                                                    const WeaponAnimation& weapon_anim,
                                                                    const std::string& palette_name,
                                                                    const Palette* palette, UnitObject* unit,
                                                                    ItemObject* item) {
  // The unit is not part of the key, so two units with the same animation and palette meet at one
  // cache entry. The check of the bound unit below keeps them from sharing a player.
  const CombatantKey key{combat_anim.nid, weapon_anim.nid, palette_name, palette_nid(palette)};
  auto& cached = combatants_[key];
  const auto make = [&] {
    return std::make_shared<BattleAnimationPlayer>(*this, AnimationRecord::of(weapon_anim), palette_name, palette,
                                                   unit, item);
  };
  if (!cached) return cached = make();
  // Bound to another unit: this one gets a player of its own, not kept.
  if (cached->unit && cached->unit != unit) return make();
  // The same unit may return with another item, so the item is bound again and the player cleared
  // before reuse. Anyone still holding this player from an earlier call sees it reset, since the
  // pointer is shared.
  cached->unit = unit;
  cached->item = item;
  cached->clear();
  return cached;
}

std::shared_ptr<BattleAnimation> BattleAnimRegistry::get_battle_anim(UnitObject& unit, ItemObject* item,
                                                                     int distance, const Klass* klass,
                                                                     bool default_variant, bool allow_transform,
                                                                     bool allow_revert) {
  return find_battle_anim(unit, item, distance, klass, default_variant, allow_transform, allow_revert);
}

// Null means that the unit has no usable battle animation for this item, and the caller must be
// ready for it.
std::shared_ptr<BattleAnimationPlayer> BattleAnimRegistry::find_battle_anim(UnitObject& unit, ItemObject* item,
                                                                           int distance, const Klass* klass,
                                                                           bool default_variant, bool allow_transform,
                                                                           bool allow_revert) {
  // An item that forces the map animation ends the search before anything is looked up.
  if (item && item_system::force_map_anim(&unit, item)) return nullptr;
  std::string anim_nid;
  // A class passed in replaces both the skills' change of animation and the unit's own class; even
  // if it names no animation, those are not consulted.
  if (klass) {
    anim_nid = klass->combat_anim_nid.value_or("");
  } else {
    anim_nid = skill_system::change_animation(unit).value_or("");
    if (anim_nid.empty() && unit.klass)
      if (const Klass* own = services_.database().classes.get(*unit.klass)) anim_nid = own->combat_anim_nid.value_or("");
  }
  // With default_variant the skills are not asked and the unit's own variant counts.
  const std::string variant =
      default_variant ? unit.variant.value_or("") : skill_system::change_variant(unit).value_or(unit.variant.value_or(""));
  const CombatAnimation* combat_anim = nullptr;
  // The variant's own animation is tried before the plain one: "Knight" with variant "F" looks for
  // "KnightF", then "Knight".
  if (!anim_nid.empty() && !variant.empty()) combat_anim = resources_.combat_anims.get(anim_nid + variant);
  if (!combat_anim) combat_anim = resources_.combat_anims.get(anim_nid);
  if (!combat_anim) return nullptr;

  const auto [palette_name, palette] = get_palette(combat_anim->palettes, unit, resources_.combat_palettes,
                                                   team_palette_);
  if (!palette) {
    QV_WARNING("Could not find valid palette for {}", unit.nid);
    return nullptr;
  }
  const std::string weapon_nid = weapon_anim_nid(services_.database(), *combat_anim, unit, item, distance, allow_transform, allow_revert);
  const WeaponAnimation* weapon_anim = combat_anim->weapon_anims.get(weapon_nid);
  // Drops the six letters of "Ranged", so a missing "RangedLance" falls back to "Lance". Names
  // starting with "Magic" have no such step, as their fallback was already applied when the nid
  // was chosen.
  if (!weapon_anim && weapon_nid.starts_with("Ranged"))
    weapon_anim = combat_anim->weapon_anims.get(std::string_view(weapon_nid).substr(6));
  if (!weapon_anim) {
    QV_WARNING("Could not find valid weapon animation. Trying: {}", weapon_nid);
    return nullptr;
  }
  // Checked before a player is made or rebound, so a failed search leaves the cache and its
  // players untouched.
  if (!spells_found(*weapon_anim, resources_, unit, item)) return nullptr;
  return get_anim(*combat_anim, *weapon_anim, palette_name, palette, &unit, item);
}

}  // namespace qv
