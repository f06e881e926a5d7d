#pragma once
// BattleAnimRegistry: the engine's battle-animation maker. It chooses a
// unit's animation and palette (battle_anim_choice.h), builds players and
// keeps them so that recolouring a sheet runs once per key while the
// program runs: a combatant's player is reused from fight to fight (bound
// to one unit at a time), an effect's recoloured frames are shared by
// every copy of that effect. It also holds the speed every timing command
// is scaled by. Start-up installs a fresh one when the display starts.

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/combat/battle_animation.h"
#include "engine/game/services.h"
#include "engine/screens/combat/battle_animation/battle_anim_choice.h"
#include "engine/screens/combat/battle_animation/battle_animation_player.h"

namespace qv {

struct CombatAnimation;
class Resources;

class BattleAnimRegistry final : public BattleAnimationMaker {
 public:
  // Reads records from the services' resources and database, which
  // outlive the registry; a team's combat palette name comes from
  // `team_palette`. Its players draw and play sounds with the services.
  explicit BattleAnimRegistry(const Services& services, TeamPaletteLookup team_palette = {});

  std::unique_ptr<BattleAnimation> get_effect_anim(const EffectAnimation& effect, const std::string& palette_name,
                                                   const Palette& palette, UnitObject* unit,
                                                   ItemObject* item) override;
  std::shared_ptr<BattleAnimation> get_battle_anim(UnitObject& unit, ItemObject* item, int distance = 1,
                                                   const Klass* klass = nullptr, bool default_variant = false,
                                                   bool allow_transform = false, bool allow_revert = false) override;
  void set_battle_anim_speed(double speed) override { battle_anim_speed = speed; }

  // get_battle_anim, giving the engine's player itself.
  std::shared_ptr<BattleAnimationPlayer> find_battle_anim(UnitObject& unit, ItemObject* item, int distance = 1,
                                                          const Klass* klass = nullptr, bool default_variant = false,
                                                          bool allow_transform = false, bool allow_revert = false);

  // The cached combatant of that key when it is free or already this
  // unit's (cleared and given the unit and item), else a new one; a new
  // one is kept only when the key was free.
  std::shared_ptr<BattleAnimationPlayer> get_anim(const CombatAnimation& combat_anim,
                                                  const WeaponAnimation& weapon_anim,
                                                  const std::string& palette_name, const Palette* palette,
                                                  UnitObject* unit, ItemObject* item);
  // A new effect player; its recoloured frames are made once per key.
  std::unique_ptr<BattleAnimationPlayer> make_effect_anim(const EffectAnimation& effect,
                                                          const std::string& palette_name, const Palette* palette,
                                                          UnitObject* unit, ItemObject* item);
  // A child effect of `requester` by nid, in the palette the effect rule
  // picks; null when the effect catalog lacks it.
  std::unique_ptr<BattleAnimationPlayer> make_child_effect(std::string_view effect_nid,
                                                           const BattleAnimationPlayer& requester);

  const Resources& resources() const { return resources_; }
  const Services& services() const { return services_; }

  double battle_anim_speed = 1;

 private:
  // Keys are tuples, so names holding "_" never collide.
  using CombatantKey = std::tuple<std::string, std::string, std::string, std::string>;
  using EffectKey = std::tuple<std::string, std::string, std::string>;

  const Services& services_;
  const Resources& resources_;
  TeamPaletteLookup team_palette_;
  std::map<CombatantKey, std::shared_ptr<BattleAnimationPlayer>> combatants_;
  std::map<EffectKey, std::shared_ptr<const ImageDirectory>> effects_;
};

}  // namespace qv
