/*
 * Checks how a stored level becomes units, unit groups, AI groups and music, and how it is written
 * back. Restoring reads the units and then completes the AI groups from the names those units use.
 * The units come in two kinds, told apart by their generic flag, which share a placement but save
 * different keys. Absent required keys raise a record error, also when they are inside a nested
 * unit or group. The last tests cover edits to a unit group and the naming of new parties.
 */
#include "data/database/level_prefab.h"

#include <gtest/gtest.h>

#include "data/database/faction.h"
#include "data/database/json_fixture.h"
#include "data/database/party_prefab.h"
#include "harness/log_capture.h"
#include "utilities/record_error.h"

namespace qv {
namespace {

using test::from_json;

// A stored level around the given units and AI groups.
Value level_with(std::string_view units, std::string_view ai_groups = "") {
  // Both arguments are pasted in as raw JSON, so they have to be valid arrays. The music holds one
  // song and one null to cover both kinds of entry.
  std::string text = R"({"nid": "1", "name": "Ch 1", "music": {"player_phase": "Theme", "enemy_phase": null},
    "units": )" + std::string(units) + R"(, "regions": [], "unit_groups": [])";
  // Without an argument the ai_groups key is left out altogether, which is how the tests below get
  // a level that stores none.
  if (!ai_groups.empty()) text += R"(, "ai_groups": )" + std::string(ai_groups);
  text += "}";
  return from_json(text);
}

TEST(LevelPrefab, AIGroupsFollowTheUnits) {
  test::LogCapture logs;
  // Stored groups come first in their stored order, g2 then g3, and g1 is appended because units a
  // and d name it. It is added once although it is named twice, and c adds no group.
  const LevelPrefab level = LevelPrefab::restore(level_with(
      R"([{"nid": "a", "generic": false, "ai_group": "g1"},
          {"nid": "b", "generic": false, "ai_group": "g2"},
          {"nid": "c", "generic": false, "ai_group": ""},
          {"nid": "d", "generic": false, "ai_group": "g1"}])",
      R"([{"nid": "g2", "trigger_threshold": 3}, {"nid": "g3", "trigger_threshold": 2}])"));
  // An assertion, because the lines below dereference the looked-up groups.
  ASSERT_EQ(level.ai_groups.keys(), (std::vector<std::string>{"g2", "g3", "g1"}));
  EXPECT_EQ(level.ai_groups.get("g2")->trigger_threshold, 3);
  EXPECT_EQ(level.ai_groups.get("g3")->trigger_threshold, 2);  // kept, though no unit names it
  // A group made from a unit's reference has no stored threshold and gets 1; the stored ones keep
  // their 3 and 2.
  EXPECT_EQ(level.ai_groups.get("g1")->trigger_threshold, 1);
  EXPECT_TRUE(logs.contains("no unit names the AI group g3"));
}

