/*
 * Saves a unit in mid-turn and restores it, intact, from an older layout and from damaged data. A
 * save holds items and skills by uid only, so restoring needs the registries in which the fixture
 * registered the same objects. Unknown uids and certain absent keys are tolerated, while a missing
 * required key or a malformed value raises a RecordError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game/game_registries.h"
#include "engine/objects/model_fixture.h"
#include "engine/rules/item_funcs.h"
#include "utilities/record_error.h"
#include "utilities/save_format.h"

namespace qv {
namespace {

using test::ModelTest;

// Entries are read in their stored order, which lets the test compare the key order as well as the
// names. All keys must be strings.
std::vector<std::string> keys_of(const Value& dict) {
  std::vector<std::string> keys;
  for (const auto& [key, _] : dict.as_dict().entries) keys.push_back(key.as_string());
  return keys;
}

// A unit in the middle of its turn, with items, equipment and skills of
// several sources, all registered.
class UnitSaveTest : public ModelTest {
 protected:
  GameRegistries registries;
  std::shared_ptr<UnitObject> unit;

  void SetUp() override {
    ModelTest::SetUp();
    unit = make_unit();
    unit->position = Point{2, 3};
    unit->starting_position = Point{1, 1};
    unit->party = "Eagles";
    unit->ai = "Attack";
    unit->_tags = {"Lord"};
    unit->growths.set("HP", 80);
    unit->growth_points.set("HP", 37.5);
    unit->wexp.set("Sword", 31);
    unit->notes = {{"Past", "A knight of the north."}};
    unit->set_field("motto", "Hold");
    unit->current_hp = 17;
    // Creation order fixes the uids that the tests expect: Iron Sword is 100 and Arsenal 101.
    unit->items = create_items(unit.get(), std::vector<ItemEntry>{{"Iron Sword"}, {"Arsenal"}});
    unit->equipped_weapon = unit->items[0];
    unit->add_skill(create_skill(unit.get(), "Vantage"), "Alden", SourceType::PERSONAL);
    // The source of a terrain skill is a position, so the save must carry a tuple here where
    // Vantage has a string and Inspire nothing.
    unit->add_skill(create_skill(unit.get(), "Poison"), Value::tuple({2, 3}), SourceType::TERRAIN);
    unit->add_skill(create_skill(unit.get(), "Inspire"), {}, SourceType::DEFAULT);
    // Without the moved flag the stored 2 would be hidden and movement_left() would answer 5 after
    // a restore.
    unit->set_has_moved(true);
    unit->set_movement_left(2);
    unit->lead_unit = true;
    // Registration comes last, once the unit holds all its items and skills, so that restore can
    // find each of them by uid.
    registries.full_register(unit);
  }
};

TEST_F(UnitSaveTest, SaveHoldsTheFortyKeysInOrderThenTheMovementLeft) {
  const Value saved = unit->save();
  EXPECT_EQ(keys_of(saved), (std::vector<std::string>{
                                "nid", "prefab_nid", "position", "team", "party", "klass", "variant", "faction",
                                "level", "exp", "generic", "persistent", "ai", "roam_ai", "ai_group", "items", "name",
                                "desc", "tags", "stats", "growths", "growth_points", "stat_cap_modifiers",
                                "starting_position", "wexp", "portrait_nid", "affinity", "skills", "notes",
                                "current_hp", "current_mana", "current_fatigue", "traveler", "current_guard_gauge",
                                "built_guard", "dead", "action_state", "_fields", "equipped_weapon",
                                "equipped_accessory", "_movement_left"}));
  EXPECT_EQ(saved.get("items"), Value::list({100, 101}));
  // A skill is saved as uid, source and source type; index 1 is Poison, the one with a tuple as
  // its source.
  EXPECT_EQ(saved.get("skills").items()[1],
            Value::tuple({unit->all_skills()[1]->uid, Value::tuple({2, 3}), enum_to_value(SourceType::TERRAIN)}));
  EXPECT_EQ(saved.get("_movement_left"), Value(2));

  // Everything in it can be written to a save file and read back.
  SaveTypes types;
  // The object types must be registered before writing and reading, as the save contains values
  // such as source types that go beyond plain data.
  register_object_save_types(types);
  EXPECT_EQ(read_save_bytes(write_save_bytes(saved, types), types), saved);
}

TEST_F(UnitSaveTest, RestoreRebuildsTheSameUnitFromTheRegistries) {
  const Value saved = unit->save();
  const auto copy = UnitObject::restore(saved, registries);
  EXPECT_EQ(copy->save(), saved);
  // These compare shared pointers, so the copy must hold the very same items and not equal
  // duplicates.
  EXPECT_EQ(copy->items, unit->items);
  EXPECT_EQ(copy->equipped_weapon, unit->items[0]);
  EXPECT_EQ(copy->all_skills(), unit->all_skills());
  // The previous position is not among the saved keys; restore sets it to the current one.
  EXPECT_EQ(copy->previous_position, unit->position);
  EXPECT_EQ(copy->movement_left(), 2);
  EXPECT_FALSE(copy->lead_unit) << "a restored unit never leads a pair";
}

TEST_F(UnitSaveTest, OlderSavesAndMissingObjectsRestoreWithTheirDefaults) {
  Value saved = unit->save();
  for (const char* key : {"action_state", "persistent", "prefab_nid", "_movement_left", "roam_ai", "notes"})
    saved.erase(Value(key));
  // With the persistent key gone, the value is derived from this one, so true here must give false
  // there.
  saved.set_item("generic", true);
  saved.set_item("items", Value::list({100, 777}));
  saved.set_item("equipped_weapon", 778);
  std::vector<Value> skills = saved.get("skills").items();
  skills.push_back(Value::tuple({779, Value(), enum_to_value(SourceType::DEFAULT)}));
  saved.set_item("skills", Value::list(std::move(skills)));

  const auto copy = UnitObject::restore(saved, registries);
  EXPECT_EQ(copy->get_action_state(), ActionState{});
  EXPECT_FALSE(copy->persistent) << "persistent exactly when not generic";
  EXPECT_EQ(copy->prefab_nid, "Alden");
  // The default action state says the unit has not moved, so its full movement is reported.
  EXPECT_EQ(copy->movement_left(), 5);
  EXPECT_EQ(copy->items, std::vector<std::shared_ptr<ItemObject>>{unit->items[0]}) << "unknown uids are dropped";
  EXPECT_EQ(copy->equipped_weapon, nullptr);
  // The skill with uid 779 is dropped and the three registered ones remain.
  EXPECT_EQ(copy->all_skills().size(), 3u);
  EXPECT_TRUE(copy->notes.empty());
}

TEST_F(UnitSaveTest, ADamagedSaveNamesTheUnitAndTheKey) {
  Value saved = unit->save();
  saved.erase(Value("stats"));
  try {
    UnitObject::restore(saved, registries);
    // FAIL records the failure and returns without throwing, so the catch below cannot swallow it.
    FAIL() << "a save without stats restored";
  } catch (const RecordError& error) {
    EXPECT_STREQ(error.what(), "unit \"Alden\": key \"stats\": missing");
  }
  // Each kind of damage starts from a fresh save, so that only one fault can cause the error.
  saved = unit->save();
  saved.set_item("level", "high");
  EXPECT_THROW(UnitObject::restore(saved, registries), RecordError);
  saved = unit->save();
  // An unknown source type is an error, unlike an unknown uid, which is quietly dropped.
  saved.set_item("skills", Value::list({Value::tuple({100, Value(), "sideways"})}));
  EXPECT_THROW(UnitObject::restore(saved, registries), RecordError);
}

}  // namespace
}  // namespace qv
