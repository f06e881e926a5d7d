// The demo's levels, terrain, movement costs, AI and supports name only
// records that the demo holds.

#include <gtest/gtest.h>

#include <algorithm>

#include "data/database/database.h"
#include "data/project_fixture.h"
#include "data/serialization/serialization_version.h"

namespace qv {
namespace {

bool has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(DemoLevels, EveryReferenceResolves) {
  Database db;
  // The demo project sits beside the tests directory, so the path starts from that directory's
  // parent. Loading at the current serialization version must finish before any check below, since
  // all of them read the filled catalogs.
  db.load(test::tests_dir().parent_path() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
  // Stops the test here if fewer than two levels loaded, because the next line indexes the first
  // one.
  ASSERT_GE(db.levels.size(), 2u);
  EXPECT_EQ(db.levels[0].name, "Prologue");
  EXPECT_EQ(db.difficulty_modes.size(), 6u);

  for (const Klass& klass : db.classes)
    EXPECT_TRUE(has(db.mcost.get_unit_types(), klass.movement_group)) << klass.nid;
  // The movement type is optional: a terrain without one passes, and one that has it must match a
  // row name of the cost grid.
  for (const Terrain& terrain : db.terrain)
    EXPECT_TRUE(!terrain.mtype || has(db.mcost.get_terrain_types(), *terrain.mtype)) << terrain.nid;

  for (const LevelPrefab& level : db.levels) {
    SCOPED_TRACE(level.nid);
    EXPECT_TRUE(!level.party || db.parties.contains(*level.party));
    // The check is on the entry's key, not on the song stored under it.
    for (const auto& [key, song] : level.music.entries) EXPECT_TRUE(has(db.music_keys(), key)) << key;
    for (const LevelUnit& unit : level.units) {
      SCOPED_TRACE(unit.nid());
      const LevelUnitPlacement& placement = unit.placement();
      EXPECT_TRUE(db.teams.contains(placement.team));
      EXPECT_TRUE(!placement.ai || db.ai.contains(*placement.ai));
      EXPECT_TRUE(!placement.faction || db.factions.contains(*placement.faction));
      // AI groups belong to the level, so this lookup goes to the level's own list while the other
      // placement fields are looked up in the database.
      EXPECT_TRUE(!placement.ai_group || level.ai_groups.contains(*placement.ai_group));
      if (const GenericUnit* generic = unit.as_generic()) {
        EXPECT_TRUE(db.classes.contains(generic->klass));
        for (const std::string& item : generic->get_items()) EXPECT_TRUE(db.items.contains(item)) << item;
        for (const std::string& skill : generic->starting_skills) EXPECT_TRUE(db.skills.contains(skill)) << skill;
      } else {
        // Reached when as_generic gave null, which is why as_unique is dereferenced without a
        // check. A unique unit carries no class or items here; they come from the unit record it
        // points to.
        const UnitPrefab* prefab = unit.as_unique()->prefab(db.units);
        ASSERT_TRUE(prefab);
        EXPECT_EQ(prefab->name, unit.nid());  // the demo's unique units are named by their nids
      }
    }
    for (const UnitGroup& group : level.unit_groups)
      for (const std::string& unit : group.units) EXPECT_TRUE(level.units.contains(unit)) << unit;
    for (const Region& region : level.regions)
      if (region.region_type == RegionType::STATUS) {
        // An absent sub_nid is looked up as an empty string instead of being skipped, unlike the
        // optional placement fields above. Regions of other types are not checked, as this lookup
        // is for skills.
        EXPECT_TRUE(db.skills.contains(region.sub_nid.value_or("")));
      }
  }
  // The leader gets the same treatment: a party without one is still looked up rather than passed
  // over.
  for (const PartyPrefab& party : db.parties) EXPECT_TRUE(db.units.contains(party.leader.value_or("")));
  for (const SupportPairPrefab& pair : db.support_pairs) {
    EXPECT_TRUE(db.units.contains(pair.unit1.value_or(""))) << pair.nid();
    EXPECT_TRUE(db.units.contains(pair.unit2.value_or(""))) << pair.nid();
  }
  const AIPrefab* guard = db.ai.get("Guard");
  ASSERT_TRUE(guard);
  EXPECT_TRUE(guard->guard_ai());
  EXPECT_FALSE(db.ai.get("Pursue")->guard_ai());
}

}  // namespace
}  // namespace qv