TEST(LevelPrefab, MissingGroupsAreAddedInTheOrderUnitsNameThem) {
  // The names are deliberately out of alphabetical order, so a sorted container or a sorting step
  // would give alpha first and fail here.
  const LevelPrefab level = LevelPrefab::restore(level_with(
      R"([{"nid": "a", "generic": false, "ai_group": "zeta"},
          {"nid": "b", "generic": false, "ai_group": "alpha"},
          {"nid": "c", "generic": false, "ai_group": "mid"}])"));
  EXPECT_EQ(level.ai_groups.keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
}

TEST(LevelPrefab, NoGroupsStoredAndNoneNamed) {
  EXPECT_TRUE(LevelPrefab::restore(level_with(R"([{"nid": "a", "generic": false}])")).ai_groups.empty());
}

TEST(LevelPrefab, RequiredKeysAndShapes) {
  struct Case {
    const char* name;
    const char* stored;
  };
  // Each case is complete but for one key. The first four lack a key of the level itself, the
  // others one of a unit or unit group inside it.
  const Case cases[] = {
      {"no units", R"({"nid": "1", "music": {}, "regions": [], "unit_groups": []})"},
      {"no regions", R"({"nid": "1", "music": {}, "units": [], "unit_groups": []})"},
      {"no unit groups", R"({"nid": "1", "music": {}, "units": [], "regions": []})"},
      {"no music", R"({"nid": "1", "units": [], "regions": [], "unit_groups": []})"},
      {"unit without generic", R"({"nid": "1", "music": {}, "units": [{"nid": "a"}], "regions": [], "unit_groups": []})"},
      {"generic without items",
       R"({"nid": "1", "music": {}, "units": [{"nid": "a", "generic": true}], "regions": [], "unit_groups": []})"},
      {"group without positions",
       R"({"nid": "1", "music": {}, "units": [], "regions": [], "unit_groups": [{"nid": "g", "units": []}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(LevelPrefab::restore(from_json(c.stored)), RecordError);
  }
  try {
    // Relies on the case without units staying first in the table, since the message names that
    // field. The loop above has already checked that this input throws.
    LevelPrefab::restore(from_json(cases[0].stored));
  } catch (const RecordError& error) {
    EXPECT_STREQ(error.what(), "field \"units\": missing");
  }
}

TEST(LevelPrefab, UnitsOfBothKindsRoundTrip) {
  // One unit of each kind. They store different keys, and the mix of null and filled fields covers
  // both states of the optional ones.
  const Value stored = level_with(
      R"([{"nid": "Eirika", "team": "player", "ai": null, "roam_ai": null, "ai_group": null, "faction": "Renais",
           "starting_position": [3, 4], "starting_traveler": null, "generic": false},
          {"nid": "101", "variant": null, "level": 3, "klass": "Fighter", "faction": "Bandit",
           "starting_items": [["Iron Axe", true], "Vulnerary"], "starting_skills": ["Canto"], "team": "enemy",
           "ai": "Attack", "roam_ai": null, "ai_group": null, "starting_position": null,
           "starting_traveler": null, "generic": true}])");
  const LevelPrefab level = LevelPrefab::restore(stored);
  ASSERT_EQ(level.units.size(), 2u);
  const LevelUnit& eirika = level.units[0];
  EXPECT_FALSE(eirika.generic());
  EXPECT_EQ(eirika.placement().faction, "Renais");
  EXPECT_EQ(eirika.placement().starting_position, (Point{3, 4}));
  const GenericUnit* fighter = level.units[1].as_generic();
  ASSERT_TRUE(fighter);
  // A starting item may be stored as a pair of nid and flag or as a bare nid. The bare form,
  // Vulnerary, reads with the flag false, and get_items drops the flags from both.
  EXPECT_EQ(fighter->starting_items, (std::vector<StartingItem>{{"Iron Axe", true}, {"Vulnerary", false}}));
  EXPECT_EQ(fighter->get_items(), (std::vector<std::string>{"Iron Axe", "Vulnerary"}));
  EXPECT_FALSE(fighter->starting_position);

  FactionCatalog factions;
  factions.append(Faction("Bandit", "Bandits"));
  // A generic unit stores no name. It is looked up through its faction, so the caller has to pass
  // a catalog that holds Bandit.
  EXPECT_EQ(fighter->name(factions), "Bandits");

  // The saved maps list the keys in the stored order of each kind.
  const Value saved = level.save();
  // Refers into the saved value, which must stay alive for the comparisons below.
  const Value& units = *saved.find(Value("units"));
  // Comparing the text checks the key order as well, since ordered JSON keeps the order of
  // insertion.
  EXPECT_EQ(test::to_json(units.items()[0]).dump(),
            R"({"nid":"Eirika","team":"player","ai":null,"roam_ai":null,"ai_group":null,"faction":"Renais",)"
            R"("starting_position":[3,4],"starting_traveler":null,"generic":false})");
  EXPECT_EQ(LevelPrefab::restore(saved).save(), saved);
  // A null song reads as no song, yet its key is not dropped: the saved music on the next line
  // still lists enemy_phase as null.
  EXPECT_EQ(level.music.get("enemy_phase"), std::nullopt);
  EXPECT_EQ(test::to_json(*saved.find(Value("music"))).dump(), R"({"player_phase":"Theme","enemy_phase":null})");
}

TEST(UnitGroup, DropsEmptyUnitsAndMovesPositions) {
  // The empty and null entries are dropped on reading, so four stored entries leave two units.
  UnitGroup group = UnitGroup::restore(
      from_json(R"({"nid": "g", "units": ["u1", "", null, "u2"], "positions": {"u1": [1, 2], "u2": [3, 4]}})"));
  EXPECT_EQ(group.units, (std::vector<std::string>{"u1", "u2"}));
  // The new unit takes over both the list slot and the position of the old one: u9 stands first,
  // at 1, 2.
  group.swap("u1", "u9");
  EXPECT_EQ(group.units, (std::vector<std::string>{"u9", "u2"}));
  EXPECT_EQ(group.position_of("u9"), (Point{1, 2}));
  // Removal clears the unit's position along with its list entry; otherwise the saved positions
  // would still hold u2, who is no longer in the group.
  group.remove("u2");
  EXPECT_EQ(group.units, (std::vector<std::string>{"u9"}));
  EXPECT_FALSE(group.position_of("u2"));
  EXPECT_EQ(test::to_json(group.save()).dump(), R"({"nid":"g","units":["u9"],"positions":{"u9":[1,2]}})");
}

TEST(PartyCatalog, CreateNewTakesTheNextFreeName) {
  PartyCatalog parties;
  parties.create_new("Eirika");
  // New Party is already taken by the first call, so this one gets the suffix. The argument is the
  // leader, which two parties may share.
  PartyPrefab& second = parties.create_new("Eirika");
  EXPECT_EQ(second.nid, "New Party_1");
  EXPECT_EQ(second.name, "New Party_1");
  EXPECT_EQ(second.leader, "Eirika");
}

}  // namespace
}  // namespace qv
