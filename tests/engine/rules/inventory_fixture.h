/*
 * Gives item, inventory and convoy tests a ready database and short helpers for building units
 * that carry items from it. SetUp registers the components first and then restores the items and
 * skills that name them; unit_with, item and learn create objects from those nids. The recording
 * components write to one shared list, which a test reads through inventory_calls after the
 * actions it checks. TearDown drops the epoch and the database, so the next test starts from
 * nothing.
 */
#pragma once
// A small database for the item, inventory and convoy rule tests: weapons
// with ranks and uses, a bow, a staff, tomes in nested multi-items,
// accessories, healing items, a key; skills that move ranges and prices;
// and components that record the inventory hooks in the order they fire.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/component_system/native_component.h"
#include "engine/component_system/native_components.h"
#include "engine/core/epoch.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "utilities/json_value.h"

namespace qv::test {

// Every recording component appends "<item|skill>.<hook>".
inline std::vector<std::string>& inventory_calls() {
  // A static inside an inline function is a single object for the whole program, so each source
  // file that includes this header sees the same list. It grows until someone clears it.
  static std::vector<std::string> calls;
  return calls;
}

// The nid given here is the name the JSON below uses in its component lists, so "haggle" must
// match in both places. The macro is undefined after the last component to keep it out of the
// including files.
#define QV_TEST_SPEC(Class, nid) \
  static ComponentSpec spec() { return {#Class, nid, {}, {}, {}, ""}; }

// The hooks keep nothing in the component. They append to the shared list, so calls from several
// items and skills end up in one sequence that shows their order.
struct RecordingItem : ItemComponent {
  QV_TEST_SPEC(RecordingItem, "recording_item")
  void on_add_item(UnitObject*, ItemObject*) const { inventory_calls().push_back("item.on_add_item"); }
  void on_remove_item(UnitObject*, ItemObject*) const { inventory_calls().push_back("item.on_remove_item"); }
  void on_equip_item(UnitObject*, ItemObject*) const { inventory_calls().push_back("item.on_equip_item"); }
  void on_unequip_item(UnitObject*, ItemObject*) const { inventory_calls().push_back("item.on_unequip_item"); }
};
// Skill hooks take the unit by reference where item hooks take a pointer. The "skill." prefix
// tells the two apart when the same event reaches both.
struct RecordingSkill : SkillComponent {
  QV_TEST_SPEC(RecordingSkill, "recording_skill")
  void on_add_item(UnitObject&, ItemObject*) const { inventory_calls().push_back("skill.on_add_item"); }
  void on_remove_item(UnitObject&, ItemObject*) const { inventory_calls().push_back("skill.on_remove_item"); }
  void on_equip_item(UnitObject&, ItemObject*) const { inventory_calls().push_back("skill.on_equip_item"); }
  void on_unequip_item(UnitObject&, ItemObject*) const { inventory_calls().push_back("skill.on_unequip_item"); }
};
// The item may not be used by anyone.
struct Unusable : ItemComponent {
  QV_TEST_SPEC(Unusable, "unusable")
  bool available(UnitObject*, ItemObject*) const { return false; }
};
// The item stays with its holder: it cannot go to the convoy.
struct Bound : ItemComponent {
  QV_TEST_SPEC(Bound, "bound")
  bool storeable(UnitObject*, ItemObject*) const { return false; }
};
// The figure comes from the skill's data, so Haggler returns 0.5 and another skill could reuse the
// component with a different number.
struct Haggle : SkillComponent {
  QV_TEST_SPEC(Haggle, "haggle")
  std::optional<double> modify_buy_price(UnitObject&, ItemObject*) const { return value().as_number(); }
};
// The count comes from the skill's data, 1 for Pockets, narrowed from the stored integer to int.
struct ExtraAccessorySlots : SkillComponent {
  QV_TEST_SPEC(ExtraAccessorySlots, "extra_accessory_slots")
  std::optional<int> num_accessories_offset(UnitObject&) const { return static_cast<int>(value().as_int()); }
};

#undef QV_TEST_SPEC

// A fixture that derives from this one and overrides SetUp or TearDown must call the version here
// as well, or its tests run without the database or leave it filled.
class InventoryTest : public ::testing::Test {
 protected:
  // The order matters: the old database goes first, then the component classes are registered, and
  // only then is the data that names them restored.
  void SetUp() override {
    reset_db();
    epoch::init();
    // The list outlives each test, so calls recorded by an earlier one would otherwise show up in
    // this one.
    inventory_calls().clear();
    register_native_components();
    // These registrations run again before each test of the process, so a component added here
    // must bear being registered repeatedly.
    register_native<RecordingItem>(get_item_components());
    register_native<RecordingSkill>(get_skill_components());
    register_native<Unusable>(get_item_components());
    register_native<Bound>(get_item_components());
    register_native<Haggle>(get_skill_components());
    register_native<ExtraAccessorySlots>(get_skill_components());
    // The requirements are thresholds of weapon experience. unit_with gives 71, exactly the start
    // of C, so the unit just meets the Sword's rank; at 70 it would only hold D.
    db().weapon_ranks.restore(json(R"([{"rank": "E", "requirement": 1}, {"rank": "D", "requirement": 31},
                                        {"rank": "C", "requirement": 71}])"));
    // The units' class may use every weapon type of the items.
    db().classes.restore(json(R"([{"nid": "Armsmaster", "name": "Armsmaster",
      "wexp_gain": {"Sword": [true, 1, 0], "Lance": [true, 1, 0], "Axe": [true, 1, 0]}}])"));
    // Many entries differ by a single trait so that a test can isolate it: Club is a weapon
    // without uses, Bound Salve heals but is not marked usable, Rock has no components. Arsenal
    // holds Sword and Tome Pair, which itself holds Fire and Thunder, giving two levels of
    // nesting. Tests rely on these numbers, so a new case is better served by a new item than by
    // changing one.
    db().items.restore(json(R"([
      {"nid": "Sword", "name": "Sword", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["weapon", null], ["value", 460], ["uses", 40], ["min_range", 1], ["max_range", 1],
                      ["weapon_type", "Sword"], ["weapon_rank", "C"]]},
      {"nid": "Lance", "name": "Lance", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["weapon", null], ["uses", 30], ["weapon_type", "Lance"], ["weapon_rank", "E"]]},
      {"nid": "Axe", "name": "Axe", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["weapon", null], ["uses", 45], ["weapon_type", "Axe"]]},
      {"nid": "Club", "name": "Club", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["weapon", null]]},
      {"nid": "Dagger", "name": "Dagger", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["weapon", null], ["weapon_rank", "D"], ["uses", 20]]},
      {"nid": "Iron Bow", "name": "Iron Bow", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["weapon", null], ["min_range", 2], ["max_range", 2], ["uses", 45]]},
      {"nid": "Staff", "name": "Staff", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["spell", null], ["min_range", 1], ["max_range", 99], ["heal", 10], ["uses", 15]]},
      {"nid": "Wild Tome", "name": "Wild Tome", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["weapon", null], ["min_range", 1], ["max_range", -1]]},
      {"nid": "Fire", "name": "Fire", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["spell", null], ["magic", null], ["max_range", 2], ["uses", 40]]},
      {"nid": "Thunder", "name": "Thunder", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["spell", null], ["magic", null], ["max_range", 2], ["uses", 30]]},
      {"nid": "Tome Pair", "name": "Tome Pair", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["multi_item", ["Fire", "Thunder"]]]},
      {"nid": "Arsenal", "name": "Arsenal", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["multi_item", ["Sword", "Tome Pair"]]]},
      {"nid": "Ring", "name": "Ring", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["accessory", null], ["stat_change", [["DEF", 2]]]]},
      {"nid": "Charm", "name": "Charm", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["accessory", null]]},
      {"nid": "Cursed Charm", "name": "Cursed Charm", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["accessory", null], ["unusable", null]]},
      {"nid": "Rusty Sword", "name": "Rusty Sword", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["weapon", null], ["unusable", null]]},
      {"nid": "Vulnerary", "name": "Vulnerary", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["usable", null], ["heal", 10], ["uses", 3]]},
      {"nid": "Elixir", "name": "Elixir", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["usable", null], ["heal", 99], ["uses", 3]]},
      {"nid": "Bound Lance", "name": "Bound Lance", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["weapon", null], ["bound", null]]},
      {"nid": "Bound Salve", "name": "Bound Salve", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["heal", 5], ["uses", 1], ["bound", null]]},
      {"nid": "Seal", "name": "Seal", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["unrepairable", null], ["uses", 5], ["value", 100]]},
      {"nid": "Rock", "name": "Rock", "desc": "", "icon_nid": null, "icon_index": [0, 0], "components": []},
      {"nid": "Recorded", "name": "Recorded", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["weapon", null], ["recording_item", null]]},
      {"nid": "Recorded Ring", "name": "Recorded Ring", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["accessory", null], ["recording_item", null]]}
    ])"));
    // Short Sight's -5 is larger than the maximum range of Sword (1) or Fire (2), so a plain sum
    // would fall below zero, as in 2 - 5 = -3. It serves for testing the lower end, while Far
    // Shot's +1 serves for an ordinary increase.
    db().skills.restore(json(R"([
      {"nid": "Far Shot", "name": "Far Shot", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["modify_max_range", 1]]},
      {"nid": "Short Sight", "name": "Short Sight", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["modify_max_range", -5]]},
      {"nid": "Haggler", "name": "Haggler", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["haggle", 0.5]]},
      {"nid": "Pockets", "name": "Pockets", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["extra_accessory_slots", 1]]},
      {"nid": "Recorder", "name": "Recorder", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["recording_skill", null]]}
    ])"));
    // Fixed starting points make the uids the same however many tests ran before. Items and skills
    // count separately, so an item and a skill can both carry uid 100.
    ItemObject::set_next_uid(100);
    SkillObject::set_next_uid(100);
  }

  // GoogleTest calls this even when the test body has failed, so a failure does not leave data
  // behind for the next test.
  void TearDown() override {
    epoch::reset();
    reset_db();
  }

  // The ordered JSON type keeps object keys in the order written. Malformed text throws from
  // parse, which makes a typing mistake in the data fail the test at once.
  static Value json(const char* text) { return value_from_json(nlohmann::ordered_json::parse(text)); }

  // An Armsmaster with HP `hp` and rank C in every type, carrying new
  // items of those nids, in order.
  static std::shared_ptr<UnitObject> unit_with(const std::vector<std::string>& item_nids,
                                               const std::string& nid = "Alden", int hp = 20) {
    // Only the class, weapon experience and HP are set here, so a test that depends on another
    // stat must set it itself.
    auto unit = std::make_shared<UnitObject>(nid);
    unit->klass = "Armsmaster";
    // These types match the wexp_gain entries of Armsmaster; a new weapon type has to be added in
    // both places.
    for (const char* type : {"Sword", "Lance", "Axe"}) unit->wexp.set(type, 71);
    unit->stats.set("HP", hp);
    for (const std::string& item_nid : item_nids) unit->add_item(item(item_nid));
    return unit;
  }
  // The item is created with no unit, so it can be tested unowned or handed to a unit afterwards,
  // as unit_with does through add_item.
  static std::shared_ptr<ItemObject> item(const std::string& nid) { return create_item(nullptr, nid); }
  // Unlike an item here, the skill is created for its unit and then added to it, so both steps
  // must name the same unit.
  static void learn(UnitObject& unit, const std::string& skill_nid) {
    unit.add_skill(create_skill(&unit, skill_nid));
  }
  // An empty pointer becomes "none" instead of being skipped, so the result has the same length as
  // the input and a gap shows at its position.
  static std::vector<std::string> nids(const std::vector<std::shared_ptr<ItemObject>>& items) {
    std::vector<std::string> out;
    for (const auto& held : items) out.push_back(held ? held->nid : "none");
    return out;
  }
};

}  // namespace qv::test
