#pragma once
// MenuState ("menu"): the player unit's action menu after its move. Each
// time it becomes the top it rebuilds its list from the unit as it is now:
// the abilities with targets, the event regions under the unit, the
// skills' extra abilities and combat arts, and "Wait". A choice acts at
// once (Wait, a region's event) or pushes the next screen of the command.
// BACK takes the move back (unless the unit has traded) and returns to the
// move screen above this one.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component_system/skill_commands.h"
#include "engine/core/map_state.h"

namespace qv {

class Ability;
class GameContext;
class GameState;
class ItemObject;
class RegionObject;
class UnitObject;

namespace menus {
class Choice;
}

class MenuState final : public MapState {
 public:
  MenuState(std::string name, GameContext& context);
  ~MenuState() override;

  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;
  void end() override;

  // The labels offered, in menu order; empty while no menu is shown.
  std::vector<std::string> labels() const;
  menus::Choice* menu() const { return menu_.get(); }

  struct Entry {
    enum class Kind { Ability, Region, Wait, ExtraAbility, ExtraCategory, CombatArt, ArtCategory, CombatArts };
    std::string label;
    std::string help;
    Kind kind = Kind::Ability;
    const Ability* ability = nullptr;
    std::shared_ptr<RegionObject> region;
    std::shared_ptr<ItemObject> item;
    CombatArt art;
  };

 private:
  void build_entries(GameState& g, UnitObject& unit);
  void add_regions(GameState& g, UnitObject& unit);
  void insert_extra_abilities(UnitObject& unit);
  void insert_combat_arts(UnitObject& unit);
  void build_menu(GameState& g);
  void back(GameState& g);
  HookResult select(GameState& g, const Entry& entry);
  void fire_region(GameState& g, const Entry& entry);
  void choose_extra_category(GameState& g, const std::string& category);
  void choose_art_group(GameState& g, const CombatArts& arts);

  GameContext& game_context_;
  std::shared_ptr<UnitObject> cur_unit_;
  std::vector<Entry> entries_;
  ByCategory<ExtraAbilities> extra_abilities_;
  std::unique_ptr<menus::Choice> menu_;
};

// The extra ability's selection step: its item handed on to combat
// targeting, through a choice of sub-item for a multi-item.
void select_extra_ability(GameContext& context, const std::shared_ptr<UnitObject>& unit,
                          const std::shared_ptr<ItemObject>& item, const std::string& label);
// The combat art's selection step: the art in force, then weapon choice
// among its weapons.
void select_combat_art(GameContext& context, UnitObject& unit, const CombatArt& art);

}  // namespace qv
