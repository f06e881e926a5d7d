// The demo's first chapter played in phases: the order of the teams, the
// first support gain, the units remembered across saves, and the same
// level with the initiative order on.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/component_system/native_components.h"
#include "engine/game/cross_save_checkpoint.h"
#include "engine/game/game_registries.h"
#include "engine/game/game_state.h"
#include "engine/game/persistent_records.h"
#include "engine/game/save_writer.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/rules/equations.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/phase_controller.h"
#include "engine/rules/support_controller.h"
#include "engine/rules/support_points.h"
#include "harness/demo_game.h"
#include "harness/log_capture.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "utilities/save_format.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// The nids expected in the records file after one start of level "0", in stored order. The second
// test compares the whole list, so order matters there; the damaged-file test compares only its
// length.
const std::vector<std::string> kPrologueUnits = {"Alden", "Brisa", "Vesk", "101", "102",
                                                 "103",   "104",   "105",  "201"};

class DemoTurnsTest : public ::testing::Test {
 protected:
  // The scratch folder first: the demo's cross-save records are read there.
  ScenarioFolder folder;
  DemoGame demo{DemoGame::Stores::working_folder};
  // Bound to `demo`, so it has to stay below it: members are initialised in the order they are
  // declared.
  GameState& g = demo.game();

  void SetUp() override {
    // Marking a unit and writing the records are separate hooks. Registration marks each nid, and
    // the checkpoint flushes, which is how one start can be expected to cause a single write for
    // nine units.
    install_unit_registered_hook([](const NID& nid) { RECORDS().mark_unit_as_loaded(nid); });
    install_cross_save_checkpoint([] { RECORDS().flush(); });
  }
};

// The phase is stepped before each reading, so the first entry is what the first next() yields.
// The fourth step shows the order wrapping back to the player.
TEST_F(DemoTurnsTest, ThePrologueRunsPlayerEnemyOtherAndGivesAldenAndBrisaAPoint) {
  g.build_new();
  g.start_level("0");
  ASSERT_NE(g.phase, nullptr);
  EXPECT_EQ(g.initiative, nullptr);
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    g.phase->next();
    seen.push_back(g.phase->get_current());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"player", "enemy", "other", "player"}));

  EXPECT_TRUE(increment_team_end_turn_supports("player").empty());  // "_supports" not set yet
  EXPECT_TRUE(g.supports->support_pairs().empty());
  g.game_vars.set("_supports", Value(true));
  // The same call as above, with only the game variable changed. The total of 1 checked below also
  // proves that the earlier call left no point behind.
  EXPECT_EQ(increment_team_end_turn_supports("player"), (std::vector<std::pair<NID, NID>>{{"Alden", "Brisa"}}));
  // A pair is looked up by its two nids joined with " | ".
  ASSERT_NE(g.supports->get_pair("Alden | Brisa"), nullptr);
  EXPECT_EQ(g.supports->get_pair("Alden | Brisa")->points, 1);
}

std::size_t records_writes(const LogCapture& log) {
  std::size_t writes = 0;
  // starts_with gives a bool, so each line adds 0 or 1.
  for (const auto& line : log.lines()) writes += line.message.starts_with("Saving persistent data to");
  return writes;
}

TEST_F(DemoTurnsTest, TheFirstStartRemembersEveryUnitAndASecondWritesNothing) {
  const fs::path file = fs::path("saves") / "quorvane_demo-persistent_records.p";
  g.build_new();
  {
    // Scoped to this block, so the second start is counted by a capture of its own.
    LogCapture first;
    g.start_level("0");
    EXPECT_EQ(records_writes(first), 1u) << "one write for the level's registration pass";
  }
  // The file is read only once pending saves are done; reading earlier could miss the write.
  wait_for_saves();
  const Value stored = read_save_file(file, g.save_types());
  Value expected = Value::list();
  for (const std::string& nid : kPrologueUnits) expected.push_back(Value(nid));
  ASSERT_EQ(stored.items().size(), 1u);
  EXPECT_EQ(*stored.items()[0].find("value"), expected);

  // Backdated by an hour so that a rewrite would show even where file times are coarse. The time
  // is then read back from the disk, since the file system may round the value it was given.
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  const auto before = fs::last_write_time(file);
  LogCapture log;
  g.build_new();
  g.start_level("0");
  wait_for_saves();
  EXPECT_EQ(fs::last_write_time(file), before);
  // Shows that the second start did reach the records and found the unit there, so the zero writes
  // below don't come from a hook that failed to run.
  EXPECT_TRUE(log.contains("Unit with nid of Vesk already unlocked"));
  EXPECT_EQ(records_writes(log), 0u);
}

TEST_F(DemoTurnsTest, ADamagedRecordsFileIsKeptAsideAndTheStartWritesTheUnitsMetAfresh) {
  const fs::path file = fs::path("saves") / "quorvane_demo-persistent_records.p";
  // JSON that breaks off inside three open lists, so it can't be parsed.
  const std::string old_bytes = "{\"format\": \"quorvane-save\", \"version\": 1, \"data\": [[[";
  fs::create_directories("saves");
  write_file(file, old_bytes);
  // The fixture built the demo before this file existed, so the records are reset after the
  // damaged bytes are in place and before the level starts.
  persistent_records::reset();
  g.build_new();
  g.start_level("0");
  EXPECT_EQ(read_file(fs::path("saves") / "quorvane_demo-persistent_records.p.damaged"), old_bytes);
  wait_for_saves();
  const Value stored = read_save_file(file, g.save_types());
  ASSERT_EQ(stored.items().size(), 1u);
  EXPECT_EQ(stored.items()[0].find("value")->items().size(), kPrologueUnits.size());
}

TEST_F(DemoTurnsTest, WithInitiativeOnTheLevelSetUpStartsTheOrderFromTheUnitsOnTheMap) {
  // Set before the level starts, because the tracker is expected right after start_level(); with
  // the constant untouched, the first test finds it null.
  db().constants.get("initiative")->set_value(Value(true));
  g.build_new();
  g.start_level("0");
  ASSERT_NE(g.initiative, nullptr);
  std::vector<NID> expected;
  for (const auto& unit : g.get_all_units()) expected.push_back(unit->nid);
  // Only the number of units is compared; the order of the line is left open.
  EXPECT_EQ(g.initiative->unit_line.size(), expected.size());
  EXPECT_EQ(g.initiative->current_idx, -1);
  // Before the first turn the phase is the last unit's team.
  EXPECT_EQ(g.phase->get_current(), g.initiative->get_current_unit()->team);
  // The unit line advances before the phase, so the phase is compared with the unit whose turn has
  // just begun.
  g.initiative->next();
  g.phase->next();
  EXPECT_EQ(g.phase->get_current(), g.initiative->get_current_unit()->team);
}

}  // namespace
}  // namespace qv::test
