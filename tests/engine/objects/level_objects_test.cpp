// The level object and the small run-time objects of a playthrough:
// building from the database, carried-over units, AI group triggers,
// palettes, and saved forms with the defaults of older saves.

#include "engine/objects/level_object.h"

#include <gtest/gtest.h>

#include "data/resources/resources.h"
#include "data/resources/tilemap_prefab.h"
#include "engine/game/game_registries.h"
#include "engine/objects/ai_group_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/team_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/objects/model_fixture.h"
#include "utilities/attribute_error.h"
#include "utilities/record_error.h"

namespace qv::test {
namespace {

// A level "1" naming Alden (registered beforehand), a dead carried-over
// unit Ghost, a new generic soldier and a new unique Alden-like unit
// Brisa; two regions, a unit group and an AI group.
class LevelObjectTest : public ModelTest {
 protected:
  // Fills the tables that a level is built from, in an order that matters: base fixture first,
  // then units, the level itself and the tilemap it names.
  void SetUp() override {
    // The base set-up empties the database before filling it, so it has to run first; run later,
    // it would wipe the tables restored below.
    ModelTest::SetUp();
    db().stats.restore(json_value(R"([{"nid": "HP", "name": "HP"}, {"nid": "MOV", "name": "MOV"}])"));
    // Alden's entry lists a starting Iron Sword and Brisa's sets HP to 17. make_unit gives HP 20
    // and no items, so a test can tell whether a unit came from this table or was carried over.
    db().units.restore(json_value(R"([
      {"nid": "Alden", "name": "Alden", "klass": "Knight", "starting_items": [["Iron Sword", false]], "wexp_gain": {}},
      {"nid": "Brisa", "name": "Brisa", "klass": "Knight", "starting_items": [["Fire", false]], "wexp_gain": {},
       "bases": {"HP": 17}},
      {"nid": "Ghost", "name": "Ghost", "klass": "Knight", "starting_items": [], "wexp_gain": {}}
    ])"));
    // Unique units give only a team and a position and take the rest from the units table, while
    // the generic "301" carries its own class, level and items. The empty nid in "wave", Brisa's
    // null position and the missing data of "Gate" are there on purpose, as edge cases for the
    // tests below.
    db().levels.restore(json_value(R"([
      {"nid": "1", "name": "Hills", "tilemap": "field", "party": "Guard", "roam": true, "tags": ["Boss Fight"],
       "music": {"player_phase": "March"}, "objective": {"simple": "Rout", "win": "Rout them", "loss": "Alden dies"},
       "units": [
         {"nid": "Alden", "team": "player", "starting_position": [4, 5], "generic": false},
         {"nid": "Ghost", "team": "player", "starting_position": [1, 1], "generic": false},
         {"nid": "Brisa", "team": "player", "starting_position": null, "generic": false},
         {"nid": "301", "team": "enemy", "klass": "Knight", "level": 3, "starting_items": [["Iron Sword", true]],
          "starting_position": [7, 2], "ai_group": "ambush", "generic": true}],
       "regions": [{"nid": "Ford", "region_type": "normal", "position": [2, 2], "size": [2, 1]},
                   {"nid": "Gate", "region_type": "event", "position": [0, 0], "sub_nid": "Open"}],
       "unit_groups": [{"nid": "wave", "units": ["301", ""], "positions": {"301": [7, 3]}}],
       "ai_groups": [{"nid": "ambush", "trigger_threshold": 3}]}
    ])"));
    // build() looks this map up by the nid "field", so it has to be in the resources before a test
    // starts.
    TileMapPrefab field("field");
    resources().tilemaps.append(std::move(field));
  }
  // The resources are shared by the whole process, so "field" is dropped here; the base class then
  // clears the database.
  void TearDown() override {
    reset_resources();
    ModelTest::TearDown();
  }

