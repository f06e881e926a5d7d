#pragma once
// The built-in options of a unit's action menu. Each ability is stateless:
// it says which tiles it can be aimed at from where the unit stands (an
// empty answer hides the option), may paint its reach on the map, and
// carries out the choice once the player has picked a tile. The unit the
// player picked (the one under the cursor, or for Trade possibly the unit
// it carries) is in the game's memory under "trade_partner".
//
// Abilities lent by skills are items and go through the target system
// instead (skill_system::get_extra_abilities).

#include <array>
#include <set>
#include <string_view>

#include "utilities/types.h"

namespace qv {

class UnitObject;

class Ability {
 public:
  using Tiles = std::set<Point>;

  // The menu text; followed by "_desc", the key of its help text.
  const std::string_view name;

  constexpr explicit Ability(std::string_view name) : name(name) {}
  Ability(const Ability&) = delete;
  Ability& operator=(const Ability&) = delete;
  virtual ~Ability() = default;

  // The tiles the ability can be aimed at; empty by default.
  virtual Tiles targets(UnitObject& unit) const;
  // Paints the ability's reach on the map; answers whether anything was
  // painted. Nothing by default.
  virtual bool highlights(UnitObject& unit) const;
  // Carries the ability out on the picked tile; nothing by default.
  virtual void apply(UnitObject& unit) const;
};

// `Members` are the operations the class overrides.
#define QV_ABILITY(Class, text, ...)                         \
  class Class final : public Ability {                       \
   public:                                                   \
    constexpr Class() : Ability(text) {}                     \
    __VA_ARGS__                                              \
  };
#define QV_TARGETS Tiles targets(UnitObject& unit) const override;
#define QV_PAINTS bool highlights(UnitObject& unit) const override;
#define QV_ACTS void apply(UnitObject& unit) const override;
// clang-format off
// Attack, Spells, Item and Supply: the menu acts itself (weapon and spell
// choice, the item menu, the convoy).
QV_ABILITY(AttackAbility, "Attack", QV_TARGETS QV_PAINTS)
QV_ABILITY(SpellAbility, "Spells", QV_TARGETS QV_PAINTS)
QV_ABILITY(TalkAbility, "Talk", QV_TARGETS QV_ACTS)
QV_ABILITY(SupportAbility, "Support", QV_TARGETS QV_ACTS)
QV_ABILITY(DropAbility, "Drop", QV_TARGETS QV_ACTS)
QV_ABILITY(RescueAbility, "Rescue", QV_TARGETS QV_ACTS)
QV_ABILITY(TakeAbility, "Take", QV_TARGETS QV_ACTS)
QV_ABILITY(GiveAbility, "Give", QV_TARGETS QV_ACTS)
QV_ABILITY(PairUpAbility, "Pair Up", QV_TARGETS QV_ACTS)
QV_ABILITY(SeparateAbility, "Separate", QV_TARGETS QV_ACTS)
QV_ABILITY(SwitchAbility, "Switch", QV_TARGETS QV_ACTS)
QV_ABILITY(TransferAbility, "Transfer", QV_TARGETS QV_ACTS)
QV_ABILITY(ItemAbility, "Item", QV_TARGETS)
QV_ABILITY(SupplyAbility, "Supply", QV_TARGETS)
QV_ABILITY(TradeAbility, "Trade", QV_TARGETS QV_ACTS)
// clang-format on
#undef QV_ABILITY
#undef QV_TARGETS
#undef QV_PAINTS
#undef QV_ACTS

// The fifteen abilities in menu order; the first three are offered before
// the options of event regions, the other twelve after them.
extern const std::array<const Ability*, 15> ABILITIES;
extern const std::array<const Ability*, 3> PRIMARY_ABILITIES;
extern const std::array<const Ability*, 12> OTHER_ABILITIES;

}  // namespace qv
