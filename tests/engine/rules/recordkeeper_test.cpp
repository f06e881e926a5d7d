// The chronicle: entries by kind, undoing the newest, scores, the MVP, the
// levels listed, and the saved form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/rules/recordkeeper.h"
#include "engine/objects/model_fixture.h"
#include "harness/log_capture.h"
#include "turn_order_fixture.h"

namespace qv::test {
namespace {

using chronicle::CombatRecord;
using chronicle::KillRecord;

Value data(std::initializer_list<Value> items) { return Value::tuple(items); }

class RecordkeeperTest : public TurnOrderTest {
 protected:
  // Googletest builds a new fixture for each test, so the chronicle starts empty every time.
  Recordkeeper records;
};

TEST_F(RecordkeeperTest, ScoresCountKillsDamageAndHealingOfOthersWithTheLevelFilter) {
  // Set before the first append, since a record takes the turn that is current when it is written;
  // the last check reads it back.
  game().turncount = 4;
  records.append("kill", data({Value("Alden"), Value("b1")}));
  records.append("kill", data({Value("Alden"), Value("b2")}));
  records.append("kill", data({Value("Brisa"), Value("b3")}));
  // The damage total adds the fifth value, not the fourth: 15 + 20 gives the 35 expected below,
  // where the fourth values would give 50.
  records.append("damage", data({Value("Alden"), Value("b1"), Value("Iron Sword"), Value(20), Value(15), Value("hit")}));
  records.append("damage", data({Value("Alden"), Value("b2"), Value("Iron Sword"), Value(30), Value(20), Value("crit")}));
  records.append("heal", data({Value("Alden"), Value("Brisa"), Value("Heal"), Value(10), Value(10), Value("hit")}));
  // Healing oneself is left out of the total, which stays at 10 instead of 15.
  records.append("heal", data({Value("Alden"), Value("Alden"), Value("Heal"), Value(5), Value(5), Value("hit")}));
  // A kind the chronicle does not know must leave the totals alone.
  records.append("nonsense", data({Value("Alden")}));

  EXPECT_EQ(records.get_kills("Alden"), 2);
  EXPECT_EQ(records.get_damage("Alden"), 35);
  EXPECT_EQ(records.get_heal("Alden"), 10);
  // Taking 35 for damage and 10 for healing from 85 leaves 40 for the two kills, or 20 a kill if
  // damage and healing count one point each.
  EXPECT_EQ(records.determine_score("Alden"), 85);
  EXPECT_EQ(records.determine_score("Alden", NID("elsewhere")), 0);
  EXPECT_EQ(records.get_killer("b3"), "Brisa");
  EXPECT_EQ(records.get_killer("nobody"), std::nullopt);
  EXPECT_EQ(chronicle::common(records.list(Recordkeeper::kills)[0]).turn, 4);
}

// The kind passed to pop picks a list, not a record: hits, misses and crits share one, so popping
// "miss" twice gives the miss and then the older hit. After that the shared list is empty and
// "crit" finds nothing.
TEST_F(RecordkeeperTest, PopTakesTheNewestOfTheKindsList) {
  records.append("hit", data({Value("a"), Value("b")}));
  records.append("miss", data({Value("a"), Value("b")}));
  records.append("money", data({Value("Eirika"), Value(300)}));
  records.append("death", data({Value(), Value("a")}));

  const auto first = records.pop("miss");
  ASSERT_TRUE(first);
  EXPECT_EQ(std::get<CombatRecord>(*first).result, "miss");
  const auto second = records.pop("miss");
  ASSERT_TRUE(second);
  EXPECT_EQ(std::get<CombatRecord>(*second).result, "hit");
  EXPECT_FALSE(records.pop("crit"));
  EXPECT_TRUE(records.pop("money"));
  // The death was recorded with an empty value for its killer, which reads back as no killer.
  EXPECT_EQ(std::get<KillRecord>(*records.pop("death")).killer, std::nullopt);
  EXPECT_FALSE(records.pop("unknown"));
}

TEST_F(RecordkeeperTest, LevelsAreListedInPlayOrderWhenRecordedAndStillCountInTotals) {
  for (const auto& [nid, recorded] : std::vector<std::pair<std::string, bool>>{{"1", true}, {"2", false}, {"3", true}}) {
    LevelPrefab level;
    level.nid = nid;
    level.should_record = recorded;
    db().levels.append(std::move(level));
  }
  // A turn record of a level the database lost, then levels 3, 2 and 1.
  Value turns = Value::list();
  for (const auto& [level, turn] :
       std::vector<std::pair<std::string, int>>{{"gone", 1}, {"3", 1}, {"3", 2}, {"2", 1}, {"1", 1}, {"3", 5}})
    turns.push_back(Value::tuple({Value("Record"), Value::dict({{Value("turn"), Value(turn)},
                                                                {Value("level_nid"), Value(level)}})}));
  records.restore(Value::dict({{Value("turns_taken"), turns}}));
  // Level 3 comes first because it was played first, and once although it has three records.
  // "gone" is not in the database and level 2 is not to be recorded, so both drop out.
  EXPECT_EQ(records.get_levels(), (std::vector<std::string>{"3", "1"}));
  // Level 3 was recorded at turns 1, 2 and 5 and counts as 5, not as their sum. Level 2 still
  // counts here, and a level without records gives 0.
  EXPECT_EQ(records.get_turncounts({"3", "2", "none"}), (std::vector<int>{5, 1, 0}));
}

TEST_F(RecordkeeperTest, TheMvpIsTheBestPersistentPlayerUnitAndTheFirstOnATie) {
  EXPECT_EQ(records.get_mvp(), std::nullopt);
  add_unit("Alden", "player");
  add_unit("Brisa", "player");
  add_unit("Brigand", "enemy");
  auto hired = add_unit("Merc", "player");
  hired->persistent = false;
  EXPECT_EQ(records.get_mvp(), "Alden");
  // These two kills go to units that cannot be MVP, one not persistent and one an enemy, so
  // Brisa's single point of damage is enough to win.
  records.append("kill", data({Value("Merc"), Value("x")}));
  records.append("kill", data({Value("Brigand"), Value("y")}));
  records.append("damage", data({Value("Brisa"), Value("x"), Value(), Value(3), Value(1), Value("hit")}));
  EXPECT_EQ(records.get_mvp(), "Brisa");
}

TEST_F(RecordkeeperTest, TheSavedFormRestoresEveryListAndSkipsWhatDoesNotRead) {
  records.append("level_gain", data({Value("Alden"), Value(5), Value("Knight")}));
  records.append("steal", data({Value("Thief"), Value("Alden"), Value("Vulnerary")}));
  records.append("crit", data({Value("a"), Value("b")}));
  Value saved = records.save();
  ASSERT_EQ(saved.as_dict().entries.size(), 11u);
  EXPECT_EQ(saved.as_dict().entries[0].first, Value("kills"));

  Recordkeeper loaded;
  loaded.restore(saved);
  EXPECT_EQ(loaded.save(), saved);

  saved.find("levels")->push_back(Value::tuple({Value("Nonsense"), Value::dict()}));
  // Position 5 holds the steal list in the saved order. The lists behind it still load, which
  // shows that they are found by key and not by position.
  saved.as_dict().entries.erase(saved.as_dict().entries.begin() + 5);  // an older save without steals
  // Has to exist before the restore, or the message about the unreadable record would be missed.
  LogCapture log;
  Recordkeeper partial;
  partial.restore(saved);
  EXPECT_EQ(partial.list(Recordkeeper::levels).size(), 1u);
  EXPECT_TRUE(partial.list(Recordkeeper::steal).empty());
  EXPECT_EQ(partial.list(Recordkeeper::combat_results).size(), 1u);
  EXPECT_TRUE(log.contains("Nonsense"));
}

}  // namespace
}  // namespace qv::test
