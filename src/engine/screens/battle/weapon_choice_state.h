#pragma once
// The choice of the item a unit attacks with, before combat targeting:
// WeaponChoiceState ("weapon_choice"), SpellChoiceState ("spell_choice")
// and AbilityMultiItemChoiceState ("ability_multi_item_choice") are one
// screen told apart by a row of data (ItemChoiceKind). Moving through the
// list equips each row on trial, so the reach highlight and description
// panel show what it would do; a multi-item opens the same screen again
// over its sub-items; SELECT hands the choice on under memory "item".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/map_state.h"

namespace qv {

class GameContext;
class ItemObject;
class UnitObject;

namespace hud {
class ItemDescriptionPanel;
}
namespace menus {
class Choice;
}

// What the three screens differ in.
struct ItemChoiceKind {
  enum class Offers { Weapons, Spells, WeaponsOrSpells };
  enum class ToTop { ChoiceOrOutermostParent, FirstOfSameNid };
  // The state a multi-item's sub-items open, and the memory key that
  // hands them (and the list this screen reads first).
  std::string_view state;
  std::string_view list_key;
  Offers offers;
  // Without a non-empty list, the unit's own items of that sort with
  // targets; otherwise nothing.
  bool falls_back_to_unit_items;
  // SELECT equips the choice and BACK re-equips the weapon held before.
  bool equips;
  ToTop to_top;
};

class WeaponChoiceState : public MapState {
 public:
  WeaponChoiceState(std::string name, GameContext& context);
  ~WeaponChoiceState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;
  void end() override;

  // The items offered, as the menu shows them.
  std::vector<std::shared_ptr<ItemObject>> shown() const;
  menus::Choice* menu() const { return menu_.get(); }
  // The unit's equipped weapon, the description panel and the reach
  // highlight follow the menu's current row.
  void trial_step();

 protected:
  WeaponChoiceState(std::string name, GameContext& context, const ItemChoiceKind& kind);

 private:
  std::vector<std::shared_ptr<ItemObject>> source();
  bool offered(ItemObject& item) const;
  bool has_targets(ItemObject& item) const;
  std::shared_ptr<ItemObject> current_item() const;
  void equip(const std::shared_ptr<ItemObject>& item);
  void highlight_reach(ItemObject& item);
  void bring_to_top(const std::shared_ptr<ItemObject>& chosen);
  void select(const std::shared_ptr<ItemObject>& item);

  GameContext& game_context_;
  const ItemChoiceKind& kind_;
  std::shared_ptr<UnitObject> cur_unit_;
  std::vector<std::shared_ptr<ItemObject>> options_;
  // As shown: by inventory slot.
  std::vector<std::shared_ptr<ItemObject>> sorted_;
  std::shared_ptr<ItemObject> current_equipped_;
  std::unique_ptr<menus::Choice> menu_;
  std::unique_ptr<hud::ItemDescriptionPanel> item_desc_panel_;
};

class SpellChoiceState final : public WeaponChoiceState {
 public:
  SpellChoiceState(std::string name, GameContext& context);
};

class AbilityMultiItemChoiceState final : public WeaponChoiceState {
 public:
  AbilityMultiItemChoiceState(std::string name, GameContext& context);
};

}  // namespace qv
