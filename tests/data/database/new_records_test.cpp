// The editor's new records: a stat that takes its place in every class and
// unit, and new classes, units and weapon types built from the catalogs
// they name.

#include <gtest/gtest.h>

#include "data/database/database.h"

namespace qv {
namespace {

// Two stats, two weapon types, a movement grid, two classes and one unit,
// each class and unit with some stat maps already filled.
Database small_database() {
  Database db;
  // STR is stored without a maximum, so tests can see which cap a stat gets by default next to the
  // explicit 60 of HP.
  db.stats.restore(Value::list({Value::dict({{"nid", "HP"}, {"name", "HP"}, {"maximum", 60}}),
                                Value::dict({{"nid", "STR"}, {"name", "Strength"}})}));
  db.weapons.restore(Value::list({Value::dict({{"nid", "Sword"}, {"name", "Sword"}}),
                                  Value::dict({{"nid", "Lance"}, {"name", "Lance"}})}));
  // One terrain row with a cost of 1 for each unit type. Infantry is listed first, which matters
  // because a new class takes its movement group from this list.
  db.mcost = McostGrid({{1, 1}}, {"Plains"}, {"Infantry", "Cavalry"});
  for (const char* nid : {"Knight", "Mage"}) {
    Klass klass;
    klass.nid = nid;
    // The maps are left partial on purpose: bases and caps know HP but not STR, and the other maps
    // stay empty. Adding a stat must work on such records too.
    klass.bases = {{"HP", 20}};
    klass.max_stats = {{"HP", 55}};
    db.classes.append(std::move(klass));
  }
  UnitPrefab unit;
  unit.nid = "Eirene";
  unit.growths = {{"STR", 40}};
  db.units.append(std::move(unit));
  return db;
}

TEST(NewRecordTest, ANewStatTakesItsPlaceInEveryClassAndUnit) {
  Database db = small_database();
  // Takes the whole database because creating a stat also writes to the classes and units. Without
  // that, existing records would have no entry for it.
  const StatPrefab& stat = db.stats.create_new(db);
  EXPECT_EQ(stat.nid, "New Stat");
  EXPECT_EQ(stat.name, "New Stat");
  EXPECT_EQ(stat.maximum, 30);
  for (const Klass& klass : db.classes) {
    SCOPED_TRACE(klass.nid);
    // A plain get may read 0 for an absent stat, so find is used, with -1 standing for an entry
    // that was not added.
    for (const StatMap* stats : {&klass.bases, &klass.growths, &klass.growth_bonus, &klass.promotion})
      EXPECT_EQ(stats->find("New Stat") ? *stats->find("New Stat") : -1, 0);
    // The cap map differs from the four above: it starts at the stat's maximum, 30, since a cap of
    // 0 would leave no room for the stat.
    EXPECT_EQ(klass.max_stats.get("New Stat"), 30) << "the cap is the new stat's maximum";
    EXPECT_EQ(klass.bases.get("HP"), 20) << "what was there stays";
    EXPECT_EQ(klass.max_stats.get("HP"), 55);
    EXPECT_EQ(klass.bases.keys().back(), "New Stat");
  }
  const UnitPrefab& unit = db.units[0];
  // A unit's cap entry is a modifier and not a cap, so it starts at 0 like the others.
  for (const StatMap* stats : {&unit.bases, &unit.growths, &unit.stat_cap_modifiers})
    EXPECT_EQ(stats->find("New Stat") ? *stats->find("New Stat") : -1, 0);
  EXPECT_EQ(unit.growths.get("STR"), 40);

  EXPECT_EQ(db.stats.create_new(db).nid, "New Stat_1");
  // HP, New Stat and New Stat_1 make three. STR is not filled in along the way: each call adds its
  // own stat and leaves older gaps alone.
  EXPECT_EQ(db.classes[0].max_stats.size(), 3u);
}

TEST(NewRecordTest, NewClassesUnitsAndWeaponTypesTakeTheirDefaultsFromTheCatalogs) {
  Database db = small_database();
  const Klass& klass = db.classes.create_new(db);
  EXPECT_EQ(klass.nid, "New Class");
  EXPECT_EQ(klass.name, "New Class");
  EXPECT_EQ(klass.desc, "");
  EXPECT_EQ(klass.tier, 1);
  EXPECT_EQ(klass.max_level, 20);
  // The first unit type of the movement grid.
  EXPECT_EQ(klass.movement_group, "Infantry");
  EXPECT_FALSE(klass.promotes_from.has_value());
  EXPECT_TRUE(klass.turns_into.empty() && klass.tags.empty() && klass.learned_skills.empty());
  // Unlike the partial maps of the existing classes, a new class gets an entry for each stat of
  // the catalog, in catalog order.
  EXPECT_EQ(klass.bases, (StatMap{{"HP", 0}, {"STR", 0}}));
  EXPECT_EQ(klass.growths, klass.bases);
  EXPECT_EQ(klass.growth_bonus, klass.bases);
  EXPECT_EQ(klass.promotion, klass.bases);
  // The caps come from the stats: 60 as stored for HP, and 30 for STR, which stored none.
  EXPECT_EQ(klass.max_stats, (StatMap{{"HP", 60}, {"STR", 30}}));
  EXPECT_EQ(klass.wexp_gain, (WexpGainMap{{"Sword", WexpGain{}}, {"Lance", WexpGain{}}}));
  EXPECT_TRUE(klass.free_fields.empty());
  // New records go at the end, so Knight is still the first class when the unit below is made.
  EXPECT_EQ(db.classes.keys().back(), "New Class");

  const UnitPrefab& unit = db.units.create_new(db);
  EXPECT_EQ(unit.nid, "New Unit");
  EXPECT_EQ(unit.name, "New Unit");
  EXPECT_EQ(unit.desc, "");
  EXPECT_EQ(unit.variant, "");
  EXPECT_EQ(unit.level, 1);
  EXPECT_EQ(unit.klass, "Knight") << "the first class of the catalog";
  EXPECT_EQ(unit.bases, (StatMap{{"HP", 0}, {"STR", 0}}));
  EXPECT_EQ(unit.growths, unit.bases);
  // The modifiers start empty here, though a stat created later adds a 0 entry to them, as the
  // test above shows.
  EXPECT_TRUE(unit.stat_cap_modifiers.empty());
  EXPECT_EQ(unit.wexp_gain, (WexpGainMap{{"Sword", WexpGain{}}, {"Lance", WexpGain{}}}));
  EXPECT_TRUE(unit.starting_items.empty() && unit.free_fields.empty());

  const WeaponType& type = db.weapons.create_new();
  EXPECT_EQ(type.nid, "New Weapon Type");
  EXPECT_EQ(type.name, "New Weapon Type");
  EXPECT_FALSE(type.force_melee_anim || type.hide_from_display || type.hide_from_convoy);
  EXPECT_EQ(db.weapons.create_new().nid, "New Weapon Type_1");

  // Built from an empty database, nothing is named.
  Database empty;
  // With no class to pick, the field is left without a value instead of naming one that does not
  // exist.
  EXPECT_FALSE(empty.units.create_new(empty).klass.has_value());
  // The movement group is a plain string, so with no unit types in the grid it is empty rather
  // than absent.
  EXPECT_TRUE(empty.classes.create_new(empty).movement_group.empty());
}

}  // namespace
}  // namespace qv
