#pragma once
// Fighters on an open 8x8 plain over the demo's database (its equations,
// weapons, triangle and ranks), with the engine's combat figures
// installed. A fighter is a registered unit of the Lord class (here free
// to use every weapon type) with the stats given (all others 0), its weapon
// experience in every weapon type high enough for the demo's weapons, and,
// when named, a weapon of the database equipped.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/board/board_fixture.h"
#include "engine/combat/combat_figures.h"
#include "engine/core/epoch.h"
#include "data/database/component_registry.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/item_funcs.h"

namespace qv::test {

class CombatTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    // Here the Lord class may use every weapon type, so that a fighter
    // wields any of the demo's weapons.
    for (const auto& type : db().weapons) db().classes.get("Lord")->wexp_gain.set(type.nid, WexpGain{true, 1, {}});
    make_level(std::vector<std::string>(8, std::string(8, '.')));
    install_combat_calcs(std::make_unique<CombatFigures>());
  }

 public:

  static void set_constant(const char* nid, Value value) { db().constants.get(nid)->set_value(std::move(value)); }

  std::shared_ptr<UnitObject> fighter(const std::string& nid, const std::string& team, std::optional<Point> pos,
                                      const std::map<std::string, int>& stats, const std::string& weapon = "") {
    auto unit = add_unit(nid, team, pos);
    for (const auto& stat : db().stats)
      if (stat.nid != "HP" && stat.nid != "MOV") unit->stats.set(stat.nid, 0);
    for (const auto& [stat, value] : stats) unit->stats.set(stat, value);
    unit->set_hp(unit->get_max_hp());
    for (const char* type : {"Sword", "Lance", "Axe", "Bow", "Anima", "Light", "Dark", "Staff"}) unit->wexp.set(type, 71);
    if (!weapon.empty()) give(*unit, weapon);
    return unit;
  }

  // A new item of the database carried by the unit, equipped when it can be.
  std::shared_ptr<ItemObject> give(UnitObject& unit, const std::string& item_nid) {
    auto item = create_item(&unit, item_nid);
    g.register_item(item);
    unit.add_item(item);
    if (unit.can_equip(*item)) unit.equip(item);
    return item;
  }

  // Adds a component of the registry to the item.
  static void add_component(ItemObject& item, const char* nid, Value value = {}) {
    item.components.append(
        std::static_pointer_cast<ItemComponent>(get_item_components().find(nid)->make(std::move(value))));
    item.point_components_at(&item);
  }

  // A new skill record of one component of the registry, given to the unit.
  void teach(UnitObject& unit, const std::string& skill_nid, const char* component, Value value = {}) {
    if (!db().skills.get(skill_nid)) {
      auto prefab = std::make_shared<SkillPrefab>(skill_nid, skill_nid, "");
      prefab->add_component(
          std::static_pointer_cast<SkillComponent>(get_skill_components().find(component)->make(std::move(value))));
      db().skills.append(prefab, true);
    }
    auto skill = create_skill(&unit, skill_nid);
    g.register_skill(skill);
    unit.add_skill(skill);
    epoch::alter_state();
  }

  static const CombatCalcs& calcs() { return combat_calcs(); }
};

}  // namespace qv::test
