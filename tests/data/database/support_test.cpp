/*
 * Checks support pairs, support ranks and affinities, the records behind bonuses between units.
 * Pairs and affinities are restored from JSON text, then searched, changed and saved again. New
 * requirements and bonuses take the rank catalog as an argument because their default rank comes
 * from it, and adding a bonus may even extend that catalog. No test shares state with another.
 */
#include "data/database/support_pair.h"

#include <gtest/gtest.h>

#include "data/database/affinity.h"
#include "data/database/json_fixture.h"
#include "data/database/support_rank.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using test::from_json;

TEST(SupportPair, NidAndLookUpInEitherOrder) {
  SupportPairCatalog pairs;
  // The same two units are stored in both directions. These are separate records, as the nid keeps
  // the order of the units: "Eirika | Seth" and "Seth | Eirika". A null unit is written as "--".
  pairs.restore(from_json(R"([{"unit1": "Eirika", "unit2": "Seth", "requirements": null},
                               {"unit1": "Ross", "unit2": null},
                               {"unit1": "Seth", "unit2": "Eirika", "one_way": true}])"));
  EXPECT_EQ(pairs.keys(), (std::vector<std::string>{"Eirika | Seth", "Ross | --", "Seth | Eirika"}));
  EXPECT_TRUE(pairs[0].requirements.empty());
  // The search ignores the direction, so it finds both records, in catalog order and as pointers
  // into the catalog itself.
  const auto found = pairs.get_pairs("Seth", "Eirika");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], &pairs[0]);
  EXPECT_EQ(found[1], &pairs[2]);
  EXPECT_TRUE(pairs.get_pairs("Eirika", "Ross").empty());

  test::LogCapture logs;
  // A pair whose nid is already there is not added: the size stays at 3 and the log says why.
  pairs.append(SupportPairPrefab::restore(from_json(R"({"unit1": "Eirika", "unit2": "Seth"})")));
  EXPECT_EQ(pairs.size(), 3u);
  EXPECT_TRUE(logs.contains("Eirika | Seth already present in data"));
}

TEST(SupportPair, RequirementsKeepTheirKeyOrder) {
  const SupportPairPrefab pair = SupportPairPrefab::restore(from_json(
      R"({"unit1": "a", "unit2": "b", "requirements": [{"support_rank": "C", "requirement": 20, "gate": "met",
          "damage": 1, "avoid": 5}]})"));
  ASSERT_EQ(pair.requirements.size(), 1u);
  EXPECT_EQ(pair.requirements[0].requirement, 20);
  // Index 3 is avoid, after damage, resist and accuracy, the same order in which the fields are
  // saved.
  EXPECT_DOUBLE_EQ(pair.requirements[0].effects()[3], 5.0);
  EXPECT_EQ(test::to_json(pair.requirements[0].save()).dump(),
            R"({"support_rank":"C","requirement":20,"gate":"met","damage":1.0,"resist":0.0,"accuracy":0.0,)"
            R"("avoid":5.0,"crit":0.0,"dodge":0.0,"attack_speed":0.0,"defense_speed":0.0})");
}

TEST(SupportRanks, NewDefaults) {
  SupportRankCatalog ranks = SupportRankCatalog::with_defaults();
  // "C" is among the defaults, so the new rank becomes "C_1" and goes to the end.
  EXPECT_EQ(ranks.add_new_default().nid, "C_1");
  EXPECT_EQ(test::to_json(ranks.save()).dump(), R"(["C","B","A","C_1"])");

  SupportRankCatalog empty;
  SupportRankRequirementList requirements;
  // With no rank to choose from, a requirement is left without one and the catalog stays empty,
  // whereas a bonus below adds the rank "default" to the catalog and uses it.
  EXPECT_FALSE(requirements.add_new_default(empty).support_rank);
  EXPECT_TRUE(empty.empty());
  SupportRankBonusList bonuses;
  EXPECT_EQ(bonuses.add_new_default(empty).support_rank, "default");
  EXPECT_EQ(empty.keys(), (std::vector<std::string>{"default"}));
}

TEST(Affinity, BonusListOperations) {
  Affinity affinity = Affinity::restore(from_json(
      R"({"nid": "Fire", "bonus": [{"support_rank": "C", "damage": 1}, {"support_rank": "B", "damage": 2}]})"));
  EXPECT_TRUE(affinity.bonus.contains("B"));
  // Renames the rank of the bonus in place, keeping its numbers. After the move from index 1 to 0,
  // the first bonus is therefore "A" with the damage of 2 that was stored for "B".
  affinity.bonus.swap_rank("B", "A");
  EXPECT_FALSE(affinity.bonus.contains("B"));
  affinity.bonus.move_index(1, 0);
  EXPECT_EQ(affinity.bonus[0].support_rank, "A");
  EXPECT_DOUBLE_EQ(affinity.bonus[0].damage, 2.0);
  EXPECT_FALSE(affinity.name);
  EXPECT_TRUE(Affinity::restore(from_json(R"({"nid": "Ice", "bonus": null})")).bonus.empty());
  EXPECT_EQ(Affinity::restore(affinity.save()).save(), affinity.save());
}

}  // namespace
}  // namespace qv
