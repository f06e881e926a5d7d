// The load-time check of overworld road reveals reads the project's events
// through the event layer's own parser: the command nid and the keywords
// it gives are the ones the check asks for.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/database/database.h"
#include "data/database/overworld_checks.h"
#include "events/commands/stored_event_parsing.h"
#include "harness/log_capture.h"
#include "utilities/json_value.h"

namespace qv {
namespace {

class OverworldRevealCheck : public ::testing::Test {
 protected:
  void SetUp() override { install_event_script_seams(); }
  void TearDown() override { event_script_seams() = EventScriptSeams(); }
};

TEST_F(OverworldRevealCheck, ACommandRevealingARoadNoOverworldHasIsReported) {
  Database db;
  db.overworlds.append(OverworldPrefab::restore(value_from_json(nlohmann::ordered_json::parse(
      R"json({"nid": "w", "name": "W", "overworld_nodes": [
          {"nid": "a", "name": "A", "pos": [0, 0]}, {"nid": "b", "name": "B", "pos": [2, 1]},
          {"nid": "c", "name": "C", "pos": [5, 5]}],
        "map_paths": {"(0, 0)-(2, 1)": [[0, 0], [2, 1]]}})json"))));
  db.events.restore(value_from_json(nlohmann::ordered_json::parse(
      R"json([{"name": "Reveal", "trigger": "", "level_nid": "", "condition": "True", "commands": [],
               "only_once": false, "priority": 20, "nid": "Global Reveal",
               "_source": ["reveal_overworld_road;b;a", "reveal_overworld_road;a;c;immediate",
                           "reveal_overworld_road;a;{var:node}"]}])json")));
  test::LogCapture log;
  check_overworlds(db, nullptr);
  std::vector<std::string> warnings;
  for (const auto& line : log.lines())
    if (line.level == LogLevel::Warning) warnings.push_back(line.message);
  // The road b-a exists (either order), a-c does not, and a node named by
  // a variable is judged only when the event runs.
  ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? "" : warnings[0]);
  EXPECT_NE(warnings[0].find("events.json, event \"Global Reveal\", command \"reveal_overworld_road;a;c;immediate\""),
            std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[0].find("no road of overworlds.json joins nodes \"a\" and \"c\""), std::string::npos);
}

}  // namespace
}  // namespace qv
