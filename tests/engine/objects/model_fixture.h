/*
 * Gives the model tests a known database and a ready-made unit to work on. SetUp empties the
 * shared database, registers the native components and then restores the tables from JSON text
 * that json_value has parsed, so a derived fixture has to call it before adding tables of its own.
 * make_unit builds its unit in memory without reading those tables, and the caller registers it if
 * the test needs that. TearDown empties the database again, so nothing passes from one test to the
 * next.
 */
#pragma once
// A small database for the model tests: a sword, a sword that borrows it,
// tomes, a multi-item holding the sword and an inner multi-item of two
// tomes, a sequence item, an aura skill with its child, a stacking status,
// a global skill, a class and a unique unit. Uid counters start again at
// 100 for every test.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "data/database/database.h"
#include "engine/component_system/native_components.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/json_value.h"

namespace qv::test {

// ordered_json keeps the keys in the order they are written, where the library's plain json type
// would sort them. Malformed text makes parse throw.
inline Value json_value(const char* text) { return value_from_json(nlohmann::ordered_json::parse(text)); }

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_db();
    // The components come before the tables, whose records name them: weapon, aura, stack and so
    // on.
    register_native_components();
    // Some entries are edge cases: "Lost Blade" borrows from an item that does not exist, "Mirror"
    // contains itself, and "Fire" lists the tag "Tome" twice. "Practice Sword" gives its own uses
    // and hit but no damage, which only the sword it borrows from has.
    db().items.restore(json_value(R"([
      {"nid": "Iron Sword", "name": "Iron Sword", "desc": "A blade.", "icon_nid": "Items", "icon_index": [0, 0],
       "components": [["weapon", null], ["damage", 5], ["hit", 90], ["uses", 46]]},
      {"nid": "Practice Sword", "name": "Practice Sword", "desc": "Blunt.", "icon_nid": null, "icon_index": [1, 0],
       "components": [["item_prefab", "Iron Sword"], ["uses", 20], ["hit", 100]]},
      {"nid": "Lost Blade", "name": "Lost Blade", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["item_prefab", "Nowhere"], ["uses", 3]]},
      {"nid": "Fire", "name": "Fire", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["weapon", null], ["magic", null], ["item_tags", ["Tome", "Anima", "Tome"]]]},
      {"nid": "Thunder", "name": "Thunder", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["weapon", null], ["magic", null]]},
      {"nid": "Tome Pair", "name": "Tome Pair", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["multi_item", ["Fire", "Thunder"]]]},
      {"nid": "Arsenal", "name": "Arsenal", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["multi_item", ["Iron Sword", "Tome Pair"]]]},
      {"nid": "Flurry", "name": "Flurry", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["sequence_item", ["Iron Sword", "Iron Sword"]]]},
      {"nid": "Mirror", "name": "Mirror", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["multi_item", ["Iron Sword", "Mirror"]]]}
    ])"));
    // "Inspire" names a child skill that exists, "Hollow Aura" one that does not.
    db().skills.restore(json_value(R"([
      {"nid": "Inspire", "name": "Inspire", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["aura", "Inspired"]]},
      {"nid": "Inspired", "name": "Inspired", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["skill_tags", ["Buff"]]]},
      {"nid": "Hollow Aura", "name": "Hollow Aura", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["aura", "Nowhere"]]},
      {"nid": "Poison", "name": "Poison", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["negative", null], ["stack", 3]]},
      {"nid": "Blessing", "name": "Blessing", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["global", null]]},
      {"nid": "Vantage", "name": "Vantage", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["vantage", null]]}
    ])"));
    db().classes.restore(json_value(R"([
      {"nid": "Knight", "name": "Knight", "tags": ["Armor", "Lord"], "max_stats": {"HP": 40},
       "wexp_gain": {}, "fields": [["motto", "Hold"], ["rank", "Captain"]]}
    ])"));
    db().units.restore(json_value(R"([
      {"nid": "Alden", "name": "Alden", "klass": "Knight", "starting_items": [], "wexp_gain": {}}
    ])"));
    // The counters are static and would otherwise run on from test to test, making uids depend on
    // which tests ran before.
    ItemObject::set_next_uid(100);
    SkillObject::set_next_uid(100);
  }

  void TearDown() override { reset_db(); }

  // A unit of the Knight class with HP 20 and MOV 5.
  static std::shared_ptr<UnitObject> make_unit(const std::string& nid = "Alden") {
    // Only the nid varies. The class is set by name, and HP 20 lies below the Knight's maximum of
    // 40.
    auto unit = std::make_shared<UnitObject>(nid);
    unit->prefab_nid = nid;
    unit->klass = "Knight";
    unit->stats.set("HP", 20);
    unit->stats.set("MOV", 5);
    return unit;
  }
};

}  // namespace qv::test
