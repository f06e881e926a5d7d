// The lists other screens read, kept by events: tags, talk pairs, lore,
// base conversations, support pairs and the market.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/rules/support_controller.h"
#include "engine/rules/support_pair.h"
#include "events/commands/unit_command_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using RelationCommandsTest = test::UnitCommandTest;
using Pairs = std::vector<std::pair<NID, NID>>;

// Each test sends semicolon-separated command lines through run and then reads the game state g
// directly, so what is checked is the data a command leaves behind. State carries over from line
// to line within a test, which makes the order of the runs part of the case. Refused input must
// leave a message, caught by a LogCapture that has to exist before the line runs.
TEST_F(RelationCommandsTest, TalksGoOneWayAndRepeatAsOftenAsAdded) {
  run("add_talk;Alden;Brisa");
  run("add_talk;Alden;Brisa");
  EXPECT_EQ(g.talk_options, (Pairs{{"Alden", "Brisa"}, {"Alden", "Brisa"}}));
  // Removal takes a single matching entry: of two equal pairs one is left, so an entry added twice
  // has to be removed twice.
  run("remove_talk;Alden;Brisa");
  EXPECT_EQ(g.talk_options, (Pairs{{"Alden", "Brisa"}}));
  run("remove_talk;Brisa;Alden");
  EXPECT_EQ(g.talk_options, (Pairs{{"Alden", "Brisa"}})) << "Brisa cannot talk to Alden";

  // Hidden pairs have their own container, so hiding needs no entry in talk_options and leaves
  // that list as it was.
  run("hide_talk;Brisa;101");
  EXPECT_TRUE(g.talk_hidden.contains({"Brisa", "101"})) << "hidden though never added";
  run("unhide_talk;Brisa;101");
  EXPECT_TRUE(g.talk_hidden.empty());

  test::LogCapture log;
  run("add_talk;Alden;Nobody");
  EXPECT_TRUE(log.contains("add_talk: Couldn't find unit Nobody"));
  EXPECT_EQ(g.talk_options.size(), 1u);
}

TEST_F(RelationCommandsTest, TagsLoreAndBaseConversationsKeepTheirOrder) {
  run("add_tag;Alden;Mounted");
  run("add_tag;Alden;Unheard Of");
  EXPECT_TRUE(unit("Alden")->has_tag("Mounted"));
  EXPECT_FALSE(unit("Alden")->has_tag("Unheard Of")) << "tags the project lacks are ignored";
  run("remove_tag;Alden;Mounted");
  EXPECT_FALSE(unit("Alden")->has_tag("Mounted"));

  // Both commands append the same nid without looking for duplicates, and one removal takes away
  // one copy.
  run("add_lore;Brisen");
  run("unlock_lore;Brisen");
  EXPECT_EQ(g.unlocked_lore, (std::vector<NID>{"Brisen", "Brisen"}));
  run("remove_lore;Brisen");
  EXPECT_EQ(g.unlocked_lore.size(), 1u);

  // The stored value is true once a conversation is ignored. Harvest goes false, true, then false
  // again on the second add without moving behind Oath; ignoring an unlisted name adds no key.
  for (const char* line : {"add_base_convo;Harvest", "add_base_convo;Oath", "ignore_base_convo;Harvest",
                           "ignore_base_convo;Never Listed", "add_base_convo;Harvest", "ignore_base_convo;Oath;false"})
    run(line);
  EXPECT_EQ(g.base_convos.keys(), (std::vector<std::string>{"Harvest", "Oath"}));
  EXPECT_FALSE(g.base_convos.get("Harvest")) << "viewed, then available again in its old place";
  run("ignore_base_convo;Oath");
  EXPECT_TRUE(g.base_convos.get("Oath"));
  run("remove_base_convo;Harvest");
  run("remove_base_convo;Never Listed");
  EXPECT_EQ(g.base_convos.keys(), std::vector<std::string>{"Oath"});
}

TEST_F(RelationCommandsTest, SupportPointsStopAtTheNextRankAndReachUnitsNotYetMet) {
  // Of the 50 points asked for, 20 are kept, and rank C waits in locked_ranks until a command
  // unlocks it.
  run("increment_support_points;Alden;Brisa;50");
  const SupportPair* pair = g.supports->get_pair("Alden | Brisa");
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->points, 20);
  EXPECT_EQ(pair->locked_ranks, std::vector<std::string>{"C"});

  // The names are swapped here, yet the pointer taken earlier shows the change: either order finds
  // the same pair, and it is changed in place.
  run("unlock_support_rank;Brisa;Alden;C");
  EXPECT_EQ(pair->unlocked_ranks, std::vector<std::string>{"C"});
  EXPECT_TRUE(pair->locked_ranks.empty());
  run("disable_support_rank;Alden;Brisa;C");
  EXPECT_TRUE(pair->unlocked_ranks.empty());

  ASSERT_EQ(g.get_unit("Dara"), nullptr);
  run("increment_support_points;Alden;Dara;10");
  const SupportPair* met_later = g.supports->get_pair("Dara | Alden");
  ASSERT_NE(met_later, nullptr);
  EXPECT_EQ(met_later->points, 10);

  test::LogCapture log;
  run("increment_support_points;Alden;Nobody;5");
  // Vesk exists as a unit but has no support prefab with Alden, which gives a different message
  // from an unknown name.
  run("increment_support_points;Alden;Vesk;5");
  run("unlock_support_rank;Alden;Brisa;S");
  EXPECT_TRUE(log.contains("increment_support_points: Couldn't find unit Nobody"));
  EXPECT_TRUE(log.contains("increment_support_points: Couldn't find prefab for units Alden and Vesk"));
  EXPECT_TRUE(log.contains("unlock_support_rank: Support rank S not a valid rank!"));
}

TEST_F(RelationCommandsTest, TheMarketCountsStockAndKeepsUnlimitedItemsUnlimited) {
  struct Case {
    const char* line;
    std::optional<int> stock;  // none: not listed
  };
  // The rows share one running stock, so their order matters: 2 + 3 = 5, 5 - 2 = 3, and taking 5
  // from 3 drops the listing. Here -1 means unlimited, and a removal without a count delists even
  // that.
  const Case cases[] = {
      {"add_market_item;Vulnerary", -1},
      {"add_market_item;Vulnerary;3", -1},  // unlimited stays unlimited
      {"remove_market_item;Vulnerary;2", -1},
      {"remove_market_item;Vulnerary", std::nullopt},
      {"add_market_item;Vulnerary;2", 2},
      {"add_market_item;Vulnerary;3", 5},
      {"remove_market_item;Vulnerary;2", 3},
      {"remove_market_item;Vulnerary;5", std::nullopt},
  };
  for (const Case& c : cases) {
    run(c.line);
    const int* stock = g.market_items.find("Vulnerary");
    // A null pointer becomes nullopt, which keeps "not listed" apart from the -1 of an unlimited
    // item.
    EXPECT_EQ(stock ? std::optional<int>(*stock) : std::nullopt, c.stock) << c.line;
  }
  run("add_market_item;Iron Sword;1");
  run("clear_market_items");
  EXPECT_TRUE(g.market_items.empty());
  test::LogCapture log;
  run("add_market_item;Moonstone");
  EXPECT_TRUE(log.contains("add_market_item: Moonstone is not a legal item nid"));
}

}  // namespace
}  // namespace qv
