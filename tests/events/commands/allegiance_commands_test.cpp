// A unit's AI, team, faction and the like changed by events: what changes
// with them, what stays, and the values refused.

#include <gtest/gtest.h>

#include <string>

#include "events/commands/unit_command_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using AllegianceCommandsTest = test::UnitCommandTest;

// Each unit is first given the state whose fate is tested, an attack made or an AI set, because a
// value that was never there could not be seen to go or stay.
TEST_F(AllegianceCommandsTest, ATeamChangeKeepsTheTileAndDropsTheAIOnlyForThePlayer) {
  auto bandit = unit("101");
  bandit->set_has_attacked(true);
  run("change_team;101;player");
  EXPECT_EQ(bandit->team, "player");
  EXPECT_EQ(bandit->position, (Point{10, 5}));
  EXPECT_FALSE(bandit->has_attacked());
  // Without an AI the unit holds the nid "None", not an empty optional.
  EXPECT_EQ(bandit->get_ai(), std::optional<NID>("None"));

  auto brisa = unit("Brisa");
  run("change_ai;Brisa;Pursue");
  run("change_team;Brisa;enemy");
  EXPECT_EQ(brisa->team, "enemy");
  EXPECT_EQ(brisa->get_ai(), std::optional<NID>("Pursue"));
}

// The generic 101 ends up with the faction's display name, "Villager", not its nid "Villagers".
TEST_F(AllegianceCommandsTest, AGenericTakesItsNewFactionsNameAUniqueUnitKeepsItsOwn) {
  run("change_faction;Alden;Bandits");
  EXPECT_EQ(unit("Alden")->faction, std::optional<NID>("Bandits"));
  EXPECT_EQ(unit("Alden")->name, std::optional<std::string>("Alden"));
  run("change_faction;101;Villagers");
  EXPECT_EQ(unit("101")->name, std::optional<std::string>("Villager"));
}

TEST_F(AllegianceCommandsTest, EachCommandSetsItsValueOrRefusesAnUnknownOne) {
  struct Case {
    const char* line;
    const char* error;  // "" when the change is made
  };
  // The lines run in order on one unit, so a refused value follows a good one where it can: Guard
  // is set, Dance is refused, and Guard must remain at the end. An error for set_ai is logged
  // under change_ai.
  const Case cases[] = {
      {"change_ai;Alden;Guard", ""},
      {"set_ai;Alden;Dance", "change_ai: Couldn't find AI Dance"},
      {"change_roam_ai;Alden;Saunter", "change_roam_ai: Couldn't find AI Saunter"},
      {"change_ai_group;Alden;Anything goes", ""},
      {"change_party;Alden;Western Guard", "change_party: Couldn't find Party Western Guard"},
      {"change_faction;Alden;Pirates", "Pirates"},
      {"change_team;Alden;nobody", "change_team: Not a valid team: nobody"},
      {"change_portrait;Alden;Brisa", ""},
      {"change_portrait;Alden;Stranger", "change_portrait: Couldn't find portrait Stranger"},
      {"change_unit_desc;Alden;A lord of the border.", ""},
      {"change_affinity;Alden;Anything", ""},
      {"change_team;Nobody;player", "change_team: Couldn't find unit Nobody"},
  };
  auto alden = unit("Alden");
  for (const Case& c : cases) {
    // A new capture for each line keeps one line's error from counting against the next.
    test::LogCapture log;
    run(c.line);
    if (*c.error) {
      EXPECT_TRUE(log.contains(c.error)) << c.line;
    } else {
      EXPECT_EQ(log.count(LogLevel::Error), 0u) << c.line;
    }
  }
  EXPECT_EQ(alden->get_ai(), std::optional<NID>("Guard"));
  // AI group and affinity take any text, while AI, party, team, faction and portrait must name
  // something known.
  EXPECT_EQ(alden->ai_group, std::optional<NID>("Anything goes"));
  EXPECT_EQ(alden->team, "player");
  // Still the faction Alden started with, as the refused "Pirates" changed nothing.
  EXPECT_EQ(alden->faction, std::optional<NID>("Kingdom"));
  EXPECT_EQ(alden->portrait_nid, std::optional<NID>("Brisa"));
  EXPECT_EQ(alden->desc, std::optional<std::string>("A lord of the border."));
  EXPECT_EQ(alden->affinity, std::optional<NID>("Anything"));
}

}  // namespace
}  // namespace qv
