// Stats, classes, units, weapon types and ranks, combat bonuses, tags.

#include <gtest/gtest.h>

#include "data/database/class_catalog.h"
#include "data/database/rank_catalog.h"
#include "data/database/stat_catalog.h"
#include "data/database/tag_catalog.h"
#include "data/database/unit_catalog.h"
#include "data/database/weapon_catalog.h"
#include "utilities/record_error.h"

namespace qv {
namespace {

using Pairs = std::vector<std::pair<std::string, bool>>;

// Builds the two-element list in which older records keep a stat with its number.
Value pair(Value a, Value b) { return Value::list({std::move(a), std::move(b)}); }

TEST(TagCatalogTest, BuiltInsThenNewTextsAndStoredListTakenExactly) {
  // "Boss" is built in already, so it is not added twice; "X" is new and goes to the end. The
  // position of "Horse" below pins the order of the built-ins.
  const TagCatalog tags({"Boss", "X"});
  std::vector<std::string> expected(TagCatalog::built_in.begin(), TagCatalog::built_in.end());
  expected.push_back("X");
  EXPECT_EQ(tags.keys(), expected);
  EXPECT_EQ(tags.keys().front(), "Lord");
  EXPECT_EQ(tags.keys()[14], "Horse");

  TagCatalog loaded;
  // Restoring replaces the whole list, built-ins included. An empty stored list therefore gives an
  // empty catalog and not the defaults.
  loaded.restore(Value::list());
  EXPECT_TRUE(loaded.empty());
  loaded.restore(Value::list({"Boss", "Undead"}));
  EXPECT_EQ(loaded.save(), Value::list({"Boss", "Undead"}));
  EXPECT_EQ(loaded.add_new_default().nid, "New Tag");
  EXPECT_EQ(loaded.add_new_default().nid, "New Tag_1");
}

TEST(UnitRecordTest, OlderStoredFormsBecomeTheCurrentOnes) {
  // Uses the older forms: stats as lists of pairs, starting items as bare names, and weapon
  // experience as triples with the type in the middle. Growths are already a dict, so both forms
  // must work within one record.
  const Value stored = Value::dict({
      {"nid", "Ross"},
      {"bases", Value::list({pair("HP", 20), pair("STR", 5)})},
      {"growths", Value::dict({{"HP", 70}})},
      {"starting_items", Value::list({"Iron Axe", pair("Vulnerary", true)})},
      {"wexp_gain", Value::list({Value::list({true, "Axe", 1})})},
  });
  const UnitPrefab unit = UnitPrefab::restore(stored);
  EXPECT_EQ(unit.bases, (StatMap{{"HP", 20}, {"STR", 5}}));
  EXPECT_EQ(unit.growths, (StatMap{{"HP", 70}}));
  EXPECT_TRUE(unit.stat_cap_modifiers.empty());
  // A bare name gets the flag false, while an item stored as a pair keeps its own.
  EXPECT_EQ(unit.starting_items, (Pairs{{"Iron Axe", false}, {"Vulnerary", true}}));
  // The triple [true, "Axe", 1] becomes an entry under "Axe" with the gain 1 and no cap.
  EXPECT_EQ(unit.wexp_gain.get("Axe"), (WexpGain{true, 1, std::nullopt}));
  EXPECT_EQ(unit.level, 1);
  EXPECT_FALSE(unit.name.has_value());

  // Saved in the current forms, every field present.
  const Value saved = unit.save();
  EXPECT_EQ(saved.get(Value("bases")), Value::dict({{"HP", 20}, {"STR", 5}}));
  EXPECT_EQ(saved.get(Value("starting_items")), Value::list({pair("Iron Axe", false), pair("Vulnerary", true)}));
  // The absent cap is written as none, so a saved gain always has three elements.
  EXPECT_EQ(saved.get(Value("wexp_gain")), Value::dict({{"Axe", Value::list({true, 1, Value()})}}));
  EXPECT_EQ(saved.as_dict().entries.size(), 18u);
  EXPECT_EQ(UnitPrefab::restore(saved).save(), saved);
}

TEST(UnitRecordTest, UnitWithoutGainsOrStartingItemsFailsTheLoad) {
  // Both fields may be empty but must be there. Starting from a complete record that loads proves
  // that the missing key alone causes each failure.
  const Value complete = Value::dict({{"nid", "Ross"}, {"starting_items", Value::list()}, {"wexp_gain", Value::dict()}});
  EXPECT_NO_THROW(UnitPrefab::restore(complete));
  for (const char* key : {"wexp_gain", "starting_items"}) {
    Value stored = complete;
    stored.erase(Value(key));
    EXPECT_THROW(UnitPrefab::restore(stored), RecordError) << key;
  }
  UnitCatalog units;
  // The catalog does not skip the bad record: its error ends the whole restore.
  EXPECT_THROW(units.restore(Value::list({Value::dict({{"nid", "Ross"}, {"starting_items", Value::list()}})})), RecordError);
}

TEST(ClassRecordTest, OlderStoredFormsBecomeTheCurrentOnes) {
  // The older forms of a class match those of a unit, with learned skills as pairs of level and
  // skill in addition. A null in "fields" reads as no fields.
  const Value stored = Value::dict({
      {"nid", "Fighter"},
      {"name", "Fighter"},
      {"bases", Value::list({pair("HP", 20), pair("STR", 5)})},
      {"learned_skills", Value::list({pair(10, "Feat")})},
      {"wexp_gain", Value::list({Value::list({true, "Axe", 1}), Value::list({false, "Sword", 0})})},
      {"fields", Value()},
  });
  const Klass klass = Klass::restore(stored);
  EXPECT_EQ(klass.bases, (StatMap{{"HP", 20}, {"STR", 5}}));
  // The gains keep the stored order, including the one for "Sword" whose flag is false.
  EXPECT_EQ(klass.wexp_gain.keys(), (std::vector<std::string>{"Axe", "Sword"}));
  EXPECT_EQ(klass.wexp_gain.get("Axe"), (WexpGain{true, 1, std::nullopt}));
  EXPECT_EQ(klass.get_skills(), (std::vector<std::string>{"Feat"}));
  EXPECT_TRUE(klass.free_fields.empty());
  EXPECT_EQ(klass.max_level, 20);
  EXPECT_EQ(Klass::restore(klass.save()).save(), klass.save());

  // Erases the key from a copy of a record that has just loaded, so its absence is the sole reason
  // for the error.
  Value without_gains = stored;
  without_gains.erase(Value("wexp_gain"));
  EXPECT_THROW(Klass::restore(without_gains), RecordError);
}

TEST(WexpGainTest, TwoElementsHaveNoCapThreeKeepIt) {
  EXPECT_EQ(WexpGain::restore(Value::list({true, 31})), (WexpGain{true, 31, std::nullopt}));
  EXPECT_EQ(WexpGain::restore(Value::list({true, 31, 151})), (WexpGain{true, 31, 151}));
  // A none in third place means no cap, the same as leaving it out. A single element is too short
  // and is refused.
  EXPECT_EQ(WexpGain::restore(Value::list({false, 0, Value()})).save(), Value::list({false, 0, Value()}));
  EXPECT_THROW(WexpGain::restore(Value::list({true})), RecordError);
}

TEST(StatRecordTest, EmptyPositionReadsAsLeft) {
  // An empty text counts as not set and becomes "left"; any other stored position is kept.
  EXPECT_EQ(StatPrefab::restore(Value::dict({{"nid", "LCK"}, {"position", ""}})).position, "left");
  EXPECT_EQ(StatPrefab::restore(Value::dict({{"nid", "CON"}, {"position", "hidden"}})).position, "hidden");
  StatCatalog stats;
  stats.restore(Value::list({Value::dict({{"nid", "HP"}}), Value::dict({{"nid", "CON"}, {"hidden_stat", true}})}));
  // "CON" is marked as hidden, so of the two stats "HP" alone is visible.
  EXPECT_EQ(stats.get_visible_stats().size(), 1u);
  EXPECT_EQ(stats[0].maximum, 30);
  EXPECT_EQ(stats.add_new_default().nid, "New Stat");
}

TEST(RankCatalogTest, QueriesSortByRequirement) {
  RankCatalog ranks;
  // Stored out of order on purpose, so the queries cannot rely on the position of a rank and have
  // to go by its requirement.
  ranks.restore(Value::list({Value::dict({{"rank", "C"}, {"requirement", 71}}), Value::dict({{"rank", "E"}, {"requirement", 1}}),
                             Value::dict({{"rank", "D"}, {"requirement", 31}})}));
  // Turns a null result into the text "null", so that a missing rank can be compared like the
  // others.
  auto rank_of = [](const WeaponRank* rank) { return rank ? rank->rank : std::string("null"); };
  // A rank is reached at exactly its requirement: 0 is below the 1 for E, 31 gives D, and 500
  // stays at C, the top.
  EXPECT_EQ(rank_of(ranks.get_rank_from_wexp(0)), "null");
  EXPECT_EQ(rank_of(ranks.get_rank_from_wexp(31)), "D");
  EXPECT_EQ(rank_of(ranks.get_rank_from_wexp(500)), "C");
  EXPECT_EQ(rank_of(ranks.get_next_rank_from_wexp(0)), "E");
  // The next rank must need more than the given amount, so 31 leads to C at 71 and not to D
  // itself, and at 71 nothing is left.
  EXPECT_EQ(rank_of(ranks.get_next_rank_from_wexp(31)), "C");
  EXPECT_EQ(rank_of(ranks.get_next_rank_from_wexp(71)), "null");
  EXPECT_EQ(rank_of(ranks.get_highest_rank()), "C");
  EXPECT_EQ(ranks.get("D")->requirement, 31);
  // Asking for ranks in sorted order must not reorder the catalog, which keeps the stored order.
  EXPECT_EQ(ranks.keys(), (std::vector<std::string>{"C", "E", "D"}));

  // No ranks: no highest rank (callers read it as no cap).
  EXPECT_EQ(RankCatalog().get_highest_rank(), nullptr);
}

TEST(WeaponTypeTest, BonusListsAndModify) {
  // A null weapon type inside a bonus and a null in place of a whole list are both accepted; the
  // latter reads as an empty list.
  const Value stored = Value::dict({
      {"nid", "Sword"},
      {"name", "Sword"},
      {"rank_bonus", Value::list({Value::dict({{"weapon_type", Value()}, {"weapon_rank", "A"}, {"accuracy", 5}})})},
      {"advantage", Value()},
      {"disadvantage", Value::list({Value::dict({{"weapon_type", "Lance"}, {"weapon_rank", "All"}, {"damage", -1}})})},
  });
  const WeaponType type = WeaponType::restore(stored);
  EXPECT_TRUE(type.advantage.empty());
  ASSERT_EQ(type.rank_bonus.size(), 1u);
  EXPECT_EQ(type.rank_bonus[0].weapon_rank, "A");
  EXPECT_EQ(type.rank_bonus[0].accuracy, 5);
  // Saving writes all the numbers, with 0 for those the stored record left out.
  EXPECT_EQ(type.disadvantage[0].save(),
            Value::dict({{"weapon_type", "Lance"}, {"weapon_rank", "All"}, {"damage", -1}, {"resist", 0}, {"accuracy", 0},
                         {"avoid", 0}, {"crit", 0}, {"dodge", 0}, {"attack_speed", 0}, {"defense_speed", 0}}));

  CombatBonus doubled = CombatBonus::copy(CombatBonus("Axe", "All", {1, 0, 0, 0, 0, 0, 0, 0}));
  const CombatBonus untouched("Axe", "All", {1.9, 0, 0, 0, 0, 0, 0, 0});
  // Multiplies the bonus in place and notes the factor in modification, which is 1 on a bonus
  // never modified.
  doubled.modify(2);
  EXPECT_EQ(doubled.damage, 2);
  EXPECT_EQ(doubled.modification, 2);
  EXPECT_EQ(untouched.modification, 1);
  EXPECT_EQ(untouched.damage, 1);  // construction cuts to a whole number
  doubled.modify(0.25);
  // The factor applies to the current value: 2 times 0.25 is 0.5, not a quarter of the first 1.
  // The fraction is kept here, although construction cuts it off.
  EXPECT_EQ(doubled.save().get(Value("damage")), Value(0.5));

  WeaponCatalog weapons;
  // "Default" hides itself from the convoy alone, so it still counts among the two visible types
  // but not in the convoy's list.
  weapons.restore(Value::list({stored, Value::dict({{"nid", "Default"}, {"name", "Default"}, {"hide_from_convoy", true}})}));
  EXPECT_EQ(weapons.get_visible_weapon_types().size(), 2u);
  EXPECT_EQ(weapons.get_convoy_visible_weapon_types().size(), 1u);
  EXPECT_EQ(WeaponCatalog::default_gain(), (WexpGain{false, 0, std::nullopt}));
}

}  // namespace
}  // namespace qv