  // Makes a unit that looks as if it came from an earlier level: it is registered, owns one sword
  // and stands on (9, 9). No placement uses that tile, so a position left unchanged by the build
  // would show up.
  std::shared_ptr<UnitObject> carried(const std::string& nid) {
    auto unit = make_unit(nid);
    unit->position = Point{9, 9};
    auto sword = create_item(unit.get(), "Iron Sword");
    unit->items.push_back(sword);
    registries.full_register(unit);
    return unit;
  }
  // Carried-over units have to be in the registries before this is called, since they are looked
  // up by nid while the level is built. Each call makes its own tilemap object.
  std::unique_ptr<LevelObject> build() {
    return LevelObject::from_prefab(*db().levels.get("1"), TileMapObject::from_prefab(*resources().tilemaps.get("field")),
                                    nullptr, registries, nullptr);
  }

  GameRegistries registries;
};

// The units come out in the order of the level's placements, which is why the checks can use fixed
// indices: 0 Alden, 1 Ghost, 2 Brisa, 3 the soldier.
TEST_F(LevelObjectTest, ReusesCarriedOverUnitsAndBuildsTheRestFromTheirPlacements) {
  const auto alden = carried("Alden");
  const auto ghost = carried("Ghost");
  // The registry shares this object, so marking it dead after registering still reaches the build.
  ghost->dead = true;
  const auto level = build();

  ASSERT_EQ(level->units.size(), 4u);
  EXPECT_EQ(level->units[0], alden) << "the registered object itself, not a copy";
  // Alden's database entry lists an Iron Sword as well, so a build that handed out starting items
  // again would make this 2.
  EXPECT_EQ(alden->items.size(), 1u) << "its items carry over";
  // The placement replaces the (9, 9) he was carried over with, and it is recorded as his starting
  // position too.
  EXPECT_EQ(alden->position, (Point{4, 5}));
  EXPECT_EQ(alden->starting_position, (Point{4, 5}));
  EXPECT_EQ(level->units[1], ghost);
  EXPECT_EQ(ghost->position, std::nullopt) << "a dead unit is placed nowhere";
  // Death clears only the current position; the placement's tile is still remembered as the
  // starting one.
  EXPECT_EQ(ghost->starting_position, (Point{1, 1}));

  // Nobody registered Brisa, so she is made from the units table: HP 17 from her bases and Fire
  // from her starting items. Her null starting position leaves her off the map.
  const auto& brisa = *level->units[2];
  EXPECT_FALSE(brisa.generic);
  EXPECT_TRUE(brisa.persistent);
  EXPECT_EQ(brisa.position, std::nullopt);
  EXPECT_EQ(brisa.stats.get("HP", 0), 17);
  ASSERT_EQ(brisa.items.size(), 1u);
  EXPECT_EQ(brisa.items[0]->nid, "Fire");
  EXPECT_EQ(brisa.items[0]->owner_nid, "Brisa");
  // The soldier shows the other side of the rule: a generic unit is not persistent, and its team,
  // level and AI group are read from the placement.
  const auto& soldier = *level->units[3];
  EXPECT_TRUE(soldier.generic);
  EXPECT_FALSE(soldier.persistent);
  EXPECT_EQ(soldier.team, "enemy");
  EXPECT_EQ(soldier.ai_group, "ambush");
  EXPECT_EQ(soldier.level, 3);
  EXPECT_EQ(soldier.position, (Point{7, 2}));
  // Whoever builds a level has to register its units and regions afterwards; the save test below
  // does so before it restores.
  EXPECT_FALSE(registries.get_unit("301")) << "building the level registers nothing";

  EXPECT_EQ(level->name, "Hills");
  EXPECT_EQ(level->party, "Guard");
  EXPECT_EQ(level->objective.win, "Rout them");
  ASSERT_EQ(level->regions.size(), 2u);
  EXPECT_EQ(level->regions[1]->sub_nid, "Open");
  // The level's entry for "Gate" has no data, which becomes an empty dictionary and not a null
  // value.
  EXPECT_EQ(level->regions[1]->data, Value::dict());
  ASSERT_EQ(level->unit_groups.size(), 1u);
  // The group was written as "301" and an empty nid; the empty one is dropped while building.
  EXPECT_EQ(level->unit_groups[0].units, std::vector<std::string>{"301"});
  ASSERT_EQ(level->ai_groups.size(), 1u);
  EXPECT_EQ(level->ai_groups[0]->trigger_threshold, 3);
}

// The level object does not hold roam or tags itself. get_field finds them in the database level
// with the same nid, here "1", and throws when that has no such member or does not exist.
TEST_F(LevelObjectTest, FallsThroughToTheDatabaseLevelForMembersItDoesNotKeep) {
  const auto level = build();
  EXPECT_EQ(level->get_field("roam"), Value(true));
  EXPECT_EQ(level->get_field("tags"), Value::list({"Boss Fight"}));
  try {
    level->get_field("bogus");
    // Without this line a get_field that returned normally would let the test pass, as nothing
    // would reach the catch block.
    FAIL() << "a member nobody has";
  } catch (const AttributeError& error) {
    EXPECT_STREQ(error.what(), "LevelObject has no attribute bogus");
  }
  // No database level is called "sandbox", so there is nothing to fall back on. The nid also
  // serves as the name.
  const auto scratch = LevelObject::from_scratch("sandbox", nullptr, nullptr, "Guard");
  EXPECT_THROW(scratch->get_field("roam"), AttributeError) << "no database level of that nid";
  EXPECT_EQ(scratch->name, "sandbox");
  EXPECT_EQ(FieldCodec<LevelObjective>::save(scratch->objective),
            Value::dict({{"simple", ""}, {"win", ""}, {"loss", ""}}));
  EXPECT_TRUE(scratch->units.empty() && scratch->regions.empty() && scratch->ai_groups.empty());
}

// The saved form refers to units and regions by nid, so restoring needs registries that already
// hold the objects.
TEST_F(LevelObjectTest, SavesInKeyOrderAndRestoresThroughTheRegistries) {
  auto level = build();
  // build() registers nothing, so without these two loops the restore would find neither units nor
  // regions.
  for (const auto& unit : level->units) registries.register_unit(unit);
  for (const auto& region : level->regions) registries.register_region(region);
  level->ai_groups[0]->active = true;
  // With a group size of 1 the limit is the smaller of 3 and 1, so this one unit triggers the
  // group and is remembered in triggered. The restored group must not have it.
  level->ai_groups[0]->trigger("301", 1);
  const Value saved = level->save();
  std::vector<std::string> keys;
  for (const auto& [key, value] : saved.as_dict().entries) keys.push_back(key.as_string());
  // The keys are compared as a vector, so a changed order fails even when every key is present.
  EXPECT_EQ(keys, (std::vector<std::string>{"nid", "name", "tilemap", "bg_tilemap", "party", "music", "objective",
                                            "units", "regions", "unit_groups", "ai_groups"}));

  // The save still lists Brisa. The old level keeps her object alive; only the lookup by nid now
  // comes back empty.
  registries.unregister_unit(*registries.get_unit("Brisa"));
  const auto restored = LevelObject::restore(saved, registries);
  ASSERT_EQ(restored->units.size(), 3u) << "a unit nid without an object is skipped";
  // Restoring yields the very object in the registry, not a new one with equal members.
  EXPECT_EQ(restored->units[0], level->units[0]);
  EXPECT_EQ(restored->regions[0], level->regions[0]);
  EXPECT_EQ(restored->bg_tilemap, nullptr);
  ASSERT_EQ(restored->ai_groups.size(), 1u);
  EXPECT_TRUE(restored->ai_groups[0]->active) << "a restored group keeps active";
  EXPECT_TRUE(restored->ai_groups[0]->triggered.empty()) << "and starts with nobody triggered";
  // Saving again gives the same value apart from Brisa's missing nid. The two groups differ in
  // triggered and still save alike, so that set is not part of the saved form.
  EXPECT_EQ(restored->save(), [&] {
    Value expected = saved;
    expected.set_item("units", Value::list({"Alden", "Ghost", "301"}));
    return expected;
  }());

  // Only the nid and the tilemap are given. Missing members take plain defaults: the name is empty
  // and is not filled in with "Hills" from the database level.
  const Value bare = Value::dict({{"nid", "1"}, {"tilemap", saved.find_text("tilemap") ? *saved.find_text("tilemap") : Value()}});
  const auto minimal = LevelObject::restore(bare, registries);
  EXPECT_EQ(minimal->name, "");
  EXPECT_EQ(minimal->party, "");
  EXPECT_TRUE(minimal->units.empty());
  // The nid has no default, so a record without one is refused.
  EXPECT_THROW(LevelObject::restore(Value::dict({{"name", "x"}}), registries), RecordError);
}

// The limit is min(threshold, group size), so a group smaller than its threshold can still be
// triggered once all its units have tried.
TEST(AIGroupObjectTest, TriggersAtTheSmallerOfThresholdAndGroupSizeCountingEachUnitOnce) {
  struct Case {
    int threshold;
    int group_size;
    std::vector<std::string> attempts;
    std::vector<bool> answers;
  };
  // In the second case the limit is min(3, 2) = 2: "a" counts 1, the repeated "a" stays at 1, and
  // "b" makes 2 and answers true. In the last, three tries by "a" count once and "b" reaches the
  // limit of 2.
  const std::vector<Case> cases = {
      {3, 2, {"a", "b"}, {false, true}},
      {3, 2, {"a", "a", "b"}, {false, false, true}},
      {1, 5, {"a"}, {true}},
      {2, 5, {"a", "a", "a", "b"}, {false, false, false, true}},
  };
  for (const Case& c : cases) {
    AIGroupObject group;
    group.trigger_threshold = c.threshold;
    for (std::size_t i = 0; i < c.attempts.size(); ++i)
      EXPECT_EQ(group.trigger(c.attempts[i], c.group_size), c.answers[i])
          << "threshold " << c.threshold << ", size " << c.group_size << ", attempt " << i;
    group.clear();
    EXPECT_TRUE(group.triggered.empty());
  }
  // A nid and a threshold alone do not make a group; the rest of the record is not filled in with
  // defaults.
  EXPECT_THROW(AIGroupObject::restore(Value::dict({{"nid", "g"}, {"trigger_threshold", 2}})), RecordError);
}

TEST_F(ModelTest, TeamPalettesChangeOnlyWhereGivenAndOldSavesRestoreRed) {
  Team prefab("enemy");
  prefab.map_sprite_palette = "map_red";
  prefab.combat_variant_palette = "combat_red";
  prefab.combat_color = "red";
  const auto team = TeamObject::from_prefab(prefab);
  // Both ways of giving nothing are tried, a missing value and an empty string. Each leaves its
  // palette alone, and only the third argument changes a member.
  team->change_palettes(std::nullopt, "", "purple");
  EXPECT_EQ(team->map_sprite_palette, "map_red");
  EXPECT_EQ(team->combat_variant_palette, "combat_red") << "an empty value keeps the member";
  EXPECT_EQ(team->combat_color, "purple");
  EXPECT_EQ(team->save(), Value::dict({{"nid", "enemy"},
                                       {"map_sprite_palette", "map_red"},
                                       {"combat_variant_palette", "combat_red"},
                                       {"combat_color", "purple"}}));
  // The colour is now purple while the database team "enemy" has red. The fixture sets up no
  // teams, so that one is what reset_db leaves in place.
  EXPECT_TRUE(team->combat_color_diverged());

  // Of the members a save may lack, the combat colour falls back to red, while the map sprite
  // palette stays unset.
  const auto old = TeamObject::restore(Value::dict({{"nid", "enemy"}}));
  EXPECT_EQ(old->combat_color, "red");
  EXPECT_EQ(old->map_sprite_palette, std::nullopt);
  EXPECT_FALSE(old->combat_color_diverged()) << "the database team of that nid is red";
  EXPECT_THROW(TeamObject::restore(Value::dict({{"combat_color", "red"}})), RecordError);
}

TEST_F(ModelTest, RegionsKeepTheirDataAndRestoreOldSavesWithDefaults) {
  Region prefab("Ford");
  prefab.region_type = RegionType::STATUS;
  prefab.position = Point{2, 3};
  prefab.sub_nid = "Poison";
  auto region = RegionObject::from_prefab(prefab);
  // The entry is added to the run-time region after it was built, so the round trip below shows
  // that changes made during play are saved.
  region->data.set_item("visits", 2);
  const Value saved = region->save();
  std::vector<std::string> keys;
  for (const auto& [key, value] : saved.as_dict().entries) keys.push_back(key.as_string());
  EXPECT_EQ(keys, (std::vector<std::string>{"nid", "region_type", "position", "size", "sub_nid", "highlight",
                                            "condition", "time_left", "only_once", "interrupt_move", "hide_time",
                                            "data"}));
  const auto back = RegionObject::restore(saved);
  EXPECT_EQ(back->save(), saved);

  // These three members may be absent from a save. The erasing is done on a copy, since the full
  // form is needed again below.
  Value old = saved;
  old.erase(Value("data"));
  old.erase(Value("hide_time"));
  old.erase(Value("highlight"));
  const auto from_old = RegionObject::restore(old);
  EXPECT_EQ(from_old->data, Value::dict()) << "a region saved without data gets an empty dictionary";
  EXPECT_FALSE(from_old->hide_time);
  EXPECT_EQ(from_old->sub_nid, "Poison");

  // The condition is required, unlike the three members erased above: losing it alone makes the
  // restore throw.
  Value broken = saved;
  broken.erase(Value("condition"));
  EXPECT_THROW(RegionObject::restore(broken), RecordError);
}

// A party's convoy is given and saved as item uids, and each uid is turned into an item through
// the registry.
TEST_F(ModelTest, PartiesResolveTheirConvoyThroughTheItemRegistry) {
  GameRegistries registries;
  auto sword = create_item(nullptr, "Iron Sword");
  // The sword has to be registered before the party is made, because the constructor already
  // resolves the uids.
  registries.register_item(sword);
  // No item has the uid 999, as the counter starts at 100 and the test makes a single sword. The
  // party receives a pointer to the registries, which are declared first and so outlive it.
  PartyObject party("Guard", "Eastern Guard", "Alden", {"Brisa", "Alden"}, 300, {sword->uid, 999}, &registries, 40);
  ASSERT_EQ(party.convoy.size(), 1u) << "a uid without an item is dropped";
  const Value saved = party.save();
  // The dropped 999 does not come back in the save: the convoy is written from the items that were
  // found.
  EXPECT_EQ(saved, Value::dict({{"nid", "Guard"},
                                {"name", "Eastern Guard"},
                                {"leader_nid", "Alden"},
                                {"party_prep_manage_sort_order", Value::list({"Brisa", "Alden"})},
                                {"money", 300},
                                {"convoy", Value::list({sword->uid})},
                                {"bexp", 40}}));
  EXPECT_EQ(PartyObject::restore(saved, registries)->save(), saved);

  // Only the nid and the leader are required. The name falls back to the nid, the money to 0 and
  // the convoy to empty, and the last check shows that a missing leader is refused.
  const auto old = PartyObject::restore(Value::dict({{"nid", "Guard"}, {"leader_nid", "Alden"}}), registries);
  EXPECT_EQ(old->name, "Guard") << "the name defaults to the nid";
  EXPECT_EQ(old->money, 0);
  EXPECT_TRUE(old->convoy.empty());
  EXPECT_THROW(PartyObject::restore(Value::dict({{"nid", "Guard"}}), registries), RecordError);
}

}  // namespace
}  // namespace qv::test
